#pragma once
// The label a file system keeps in itself, read from its device (or an image of it)
// where the system lists none: an ext2/3/4 one's in its superblock; a FAT one's in
// the volume-label entry of its root directory, else (no such entry, or "NO NAME") the
// copy in its boot sector, which some systems leave stale when they relabel. Nothing
// read from the device is trusted: a device too short, of another file system or of
// damaged fields has no label to give, and a FAT32 root directory is followed along
// its cluster chain only within the volume and for at most the largest directory
// FAT allows (a chain that loops ends there).
#include <optional>
#include <string>
#include <system_error>

namespace kernel {

// The label (trailing blanks and NULs dropped; "" for a file system without one), or
// nothing when the device holds no file system of those kinds, or cannot be read:
// then `error` holds why (opening it was refused, it failed to read), else it is clear.
std::optional<std::string> ReadFileSystemLabel(const std::string& device, std::error_code& error);

}  // namespace kernel
