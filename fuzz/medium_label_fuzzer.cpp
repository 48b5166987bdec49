// Any bytes as the device a medium's label is read from: a FAT volume (its boot
// sector, its root directory, FAT32's chain of root clusters) or an ext superblock.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "platform/kernel/FileSystemLabel.h"
#include "tests/platform/kernel/FatImages.h"

namespace {

// The input is written to a file of this process's own, read as a device by its path.
int InputFile() {
    static const int fd = memfd_create("medium", MFD_CLOEXEC);
    return fd;
}

fuzz::Bytes Seed(const fattest::Bytes& image) { return fuzz::Bytes(image.begin(), image.end()); }

// A FAT16 volume whose root directory (16 entries after two FATs of one sector) holds
// a long name, a deleted file and the label.
fattest::Bytes Fat16WithRootLabel() {
    fattest::Bytes image = fattest::FatImage(false, "BOOTOLD    ");
    image[0x11] = 16;  // root entries
    image[0x16] = 1;   // sectors a FAT
    constexpr std::size_t kRoot = 3 * 512;
    fattest::Put(image, kRoot, "Along name ");
    image[kRoot + 11] = 0x0F;
    fattest::Put(image, kRoot + 32, "\xE5" "ELETED TXT");
    fattest::Put(image, kRoot + 64, "WINLABEL   ");
    image[kRoot + 64 + 11] = 0x08;
    return image;
}

// A FAT32 volume whose root directory runs over two clusters, the label in the second.
fattest::Bytes Fat32WithChainedRoot() {
    fattest::Fat32Volume volume("BOOTOLD    ");
    volume.FillWithFiles(2);
    volume.Link(2, 40);
    volume.Link(40, fattest::Fat32Volume::kEnd);
    volume.Entry(40, 0, "WINLABEL   ", 0x08);
    return volume.image;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return fuzz::WriteSeedsIfAsked(*argc, *argv, [] {
        return std::vector<fuzz::Bytes>{Seed(fattest::FatImage(true, "PKBACK# 003")), Seed(Fat16WithRootLabel()),
                                        Seed(Fat32WithChainedRoot())};
    });
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = InputFile();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    std::error_code error;
    kernel::ReadFileSystemLabel("/proc/self/fd/" + std::to_string(fd), error);
    return 0;
}
