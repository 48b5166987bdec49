// A file source serves reads inside the run it holds from memory and every other read
// from the file: the same bytes either way, and a read past the file's end refused.
#include <gtest/gtest.h>

#include <string>

#include "ziplibs/ArchiveReader.h"
#include "ziplibs/ZipTestSupport.h"

namespace ziptest {
namespace {

TEST(FileSource, ReadsInsideAndAroundTheHeldRunGiveTheFilesBytes) {
    ScratchDir scratch;
    const std::string bytes = RandomData(300);
    WriteFile(scratch / "data.bin", bytes);
    ziplib::FileSource source;
    ASSERT_TRUE(source.Open(scratch / "data.bin"));
    const unsigned char* held = source.Hold(100, 50);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(held), 50), bytes.substr(100, 50));

    struct Case {
        const char* name;
        std::uint64_t offset;
        std::size_t length;
    } const cases[] = {
        {"the whole run", 100, 50},       {"inside it", 120, 10},          {"its last byte", 149, 1},
        {"across its end", 140, 20},      {"across its start", 90, 20},    {"over all of it", 99, 52},
        {"before it", 0, 10},             {"after it", 150, 150},          {"nothing at its end", 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got(c.length, '\0');
        ASSERT_TRUE(source.Read(c.offset, got.data(), c.length));
        EXPECT_EQ(got, bytes.substr(c.offset, c.length));
    }
    char byte = 0;
    EXPECT_FALSE(source.Read(300, &byte, 1));
    EXPECT_EQ(source.Hold(290, 20), nullptr);  // past the end: refused, the held run kept
    std::string again(10, '\0');
    ASSERT_TRUE(source.Read(130, again.data(), again.size()));
    EXPECT_EQ(again, bytes.substr(130, 10));
}

TEST(MemorySource, HoldsItsOwnBytesAndRefusesMore) {
    const std::string bytes = "0123456789";
    ziplib::MemorySource source(bytes.data(), bytes.size());
    EXPECT_EQ(source.Hold(2, 8), reinterpret_cast<const unsigned char*>(bytes.data()) + 2);
    EXPECT_EQ(source.Hold(3, 8), nullptr);
    EXPECT_EQ(source.Hold(11, 0), nullptr);
}

}  // namespace
}  // namespace ziptest
