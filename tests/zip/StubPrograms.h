#pragma once
// Windows programs made byte by byte for the self-extractor tests and benchmarks: a
// minimal program whose resource section holds icon 1, and programs whose resource
// tree is given whole.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "zip/ProgramIcon.h"
#include "ziplibs/ZipTestSupport.h"

namespace ziptest {

// A 32 x 32 icon with 16 colours: bitmap header, palette, colour and mask bits.
inline std::string IconImage(unsigned char fill) {
    std::string image(zip::detail::kStubIconImageSize, static_cast<char>(fill));
    auto* p = reinterpret_cast<unsigned char*>(image.data());
    std::memset(p, 0, 40);
    zipfmt::Put32(p, 40);
    zipfmt::Put32(p + 4, 32);
    zipfmt::Put32(p + 8, 64);
    zipfmt::Put16(p + 12, 1);
    zipfmt::Put16(p + 14, 4);
    std::memset(p + 40 + 64 + 512, 0, 128);  // mask: every pixel shown
    return image;
}

inline std::string IconFile(unsigned char fill) {
    std::string file(22, '\0');
    auto* p = reinterpret_cast<unsigned char*>(file.data());
    zipfmt::Put16(p + 2, 1);
    zipfmt::Put16(p + 4, 1);
    p[6] = p[7] = 32;
    zipfmt::Put16(p + 10, 1);
    zipfmt::Put16(p + 12, 4);
    zipfmt::Put32(p + 14, zip::detail::kStubIconImageSize);
    zipfmt::Put32(p + 18, 22);
    return file + IconImage(fill);
}

// A minimal Windows program: headers, one resource section holding icon 1.
struct ProgramLayout {
    static constexpr std::size_t pe = 64, optional = pe + 24, table = optional + 224, raw = 512;
    static constexpr std::size_t dataEntry = raw + 72, image = raw + 96;
};
inline std::string MiniProgram(unsigned char fill) {
    using L = ProgramLayout;
    std::string b(L::image + zip::detail::kStubIconImageSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(b.data());
    p[0] = 'M';
    p[1] = 'Z';
    zipfmt::Put32(p + 0x3C, L::pe);
    std::memcpy(p + L::pe, "PE\0\0", 4);
    zipfmt::Put16(p + L::pe + 4, 0x14C);
    zipfmt::Put16(p + L::pe + 6, 1);
    zipfmt::Put16(p + L::pe + 20, 224);
    zipfmt::Put16(p + L::optional, 0x10B);
    zipfmt::Put32(p + L::optional + 96 + 16, 0x1000);
    zipfmt::Put32(p + L::optional + 96 + 20, 840);
    std::memcpy(p + L::table, ".rsrc", 5);
    zipfmt::Put32(p + L::table + 8, 840);
    zipfmt::Put32(p + L::table + 12, 0x1000);
    zipfmt::Put32(p + L::table + 16, 840);
    zipfmt::Put32(p + L::table + 20, L::raw);
    auto dir = [&](std::size_t at, std::uint32_t id, std::uint32_t target) {
        zipfmt::Put16(p + at + 14, 1);
        zipfmt::Put32(p + at + 16, id);
        zipfmt::Put32(p + at + 20, target);
    };
    dir(L::raw, 3, 0x80000000u | 24);
    dir(L::raw + 24, 1, 0x80000000u | 48);
    dir(L::raw + 48, 0x409, 72);
    zipfmt::Put32(p + L::dataEntry, 0x1000 + 96);
    zipfmt::Put32(p + L::dataEntry + 4, 744);
    std::string image = IconImage(fill);
    std::memcpy(p + L::image, image.data(), image.size());
    return b;
}

// A program whose resource section is given whole (it starts at file offset 512 and at
// address 0x1000); directories are made by Dir.
inline std::string ProgramWithResources(const std::string& section) {
    using L = ProgramLayout;
    std::string b = MiniProgram(0).substr(0, L::raw) + section;
    const auto size = static_cast<std::uint32_t>(section.size());
    Poke32(b, L::optional + 96 + 20, size);
    Poke32(b, L::table + 8, size);
    Poke32(b, L::table + 16, size);
    return b;
}

// A resource directory of id entries, each (id, target) with the subdirectory bit in target.
inline std::string Dir(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries, std::size_t claimed = 0) {
    std::string d(16, '\0');
    Poke16(d, 14, static_cast<std::uint16_t>(claimed ? claimed : entries.size()));
    for (const auto& [id, target] : entries) {
        std::string e(8, '\0');
        Poke32(e, 0, id);
        Poke32(e, 4, target);
        d += e;
    }
    return d;
}

// A program of three resource directories of n entries each, every entry of a level
// pointing to the one directory of the next (walking each path would look at n^3
// entries); the icon stands behind the last entry when iconAtTheEnd. Returns the
// program and the file offset of its icon image.
inline std::pair<std::string, std::size_t> SharedResourceProgram(std::size_t n, bool iconAtTheEnd) {
    constexpr std::uint32_t kSub = 0x80000000u;
    const auto ids = static_cast<std::uint32_t>(16 + 8 * n);
    const std::uint32_t languages = 2 * ids, data = 3 * ids;
    std::string section = Dir(std::vector<std::pair<std::uint32_t, std::uint32_t>>(n, {3, kSub | ids}));
    section += Dir(std::vector<std::pair<std::uint32_t, std::uint32_t>>(n, {1, kSub | languages}));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> leaves(n, {0x409, data});
    if (iconAtTheEnd) leaves.back().second = data + 16;
    section += Dir(leaves);
    std::string entries(32, '\0');
    Poke32(entries, 0, 0x1000 + data + 32);  // a picture of another size
    Poke32(entries, 4, 100);
    Poke32(entries, 16, 0x1000 + data + 32);  // the icon
    Poke32(entries, 20, zip::detail::kStubIconImageSize);
    section += entries + IconImage(0x33);
    return {ProgramWithResources(section), std::size_t{512} + data + 32};
}

}  // namespace ziptest
