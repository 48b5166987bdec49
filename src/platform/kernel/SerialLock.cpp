#include "platform/kernel/SerialLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace kernel {

namespace {

constexpr std::size_t kBinaryNumberSize = 4;

// A number written as text holds digits, blanks and line ends only.
bool IsTextNumber(std::string_view bytes) { return bytes.find_first_not_of("0123456789 \n") == std::string_view::npos; }

// The process number a lock file names: ten-digit text, or the four bytes of a binary
// number some older programs write; 0 when it names none.
pid_t LockOwner(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    const std::string_view bytes(text, static_cast<std::size_t>(n));
    if (bytes.size() == kBinaryNumberSize && !IsTextNumber(bytes)) {
        std::int32_t binary = 0;
        std::memcpy(&binary, text, sizeof binary);
        return binary > 0 ? static_cast<pid_t>(binary) : 0;
    }
    long pid = 0;
    return std::sscanf(text, "%ld", &pid) == 1 && pid > 0 && pid < (1L << 30) ? static_cast<pid_t>(pid) : 0;
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

pid_t RunningOwner(const std::string& file) {
    const pid_t owner = LockOwner(file);
    return owner != 0 && ProcessRuns(owner) ? owner : 0;
}

// The device a path leads to through its symbolic links; the path itself where it
// leads nowhere.
std::string DeviceBehind(const std::string& path) {
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(path, error);
    return error ? path : device.string();
}

// The first of the folders that exists, "" when none does.
std::string LockFolder(const std::vector<std::string>& folders) {
    for (const std::string& candidate : folders)
        if (std::error_code error; std::filesystem::is_directory(candidate, error)) return candidate;
    return {};
}

}  // namespace

std::vector<std::string> SerialLockFile::SystemFolders() { return {"/var/lock", "/run/lock"}; }

std::string SerialLockFile::FileName(const std::string& devicePath) {
    const std::string device = DeviceBehind(devicePath);
    std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    for (char& c : name)
        if (c == '/') c = '_';
    return "LCK.." + name;
}

pid_t SerialLockFile::HolderOf(const std::string& devicePath, const std::vector<std::string>& folders) {
    const std::string folder = LockFolder(folders);
    return folder.empty() ? 0 : RunningOwner(folder + "/" + FileName(devicePath));
}

bool SerialLockFile::Take(const std::string& devicePath, const std::vector<std::string>& folders) {
    Release();
    holder_ = 0;
    const std::string folder = LockFolder(folders);
    if (folder.empty()) return true;
    const std::string file = folder + "/" + FileName(devicePath);
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            char text[16];
            const int length = std::snprintf(text, sizeof text, "%10ld\n", static_cast<long>(::getpid()));
            const bool written = ::write(fd, text, static_cast<std::size_t>(length)) == length;
            ::close(fd);
            if (written) path_ = file;
            else ::unlink(file.c_str());
            return true;
        }
        if (errno != EEXIST) return true;  // a folder this program may not write to
        holder_ = RunningOwner(file);
        if (holder_ != 0) return false;
        // The holder has ended (or the file names nobody): the lock is stale.
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) return errno == EACCES || errno == EPERM || errno == EROFS;
    }
    return false;
}

void SerialLockFile::Release() {
    if (path_.empty()) return;
    // Only a file that still names this process is ours to remove.
    if (LockOwner(path_) == ::getpid()) ::unlink(path_.c_str());
    path_.clear();
}

// A line of the table: "1: FLOCK  ADVISORY  WRITE 2016 00:19:3 0 EOF" (a process
// waiting for a lock has "->" before the kind); the device is the file system's major
// and minor number in hex and the file's inode.
pid_t AdvisoryLockHolder(const std::string& devicePath) {
    struct stat device {};
    if (::stat(devicePath.c_str(), &device) != 0) return 0;
    std::ifstream table("/proc/locks");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        if (!(fields >> number >> kind) || kind == "->") continue;
        if (!(fields >> mode >> access >> pid >> file) || pid <= 0) continue;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%lu", &major, &minor, &inode) != 3) continue;
        if (major == ::major(device.st_dev) && minor == ::minor(device.st_dev) && inode == device.st_ino)
            return static_cast<pid_t>(pid);
    }
    return 0;
}

}  // namespace kernel
