#include "platform/kernel/FileSystemLabel.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <vector>

namespace kernel {

namespace {

using DeviceBytes = std::vector<unsigned char>;

// The first bytes of a device: its boot sector and an ext superblock.
constexpr std::size_t kHeadSize = 2048;
constexpr std::size_t kBootSectorSize = 512;
constexpr std::size_t kExtSuperblock = 1024;
constexpr std::size_t kExtMagicAt = kExtSuperblock + 56;
constexpr std::size_t kExtLabelAt = kExtSuperblock + 120;
constexpr std::size_t kExtLabelSize = 16;
constexpr std::size_t kFatLabelSize = 11;
constexpr const char* kFatNoLabel = "NO NAME";

// FAT directory entries.
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kEntryAttributes = 11;
constexpr unsigned char kEndOfDirectory = 0x00, kDeletedEntry = 0xE5, kLeadE5 = 0x05;
constexpr unsigned char kVolumeLabel = 0x08, kDirectory = 0x10, kLongNameMask = 0x3F, kLongName = 0x0F;
// A directory holds at most 65536 entries.
constexpr std::uint64_t kMaxDirectoryBytes = 65536 * kEntrySize;
// FAT32's cluster numbers: 28 bits; from kEndOfChain on the chain has ended.
constexpr std::uint32_t kClusterMask = 0x0FFFFFFF, kEndOfChain = 0x0FFFFFF8, kFirstCluster = 2;

// A device read at offsets; what lies past its end reads short.
class DeviceReader {
public:
    explicit DeviceReader(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0) error_ = errno;
    }
    ~DeviceReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    DeviceReader(const DeviceReader&) = delete;
    DeviceReader& operator=(const DeviceReader&) = delete;
    // The errno of the open or of the last read that failed, else 0.
    int Error() const { return error_; }
    DeviceBytes Read(std::uint64_t offset, std::uint64_t size) {
        constexpr auto kLimit = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
        if (fd_ < 0 || offset > kLimit || size > kLimit - offset) return {};
        DeviceBytes bytes(static_cast<std::size_t>(size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = errno;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        bytes.resize(done);
        return bytes;
    }

private:
    int fd_;
    int error_ = 0;
};

unsigned Le16(const DeviceBytes& bytes, std::size_t at) { return bytes[at] | (static_cast<unsigned>(bytes[at + 1]) << 8); }

std::uint32_t Le32(const DeviceBytes& bytes, std::size_t at) {
    return Le16(bytes, at) | (static_cast<std::uint32_t>(Le16(bytes, at + 2)) << 16);
}

bool PowerOfTwo(unsigned value) { return value != 0 && (value & (value - 1)) == 0; }

std::string Trimmed(const DeviceBytes& bytes, std::size_t at, std::size_t size) {
    std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::optional<std::string> ExtLabel(const DeviceBytes& head) {
    if (head.size() < kExtLabelAt + kExtLabelSize || Le16(head, kExtMagicAt) != 0xEF53) return std::nullopt;
    return Trimmed(head, kExtLabelAt, kExtLabelSize);
}

// Where a FAT volume keeps what its label is read from, in bytes from its start.
struct FatLayout {
    std::uint64_t sectorSize = 0, clusterSize = 0;
    std::uint64_t fatAt = 0;        // the first FAT
    std::uint64_t rootAt = 0;       // FAT12/16: the root directory
    std::uint64_t rootSize = 0;     // FAT12/16: its size
    std::uint64_t dataAt = 0;       // cluster 2
    std::uint64_t clusterCount = 0;
    std::uint32_t rootCluster = 0;  // FAT32: the root directory's first cluster
    bool fat32 = false;
    std::size_t record = 0;         // the extended boot record
};

// FAT12/16 keep the extended boot record at 0x24, FAT32 (no sectors per FAT in the
// old field) at 0x40; its file-system type names FAT.
std::optional<FatLayout> FatLayoutOf(const DeviceBytes& head) {
    if (head.size() < kBootSectorSize || head[510] != 0x55 || head[511] != 0xAA) return std::nullopt;
    const unsigned bytesPerSector = Le16(head, 0x0B), sectorsPerCluster = head[0x0D];
    const unsigned reserved = Le16(head, 0x0E), fats = head[0x10];
    if (bytesPerSector < 512 || bytesPerSector > 4096 || !PowerOfTwo(bytesPerSector)) return std::nullopt;
    if (!PowerOfTwo(sectorsPerCluster) || reserved == 0 || fats == 0) return std::nullopt;
    FatLayout layout;
    layout.fat32 = Le16(head, 0x16) == 0;
    layout.record = layout.fat32 ? 0x40 : 0x24;
    if (Trimmed(head, layout.record + 0x12, 3) != "FAT") return std::nullopt;
    const std::uint64_t fatSectors = layout.fat32 ? Le32(head, 0x24) : Le16(head, 0x16);
    const std::uint64_t totalSectors = Le16(head, 0x13) != 0 ? Le16(head, 0x13) : Le32(head, 0x20);
    const std::uint64_t rootSectors = (Le16(head, 0x11) * kEntrySize + bytesPerSector - 1) / bytesPerSector;
    const std::uint64_t dataSector = reserved + fats * fatSectors + rootSectors;
    layout.sectorSize = bytesPerSector;
    layout.clusterSize = std::uint64_t{bytesPerSector} * sectorsPerCluster;
    layout.fatAt = std::uint64_t{reserved} * bytesPerSector;
    layout.rootAt = (reserved + fats * fatSectors) * bytesPerSector;
    layout.rootSize = Le16(head, 0x11) * kEntrySize;
    layout.dataAt = dataSector * bytesPerSector;
    layout.clusterCount = totalSectors > dataSector ? (totalSectors - dataSector) / sectorsPerCluster : 0;
    layout.rootCluster = Le32(head, 0x2C) & kClusterMask;
    return layout;
}

// The label in the boot sector: "" without the extended record's signature 0x29.
std::string BootSectorLabel(const DeviceBytes& head, const FatLayout& layout) {
    if (head[layout.record + 2] != 0x29) return {};
    const std::string label = Trimmed(head, layout.record + 7, kFatLabelSize);
    return label == kFatNoLabel ? std::string() : label;
}

// Looks through directory entries for the volume label: long-name entries (which carry
// the label bit too) and deleted ones are passed over, and the end marker ends the
// directory. True when the directory ended or the label was found.
bool ScanForLabel(const DeviceBytes& entries, std::optional<std::string>& label) {
    for (std::size_t at = 0; at + kEntrySize <= entries.size(); at += kEntrySize) {
        const unsigned char first = entries[at], attributes = entries[at + kEntryAttributes];
        if (first == kEndOfDirectory) return true;
        if (first == kDeletedEntry || (attributes & kLongNameMask) == kLongName) continue;
        if ((attributes & (kVolumeLabel | kDirectory)) != kVolumeLabel) continue;
        DeviceBytes name(entries.begin() + static_cast<std::ptrdiff_t>(at),
                   entries.begin() + static_cast<std::ptrdiff_t>(at + kFatLabelSize));
        if (name[0] == kLeadE5) name[0] = kDeletedEntry;  // a name that starts with 0xE5
        label = Trimmed(name, 0, kFatLabelSize);
        return true;
    }
    return false;
}

// FAT12/16: the fixed root directory after the FATs, a sector at a time.
std::optional<std::string> FixedRootLabel(DeviceReader& device, const FatLayout& layout) {
    std::optional<std::string> label;
    for (std::uint64_t done = 0; done < layout.rootSize; done += layout.sectorSize) {
        const DeviceBytes sector = device.Read(layout.rootAt + done, std::min(layout.sectorSize, layout.rootSize - done));
        if (sector.empty() || ScanForLabel(sector, label)) break;
    }
    return label;
}

// FAT32: the root directory's clusters, in the order of their chain in the first FAT.
std::optional<std::string> ChainedRootLabel(DeviceReader& device, const FatLayout& layout) {
    std::optional<std::string> label;
    const std::uint64_t lastCluster = layout.clusterCount + 1;
    const std::uint64_t mostClusters = kMaxDirectoryBytes / layout.clusterSize + 1;
    std::uint64_t cluster = layout.rootCluster;
    for (std::uint64_t step = 0; step < mostClusters; ++step) {
        if (cluster < kFirstCluster || cluster > lastCluster) break;
        const DeviceBytes entries = device.Read(layout.dataAt + (cluster - kFirstCluster) * layout.clusterSize, layout.clusterSize);
        if (entries.size() < layout.clusterSize || ScanForLabel(entries, label)) break;
        const DeviceBytes next = device.Read(layout.fatAt + cluster * 4, 4);
        if (next.size() < 4) break;
        cluster = Le32(next, 0) & kClusterMask;
        if (cluster >= kEndOfChain) break;
    }
    return label;
}

std::optional<std::string> FatLabel(DeviceReader& device, const DeviceBytes& head) {
    const std::optional<FatLayout> layout = FatLayoutOf(head);
    if (!layout) return std::nullopt;
    const std::optional<std::string> root = layout->fat32 ? ChainedRootLabel(device, *layout) : FixedRootLabel(device, *layout);
    if (root && !root->empty() && *root != kFatNoLabel) return root;
    return BootSectorLabel(head, *layout);
}

}  // namespace

std::optional<std::string> ReadFileSystemLabel(const std::string& path, std::error_code& error) {
    error.clear();
    DeviceReader device(path);
    const DeviceBytes head = device.Read(0, kHeadSize);
    if (head.empty() && device.Error() != 0) {
        error = std::error_code(device.Error(), std::generic_category());
        return std::nullopt;
    }
    if (auto label = ExtLabel(head)) return label;
    return FatLabel(device, head);
}

}  // namespace kernel
