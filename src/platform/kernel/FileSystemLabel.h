#pragma once
// The label a file system keeps in itself, read from its device (or an image of it)
// where the system lists none: a FAT file system's in its boot sector, an ext2/3/4
// one's in its superblock. Nothing read from the device is trusted: a device too short,
// of another file system or of damaged fields has no label to give.
#include <optional>
#include <string>

namespace kernel {

// The label (trailing blanks and NULs dropped; "" for a file system without one), or
// nothing when the device cannot be read or holds no file system of those kinds.
std::optional<std::string> ReadFileSystemLabel(const std::string& device);

}  // namespace kernel
