#include "zip/ProgramIcon.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ziplibs/ZipFormat.h"

namespace zip::detail {

namespace {

using zipfmt::Get16;
using zipfmt::Get32;

constexpr std::uint32_t kIconType = 3;
constexpr std::uint32_t kIconId = 1;
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;
// Directory entries the walk looks at in all before it calls the tree damaged: far more
// than the icon branch of any program holds, and little work.
constexpr std::size_t kMaxEntriesWalked = 1u << 20;

// The resource section as the tree walk needs it, and what the walk has done so far:
// a directory reached twice (the tree of a crafted file may point to one directory
// from many entries) is searched once only, so the work stays within the file's size.
struct ResourceSection {
    const std::vector<std::uint8_t>& bytes;
    std::size_t root = 0;         // file offset of the root directory
    std::size_t rawStart = 0;     // the section's data in the file
    std::size_t rawEnd = 0;
    std::uint32_t virtualAddress = 0;
    std::unordered_set<std::size_t> visited{};
    std::size_t entriesWalked = 0;
    // The runs of bytes the walk read (directories and data entries): the icon's image
    // must lie apart from them, or writing it would change the tree it was found by.
    std::vector<std::pair<std::size_t, std::size_t>> read{};
};

bool Within(std::size_t offset, std::size_t length, std::size_t limit) {
    return offset <= limit && length <= limit - offset;
}

bool Overlap(std::size_t a, std::size_t aLength, std::size_t b, std::size_t bLength) {
    return a < b + bLength && b < a + aLength;
}

// Walks one level of the tree: level 0 takes the icon type, level 1 the icon id,
// level 2 any language; named entries are skipped. Found sets offset.
IconSearch Browse(ResourceSection& s, std::size_t dirOffset, int level, std::size_t& offset) {
    if (!Within(dirOffset, 16, s.rawEnd) || dirOffset < s.rawStart) return IconSearch::Damaged;
    if (!s.visited.insert(dirOffset).second) return IconSearch::NoIcon;  // searched before
    const std::uint8_t* dir = s.bytes.data() + dirOffset;
    const std::size_t named = Get16(dir + 12), ids = Get16(dir + 14);
    const std::size_t count = named + ids;
    if (!Within(dirOffset + 16, count * 8, s.rawEnd)) return IconSearch::Damaged;
    s.read.emplace_back(dirOffset, 16 + count * 8);
    s.entriesWalked += ids;
    if (s.entriesWalked > kMaxEntriesWalked) return IconSearch::Damaged;
    for (std::size_t i = named; i < count; ++i) {
        const std::uint8_t* entry = dir + 16 + i * 8;
        const std::uint32_t id = Get32(entry), target = Get32(entry + 4);
        if (level == 0 && id != kIconType) continue;
        if (level == 1 && id != kIconId) continue;
        const std::size_t next = s.root + (target & ~kSubdirectoryBit);
        if (level < 2) {
            if (!(target & kSubdirectoryBit)) continue;
            IconSearch found = Browse(s, next, level + 1, offset);
            if (found != IconSearch::NoIcon) return found;
            continue;
        }
        if (target & kSubdirectoryBit) continue;
        if (!Within(next, 16, s.rawEnd)) return IconSearch::Damaged;
        s.read.emplace_back(next, 16);
        const std::uint32_t rva = Get32(s.bytes.data() + next), size = Get32(s.bytes.data() + next + 4);
        if (size != kStubIconImageSize) continue;
        if (rva < s.virtualAddress) return IconSearch::Damaged;
        const std::size_t at = rva - s.virtualAddress + s.rawStart;
        if (!Within(at, size, s.rawEnd)) return IconSearch::Damaged;
        offset = at;
        return IconSearch::Found;
    }
    return IconSearch::NoIcon;
}

}  // namespace

IconSearch FindProgramIcon(const std::vector<std::uint8_t>& program, std::size_t& offset) {
    const std::size_t size = program.size();
    const std::uint8_t* p = program.data();
    if (size < 64 || p[0] != 'M' || p[1] != 'Z') return IconSearch::NotAProgram;
    const std::size_t pe = Get32(p + 0x3C);
    if (!Within(pe, 24, size) || std::memcmp(p + pe, "PE\0\0", 4) != 0) return IconSearch::NotAProgram;
    const std::size_t sections = Get16(p + pe + 6), optionalSize = Get16(p + pe + 20);
    const std::size_t optional = pe + 24;
    if (!Within(optional, optionalSize, size) || optionalSize < 2) return IconSearch::Damaged;
    const std::uint16_t magic = Get16(p + optional);
    const std::size_t directories = optional + (magic == 0x20B ? 112 : 96);
    const std::size_t resourceEntry = directories + 2 * 8;
    if (resourceEntry + 8 > optional + optionalSize) return IconSearch::NoIcon;
    const std::uint32_t resourceRva = Get32(p + resourceEntry);
    if (resourceRva == 0) return IconSearch::NoIcon;
    const std::size_t table = optional + optionalSize;
    if (!Within(table, sections * 40, size)) return IconSearch::Damaged;
    for (std::size_t i = 0; i < sections; ++i) {
        const std::uint8_t* section = p + table + i * 40;
        if (std::memcmp(section, ".rsrc\0\0\0", 8) != 0) continue;
        const std::uint32_t virtualSize = Get32(section + 8), virtualAddress = Get32(section + 12);
        const std::uint32_t rawSize = Get32(section + 16), rawPointer = Get32(section + 20);
        const std::uint64_t extent = std::max(virtualSize, rawSize);
        if (resourceRva < virtualAddress || resourceRva - virtualAddress >= extent) return IconSearch::NoIcon;
        if (!Within(rawPointer, rawSize, size)) return IconSearch::Damaged;
        ResourceSection s{program, rawPointer + (resourceRva - virtualAddress), rawPointer,
                          std::size_t{rawPointer} + rawSize, virtualAddress};
        const IconSearch found = Browse(s, s.root, 0, offset);
        if (found != IconSearch::Found) return found;
        // An image over the headers or the tree it was found through is a damaged
        // program: replacing it would rewrite where the icon is.
        s.read.emplace_back(0, table + (i + 1) * 40);
        for (const auto& [at, length] : s.read)
            if (Overlap(offset, kStubIconImageSize, at, length)) return IconSearch::Damaged;
        return found;
    }
    return IconSearch::NoIcon;
}

int ReplaceIcon(std::vector<std::uint8_t>& program, const std::vector<std::uint8_t>& iconFile) {
    std::size_t offset = 0;
    switch (FindProgramIcon(program, offset)) {
        case IconSearch::NotAProgram: return 0;
        case IconSearch::NoIcon: return -10;
        case IconSearch::Damaged: return -11;
        case IconSearch::Found: break;
    }
    if (iconFile.size() != kStubIconFileSize) return -12;
    std::copy(iconFile.begin() + 22, iconFile.end(), program.begin() + static_cast<std::ptrdiff_t>(offset));
    return 0;
}

std::vector<std::uint8_t> ProgramIconFile(const std::vector<std::uint8_t>& program) {
    std::size_t offset = 0;
    if (FindProgramIcon(program, offset) != IconSearch::Found) return {};
    const std::uint8_t* image = program.data() + offset;
    // The picture's size from its bitmap header (the height counts the mask too).
    const std::uint32_t width = Get32(image + 4), height = Get32(image + 8) / 2;
    std::vector<std::uint8_t> file(kStubIconFileSize, 0);
    zipfmt::Put16(file.data() + 2, 1);  // an icon
    zipfmt::Put16(file.data() + 4, 1);  // one picture
    file[6] = static_cast<std::uint8_t>(width >= 256 ? 0 : width);
    file[7] = static_cast<std::uint8_t>(height >= 256 ? 0 : height);
    zipfmt::Put16(file.data() + 10, 1);                               // planes
    zipfmt::Put16(file.data() + 12, Get16(image + 14));               // bits per pixel
    zipfmt::Put32(file.data() + 14, kStubIconImageSize);
    zipfmt::Put32(file.data() + 18, 22);
    std::copy(image, image + kStubIconImageSize, file.begin() + 22);
    return file;
}

}  // namespace zip::detail
