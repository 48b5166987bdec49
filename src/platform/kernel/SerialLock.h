#pragma once
// The lock file a serial device is claimed with where the system keeps such files
// (LCK..<name> in /var/lock or /run/lock, holding the owner's process number as ten
// right-aligned digits and a line end), so programs that take the device the same way
// leave it to its holder. A lock of a process that has ended is taken over; a
// program that ignores the lock files is not kept away by them.
//
// A lock is named after the device itself: a port opened through a symbolic link (udev's
// /dev/serial/by-id/... names) takes the same lock as one opened through the device.
// A lock file holds its number as text, or (from some older programs) as the four
// bytes of a binary number; four bytes that are all digits, blanks and line ends are
// text ("2016", " 301\n").
#include <sys/types.h>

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
    SerialLockFile(SerialLockFile&& other) noexcept
        : path_(std::exchange(other.path_, {})), holder_(std::exchange(other.holder_, 0)) {}
    SerialLockFile& operator=(SerialLockFile&& other) noexcept {
        if (this != &other) {
            Release();
            path_ = std::exchange(other.path_, {});
            holder_ = std::exchange(other.holder_, 0);
        }
        return *this;
    }
    ~SerialLockFile() { Release(); }

    // Claims `devicePath` in the first existing folder of `folders`. False only when a
    // running process (this one included) holds the device's lock (Holder() names it);
    // no folder, or one this program may not write to, claims nothing and is no error.
    bool Take(const std::string& devicePath, const std::vector<std::string>& folders);
    // Removes the lock file this object wrote, if any.
    void Release();
    // The lock file written (empty when nothing was claimed).
    const std::string& Path() const { return path_; }
    // The process whose lock refused the last Take, 0 after one that succeeded.
    pid_t Holder() const { return holder_; }
    // The file name a device's lock has: "LCK.." and the path below /dev of the device
    // that `devicePath` leads to ("ttyS0"; "pts_3" for /dev/pts/3).
    static std::string FileName(const std::string& devicePath);
    // The running process whose lock file in the first existing folder of `folders`
    // holds the device, 0 when none does.
    static pid_t HolderOf(const std::string& devicePath, const std::vector<std::string>& folders);

private:
    std::string path_;
    pid_t holder_ = 0;
};

// The process holding the system's advisory lock (flock) on the device that
// `devicePath` leads to, as the system's table of locks names it; 0 when none is known.
pid_t AdvisoryLockHolder(const std::string& devicePath);

}  // namespace kernel
