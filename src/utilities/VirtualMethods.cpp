/*
 * Measures a class's table of virtual methods, reads and replaces its entries, and finds a
 * method's index from its address or member pointer. The table carries no length, so
 * VirtualMethodCount combines two limits: the extent of the table's symbol, read from the ELF file
 * that holds it, and the first entry that does not point into executable memory. Reading and
 * replacing go through Entry, which checks the index, counted from 1, against that count. Symbol
 * extents are kept per file path under a mutex, while the code ranges are gathered anew for each
 * count.
 */
#include "utilities/VirtualMethods.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cxxabi.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Format.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, GCC through __SANITIZE_ADDRESS__. The two conditions above
// are nested because a compiler without __has_feature could not parse them joined in one.
#define DYNO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DYNO_ADDRESS_SANITIZER 1
#endif
#ifdef DYNO_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace ux::vtables {

using Range = std::pair<std::uintptr_t, std::uintptr_t>;

// The address ranges of code of the program and of every library it loaded.
std::vector<Range> CodeRanges() {
    std::vector<Range> ranges;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* out = static_cast<std::vector<Range>*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                // Only loaded, executable segments count; a pointer into data must not pass for a
                // method.
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
                // Segment addresses in the headers are relative to where the file was loaded, so
                // dlpi_addr is added to get addresses in memory.
                const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                out->emplace_back(start, start + segment.p_memsz);
            }
            // Zero lets the walk go on to the next loaded file.
            return 0;
        },
        &ranges);
    return ranges;
}

// Whether the word at address belongs to an object (the address sanitizer pads objects,
// their symbols included, with words that belong to none).
bool InObject(const void* address) {
#ifdef DYNO_ADDRESS_SANITIZER
    // The sanitizer returns the first poisoned address in the word, or null when the whole word
    // may be read.
    return __asan_region_is_poisoned(const_cast<void*>(address), sizeof(void*)) == nullptr;
#else
    return address != nullptr;
#endif
}

// The end of each range is exclusive. Null and pointers to data lie in no code range, which is
// what ends the count in VirtualMethodCount.
bool IsCode(const std::vector<Range>& code, const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const auto& [start, end] : code)
        if (at >= start && at < end) return true;
    return false;
}

// The loaded file holding address: its path and the offset at which it was loaded.
struct LoadedFile {
    std::string path;
    std::uintptr_t bias = 0;
};

// Unlike CodeRanges, this accepts every loaded segment, because the tables lie in data rather than
// code. No value comes back when the address belongs to no loaded file, such as one on the heap.
std::optional<LoadedFile> FileHolding(const void* address) {
    struct Query {
        std::uintptr_t at;
        std::optional<LoadedFile> found;
    } query{reinterpret_cast<std::uintptr_t>(address), std::nullopt};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            auto* q = static_cast<Query*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                if (segment.p_type != PT_LOAD || q->at < start || q->at >= start + segment.p_memsz) continue;
                // The program itself has no name in the loader's list.
                const bool program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
                q->found = LoadedFile{program ? "/proc/self/exe" : info->dlpi_name, info->dlpi_addr};
                // A non-zero result ends the walk at the first match.
                return 1;
            }
            return 0;
        },
        &query);
    return query.found;
}

// The extents (file addresses) of the tables of virtual methods a file's symbol tables
// name, read from the file; empty when it cannot be read or has no such symbols.
std::vector<Range> TableSymbolsOf(const std::string& path) {
    std::vector<Range> tables;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return tables;
    struct stat status{};
    void* mapped = MAP_FAILED;
    if (fstat(fd, &status) == 0 && status.st_size > 0)
        mapped = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    if (mapped == MAP_FAILED) return tables;
    const auto* file = static_cast<const unsigned char*>(mapped);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // Every offset and count comes from the file: each is checked against its size.
    const auto fits = [size](std::uint64_t offset, std::uint64_t length) {
        // Subtracting instead of adding keeps huge values from wrapping round: with size 100,
        // offset 90 and length 20, 20 is compared with 10 and refused.
        return offset <= size && length <= size - offset;
    };
    // A file too short for a header leaves this zeroed, and the magic check below then rejects it.
    ElfW(Ehdr) header{};
    if (fits(0, sizeof header)) std::memcpy(&header, file, sizeof header);
    // The file must have this process's word size and section entry size, since its entries are
    // copied straight into the native structures.
    const bool valid = std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] ==
                       (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) && header.e_shentsize == sizeof(ElfW(Shdr)) &&
                       fits(header.e_shoff, std::uint64_t{header.e_shnum} * sizeof(ElfW(Shdr)));
    for (int i = 0; valid && i < header.e_shnum; ++i) {
        ElfW(Shdr) section{};
        // Copied out rather than accessed in place, because offsets in the file need not be
        // aligned for the structure.
        std::memcpy(&section, file + header.e_shoff + i * sizeof section, sizeof section);
        if ((section.sh_type != SHT_SYMTAB && section.sh_type != SHT_DYNSYM) || section.sh_link >= header.e_shnum ||
            !fits(section.sh_offset, section.sh_size))
            continue;
        // A symbol section's sh_link is the index of the string section that holds its names.
        ElfW(Shdr) names{};
        std::memcpy(&names, file + header.e_shoff + section.sh_link * sizeof names, sizeof names);
        if (!fits(names.sh_offset, names.sh_size)) continue;
        for (std::uint64_t at = 0; at + sizeof(ElfW(Sym)) <= section.sh_size; at += sizeof(ElfW(Sym))) {
            ElfW(Sym) symbol{};
            std::memcpy(&symbol, file + section.sh_offset + at, sizeof symbol);
            if (symbol.st_size == 0 || symbol.st_name + 5 > names.sh_size) continue;
            // "_ZTV" starts the mangled name of a virtual table in the Itanium C++ ABI, as in
            // _ZTV3Foo for Foo.
            if (std::memcmp(file + names.sh_offset + symbol.st_name, "_ZTV", 4) != 0) continue;
            tables.emplace_back(symbol.st_value, symbol.st_value + symbol.st_size);
        }
    }
    munmap(mapped, static_cast<std::size_t>(size));
    // EntriesBySymbol does a binary search, which needs this order.
    std::sort(tables.begin(), tables.end());
    return tables;
}

// Entries from table up to the end of its symbol, when a symbol table names it.
std::optional<std::size_t> EntriesBySymbol(void* const* table) {
    const std::optional<LoadedFile> file = FileHolding(table);
    if (!file) return std::nullopt;
    static std::mutex mutex;
    static std::map<std::string, std::vector<Range>> known;
    // Held until the return, so the map is guarded during the file read as well as the search. A
    // file that yields no tables is remembered too, as an empty list, and is not read again.
    std::lock_guard guard(mutex);
    auto found = known.find(file->path);
    if (found == known.end()) found = known.emplace(file->path, TableSymbolsOf(file->path)).first;
    // Symbols hold file addresses, so the load offset is taken off before comparing.
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(table) - file->bias;
    const std::vector<Range>& tables = found->second;
    // The largest possible end places the search after every range that starts at or before the
    // address; the one just before it is the only candidate.
    auto after = std::upper_bound(tables.begin(), tables.end(), Range{at, UINTPTR_MAX});
    if (after == tables.begin()) return std::nullopt;
    const Range& symbol = *std::prev(after);
    if (at >= symbol.second) return std::nullopt;
    // The table starts inside its symbol, after the leading words. With 8-byte pointers, a symbol
    // from 0x3d00 to 0x3d28 and a table at 0x3d10 give 0x18 / 8 = 3 entries.
    return (symbol.second - at) / sizeof(void*);
}

AnsiString NameOf(TClassReference Class) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(Class.Type().name(), nullptr, nullptr, &status),
                                                std::free);
    return AnsiString(status == 0 && name ? name.get() : Class.Type().name());
}

void* const* Entry(TClassReference Class, int Index) {
    const int count = VirtualMethodCount(Class);
    // Index 1 is the table's first entry, so 0 is refused along with negative values.
    if (Index < 1 || Index > count)
        throw EVirtualMethodError(Format("Virtual method %d is outside the table of class %s (1 to %d)", Index,
                                         NameOf(Class), count));
    return Class.VirtualTable() + (Index - 1);
}

// The protection of the page holding address, as the system's memory map gives it.
std::optional<int> ProtectionOf(const void* address) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return std::nullopt;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::optional<int> protection;
    char line[512];
    while (!protection && std::fgets(line, sizeof line, maps) != nullptr) {
        std::uintptr_t start = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%" SCNxPTR "-%" SCNxPTR " %4s", &start, &end, perms) != 3) continue;
        if (at < start || at >= end) continue;
        // The map shows permissions as text: "r--p" becomes PROT_READ. The fourth letter, private
        // or shared, plays no part.
        protection = (perms[0] == 'r' ? PROT_READ : 0) | (perms[1] == 'w' ? PROT_WRITE : 0) |
                     (perms[2] == 'x' ? PROT_EXEC : 0);
    }
    std::fclose(maps);
    return protection;
}

}  // namespace ux::vtables

int VirtualMethodCount(TClassReference Class) {
    void* const* table = Class.VirtualTable();
    // Without a symbol only the code test ends the count. With one both are needed: the symbol of
    // a class with several bases can span further tables, whose leading words are not code
    // addresses.
    const std::size_t bound = ux::vtables::EntriesBySymbol(table).value_or(SIZE_MAX);
    const std::vector<ux::vtables::Range> code = ux::vtables::CodeRanges();
    std::size_t count = 0;
    while (count < bound && ux::vtables::InObject(table + count) && ux::vtables::IsCode(code, table[count])) ++count;
    return static_cast<int>(count);
}

void* GetVirtualMethodAddress(TClassReference Class, int Index) { return *ux::vtables::Entry(Class, Index); }

void* SetVirtualMethodAddress(TClassReference Class, int Index, void* Address) {
    // The table is shared by the objects of the class, so a new entry affects existing objects as
    // well as later ones.
    void** entry = const_cast<void**>(ux::vtables::Entry(Class, Index));
    void* const old = __atomic_load_n(entry, __ATOMIC_ACQUIRE);
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // mprotect needs a page-aligned address. Clearing the low bits works because page sizes are
    // powers of two: with 4096, 0x5008 becomes 0x5000.
    void* const page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(entry) & ~(pageSize - 1));
    const std::optional<int> protection = ux::vtables::ProtectionOf(entry);
    // Write access is added to the present protection, so the page's other entries stay readable
    // meanwhile. If the protection is unknown or cannot be changed, the entry is left as it was.
    if (!protection || mprotect(page, pageSize, *protection | PROT_WRITE) != 0) return old;
    // The page gets its protection back whatever happens after this.
    struct Restore {
        void* page;
        std::uintptr_t size;
        int protection;
        ~Restore() { mprotect(page, size, protection); }
    } restore{page, pageSize, *protection};
    // Stored atomically, so a virtual call on another thread finds either the old address or the
    // new one, not a mixture.
    __atomic_store_n(entry, Address, __ATOMIC_RELEASE);
    return old;
}

// Compares entries in table order, so the lowest index is returned when several hold the same
// address. An address that is not found raises an exception rather than giving a special index.
int FindVirtualMethodIndex(TClassReference Class, const void* Address) {
    const int count = VirtualMethodCount(Class);
    void* const* table = Class.VirtualTable();
    for (int i = 0; i < count; ++i)
        if (table[i] == Address) return i + 1;
    char at[32];
    std::snprintf(at, sizeof at, "%p", Address);
    throw EVirtualMethodError(Format("The table of class %s (%d methods) holds no method at %s",
                                     ux::vtables::NameOf(Class), count, AnsiString(at)));
}

int ux::detail::VirtualIndexOfMemberPointer(const void* memberPointer, std::size_t size) {
    // The Itanium C++ ABI's member function pointer: a word and an adjustment of this. On
    // ARM the adjustment's lowest bit marks a virtual method and the word is the entry's
    // offset; elsewhere the word is one more than the offset.
    struct Raw {
        std::uintptr_t word;
        std::ptrdiff_t adjust;
    } raw{};
    // Checked before the copy, which reads exactly this many bytes.
    if (size != sizeof raw) throw EVirtualMethodError("Not a member function pointer of this system");
    std::memcpy(&raw, memberPointer, sizeof raw);
#if defined(__arm__) || defined(__aarch64__)
    const bool isVirtual = (raw.adjust & 1) != 0;
    const std::uintptr_t offset = raw.word;
    const std::ptrdiff_t adjust = raw.adjust >> 1;
#else
    const bool isVirtual = (raw.word & 1) != 0;
    // Meaningful only for a virtual method, which is checked below before the offset is used.
    const std::uintptr_t offset = raw.word - 1;
    const std::ptrdiff_t adjust = raw.adjust;
#endif
    if (!isVirtual) throw EVirtualMethodError("The method is not virtual");
    // A non-zero adjustment means the method is reached through another base's part of the object,
    // whose table has its own numbering.
    if (adjust != 0) throw EVirtualMethodError("The method's entry is not in its class's first table");
    // With 8-byte pointers, a word of 17 outside ARM means offset 16, so 16 / 8 + 1 = 3. The
    // result counts from 1, as Entry expects.
    return static_cast<int>(offset / sizeof(void*)) + 1;
}
