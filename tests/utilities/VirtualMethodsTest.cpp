// The tables of virtual methods: an entry replaced is what a call through a base pointer
// reaches, put back it is the method again, and the table's page keeps its protection;
// indexes and searches stop at the table's end.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "utilities/VirtualMethods.h"

namespace {

class TGreeter : public TObject {
public:
    virtual int Answer() const { return 1; }
    virtual int Twice(int value) const { return 2 * value; }
};

class TLoudGreeter : public TGreeter {
public:
    int Answer() const override { return 2; }
};

int ReplacedAnswer(const TGreeter*) { return 42; }

// Hides the object's class from the compiler, so the call goes through the table.
[[gnu::noinline]] int AskThroughBase(const TGreeter* greeter) {
    asm volatile("" : "+r"(greeter));
    return greeter->Answer();
}

// The protection of the page holding address, as the system's memory map shows it.
std::string PageProtection(const void* address) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    char line[512];
    std::string found;
    while (found.empty() && std::fgets(line, sizeof line, maps) != nullptr) {
        std::uintptr_t start = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s", &start, &end, perms) == 3 && at >= start && at < end)
            found = perms;
    }
    std::fclose(maps);
    return found;
}

}  // namespace

TEST(VirtualMethods, AReplacedEntryAnswersCallsThroughABasePointerUntilPutBack) {
    const TGreeter greeter, other;
    const TLoudGreeter loud;
    const TClassReference greeterClass = TClassReference::Of(greeter);
    const int index = VirtualMethodIndex(&TGreeter::Answer);
    void* const own = GetVirtualMethodAddress(greeterClass, index);
    void* const* entry = greeterClass.VirtualTable() + (index - 1);
    const std::string protection = PageProtection(entry);
    ASSERT_EQ(protection.substr(0, 2), "r-") << "the loader made the table read-only";

    void* const old = SetVirtualMethodAddress(greeterClass, index, reinterpret_cast<void*>(&ReplacedAnswer));
    EXPECT_EQ(old, own);
    EXPECT_EQ(AskThroughBase(&greeter), 42);
    EXPECT_EQ(AskThroughBase(&other), 42) << "every object of the class";
    EXPECT_EQ(AskThroughBase(&loud), 2) << "a derived class has a table of its own";
    EXPECT_EQ(PageProtection(entry), protection) << "the page's protection is given back";

    EXPECT_EQ(SetVirtualMethodAddress(greeterClass, index, own), reinterpret_cast<void*>(&ReplacedAnswer));
    EXPECT_EQ(AskThroughBase(&greeter), 1);
    EXPECT_EQ(PageProtection(entry), protection);
}

TEST(VirtualMethods, IndexesAndSearchesStopAtTheTablesEnd) {
    const TGreeter greeter;
    const TClassReference greeterClass = TClassReference::Of(greeter);
    // The two destructors of TObject, then Answer and Twice.
    ASSERT_EQ(VirtualMethodCount(greeterClass), 4);
    EXPECT_EQ(VirtualMethodIndex(&TGreeter::Answer), 3);
    EXPECT_EQ(VirtualMethodIndex(&TGreeter::Twice), 4);
    EXPECT_EQ(FindVirtualMethodIndex(greeterClass, GetVirtualMethodAddress(greeterClass, 4)), 4);
    const TLoudGreeter loud;
    const TClassReference loudClass = TClassReference::Of(loud);
    EXPECT_EQ(FindVirtualMethodIndex(loudClass, GetVirtualMethodAddress(greeterClass, 4)), 4) << "inherited";
    EXPECT_NE(GetVirtualMethodAddress(loudClass, 3), GetVirtualMethodAddress(greeterClass, 3)) << "overridden";
    EXPECT_EQ(loudClass.Type(), typeid(TLoudGreeter));

    for (const int outside : {0, -1, 5})
        EXPECT_THROW(GetVirtualMethodAddress(greeterClass, outside), EVirtualMethodError) << outside;
    EXPECT_THROW(SetVirtualMethodAddress(greeterClass, 5, nullptr), EVirtualMethodError);
    try {
        FindVirtualMethodIndex(greeterClass, reinterpret_cast<void*>(&ReplacedAnswer));
        ADD_FAILURE() << "found a method the table does not hold";
    } catch (const EVirtualMethodError& e) {
        EXPECT_NE(e.Message.Pos("TGreeter"), 0) << e.Message.c_str();
    }
}

// A copy of the class's table (with its offset and type words) in a file mapped shared
// from a descriptor open for reading only: its page can never be made writable, and no
// symbol names it, so the table ends at its first word that is no code.
TEST(VirtualMethods, ATableWhosePageCannotBeMadeWritableIsLeftAsItWas) {
    const TGreeter greeter;
    void* const* own = TClassReference::Of(greeter).VirtualTable();
    const std::vector<void*> words(own - 2, own + 4);
    char path[] = "/tmp/vtable-copy-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const auto bytes = static_cast<ssize_t>(words.size() * sizeof(void*));
    ASSERT_EQ(write(fd, words.data(), static_cast<std::size_t>(bytes)), bytes);
    close(fd);
    fd = open(path, O_RDONLY);
    unlink(path);
    void* const mapped = mmap(nullptr, static_cast<std::size_t>(bytes), PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    ASSERT_NE(mapped, MAP_FAILED);
    // An object that carries the copy as its table.
    alignas(TGreeter) void* object[1] = {static_cast<void**>(mapped) + 2};
    const TClassReference copy = TClassReference::Of(*reinterpret_cast<const TObject*>(object));

    EXPECT_EQ(VirtualMethodCount(copy), 4);
    void* const answer = GetVirtualMethodAddress(copy, 3);
    EXPECT_EQ(SetVirtualMethodAddress(copy, 3, reinterpret_cast<void*>(&ReplacedAnswer)), answer);
    EXPECT_EQ(GetVirtualMethodAddress(copy, 3), answer) << "the table is unchanged";
    EXPECT_EQ(PageProtection(mapped), "r--s");
    munmap(mapped, static_cast<std::size_t>(bytes));
}
