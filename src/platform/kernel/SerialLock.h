#pragma once
// The lock file a serial device is claimed with where the system keeps such files
// (LCK..<name> in /var/lock or /run/lock, holding the owner's process number as ten
// right-aligned digits and a line end), so programs that take the device the same way
// leave it to its holder. A lock of a process that has ended is taken over; a
// program that ignores the lock files is not kept away by them.
#include <string>
#include <utility>
#include <vector>

namespace kernel {

class SerialLockFile {
public:
    // The folders looked at for serial-device locks, in order; the first that exists
    // holds them.
    static std::vector<std::string> SystemFolders();

    SerialLockFile() = default;
    SerialLockFile(const SerialLockFile&) = delete;
    SerialLockFile& operator=(const SerialLockFile&) = delete;
    SerialLockFile(SerialLockFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
    SerialLockFile& operator=(SerialLockFile&& other) noexcept {
        if (this != &other) {
            Release();
            path_ = std::exchange(other.path_, {});
        }
        return *this;
    }
    ~SerialLockFile() { Release(); }

    // Claims `devicePath` in the first existing folder of `folders`. False only when a
    // running process (this one included) holds the device's lock; no folder, or one
    // this program may not write to, claims nothing and is no error.
    bool Take(const std::string& devicePath, const std::vector<std::string>& folders);
    // Removes the lock file this object wrote, if any.
    void Release();
    // The lock file written (empty when nothing was claimed).
    const std::string& Path() const { return path_; }
    // The file name a device's lock has: "LCK.." and the device's path below /dev
    // ("ttyS0"; "pts_3" for /dev/pts/3).
    static std::string FileName(const std::string& devicePath);

private:
    std::string path_;
};

}  // namespace kernel
