#include "platform/kernel/FileSystemLabel.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace kernel {

namespace {

// The first bytes of a device: its boot sector and an ext superblock.
constexpr std::size_t kHeadSize = 2048;
constexpr std::size_t kBootSectorSize = 512;
constexpr std::size_t kExtSuperblock = 1024;
constexpr std::size_t kExtMagicAt = kExtSuperblock + 56;
constexpr std::size_t kExtLabelAt = kExtSuperblock + 120;
constexpr std::size_t kExtLabelSize = 16;
constexpr std::size_t kFatLabelSize = 11;

unsigned Le16(const std::vector<unsigned char>& bytes, std::size_t at) {
    return bytes[at] | (static_cast<unsigned>(bytes[at + 1]) << 8);
}

std::string Trimmed(const std::vector<unsigned char>& bytes, std::size_t at, std::size_t size) {
    std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::optional<std::string> ExtLabel(const std::vector<unsigned char>& head) {
    if (head.size() < kExtLabelAt + kExtLabelSize || Le16(head, kExtMagicAt) != 0xEF53) return std::nullopt;
    return Trimmed(head, kExtLabelAt, kExtLabelSize);
}

// FAT12/16 keep the extended boot record at 0x24, FAT32 (no sectors per FAT in the
// old field) at 0x40; its signature 0x29 says the label field is there.
std::optional<std::string> FatLabel(const std::vector<unsigned char>& head) {
    if (head.size() < kBootSectorSize || head[510] != 0x55 || head[511] != 0xAA) return std::nullopt;
    const unsigned bytesPerSector = Le16(head, 0x0B);
    if (bytesPerSector < 512 || bytesPerSector > 4096 || (bytesPerSector & (bytesPerSector - 1)) != 0) return std::nullopt;
    if (head[0x0D] == 0 || head[0x10] == 0) return std::nullopt;  // sectors per cluster, number of FATs
    const bool fat32 = Le16(head, 0x16) == 0;
    const std::size_t record = fat32 ? 0x40 : 0x24;
    const std::size_t type = record + 0x12;
    if (Trimmed(head, type, 3) != "FAT") return std::nullopt;
    if (head[record + 2] != 0x29) return std::string();
    const std::string label = Trimmed(head, record + 7, kFatLabelSize);
    return label == "NO NAME" ? std::string() : label;
}

}  // namespace

std::optional<std::string> ReadFileSystemLabel(const std::string& device) {
    std::ifstream in(device, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> head(kHeadSize);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (auto label = ExtLabel(head)) return label;
    return FatLabel(head);
}

}  // namespace kernel
