#pragma once
// FAT volumes made byte by byte for the tests and the fuzzer of the label reader: a
// boot sector alone, and a small FAT32 volume whose chain of root clusters and
// entries the caller writes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace fattest {

using Bytes = std::vector<unsigned char>;

inline void Put(Bytes& image, std::size_t at, const std::string& text) { std::memcpy(image.data() + at, text.data(), text.size()); }

inline void Put32(Bytes& image, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A FAT boot sector of 512-byte sectors; the extended record at 0x24 (FAT12/16) or at
// 0x40 (FAT32, whose old sectors-per-FAT field is 0).
inline Bytes FatImage(bool fat32, const std::string& label11, unsigned char signature = 0x29) {
    Bytes image(4096, 0);
    image[0x0B] = 0x00;
    image[0x0C] = 0x02;  // 512 bytes a sector
    image[0x0D] = 4;     // sectors a cluster
    image[0x0E] = 1;     // reserved sectors
    image[0x10] = 2;     // FATs
    if (!fat32) image[0x16] = 9;
    const std::size_t record = fat32 ? 0x40 : 0x24;
    image[record + 2] = signature;
    Put(image, record + 7, label11);
    Put(image, record + 0x12, fat32 ? "FAT32   " : "FAT16   ");
    image[510] = 0x55;
    image[511] = 0xAA;
    return image;
}

// A small FAT32 volume made by hand: 512-byte sectors and clusters, 32 reserved
// sectors, two FATs of one sector, 64 clusters; its root directory starts at cluster
// 2. The tests write its chain of clusters and its entries.
class Fat32Volume {
public:
    static constexpr std::size_t kSector = 512, kFatAt = 32 * kSector, kDataAt = (32 + 2) * kSector;
    static constexpr std::uint32_t kEnd = 0x0FFFFFFF;

    explicit Fat32Volume(const std::string& bootLabel11) : image(FatImage(true, bootLabel11)) {
        image.resize(kDataAt + 64 * kSector, 0);
        image[0x0D] = 1;                   // a sector a cluster
        image[0x0E] = 32;                  // reserved sectors
        Put32(image, 0x20, 34 + 64);       // sectors
        Put32(image, 0x24, 1);             // sectors a FAT
        Put32(image, 0x2C, 2);             // the root directory's cluster
        Link(2, kEnd);
    }
    void Link(std::uint32_t cluster, std::uint32_t next) { Put32(image, kFatAt + cluster * 4, next); }
    void Entry(std::uint32_t cluster, std::size_t index, const std::string& name11, unsigned char attributes) {
        const std::size_t at = kDataAt + (cluster - 2) * kSector + index * 32;
        Put(image, at, name11);
        image[at + 11] = attributes;
    }
    // A cluster full of entries of files, long names and deleted files, none a label.
    void FillWithFiles(std::uint32_t cluster) {
        for (std::size_t i = 0; i < kSector / 32; ++i) {
            if (i % 3 == 0) Entry(cluster, i, "Along name ", 0x0F);  // a long name's part: the label bit among its bits
            else if (i % 3 == 1) Entry(cluster, i, "\xE5" "ELETED TXT", 0x08);
            else Entry(cluster, i, "FILE" + std::to_string(100 + i) + " TXT", 0x20);
        }
    }
    Bytes image;
};

}  // namespace fattest
