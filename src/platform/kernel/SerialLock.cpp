#include "platform/kernel/SerialLock.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace kernel {

namespace {

// The process number a lock file names: ten-digit text, or the four bytes of a binary
// number some older programs write; 0 when it names none.
pid_t LockOwner(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n == static_cast<ssize_t>(sizeof(int))) {
        int binary = 0;
        std::memcpy(&binary, text, sizeof binary);
        if (binary > 0) return binary;
    }
    if (n <= 0) return 0;
    long pid = 0;
    return std::sscanf(text, "%ld", &pid) == 1 && pid > 0 && pid < (1L << 30) ? static_cast<pid_t>(pid) : 0;
}

bool ProcessRuns(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::vector<std::string> SerialLockFile::SystemFolders() { return {"/var/lock", "/run/lock"}; }

std::string SerialLockFile::FileName(const std::string& devicePath) {
    std::string name = devicePath.rfind("/dev/", 0) == 0 ? devicePath.substr(5) : devicePath;
    while (!name.empty() && name.front() == '/') name.erase(0, 1);
    for (char& c : name)
        if (c == '/') c = '_';
    return "LCK.." + name;
}

bool SerialLockFile::Take(const std::string& devicePath, const std::vector<std::string>& folders) {
    Release();
    std::string folder;
    for (const std::string& candidate : folders)
        if (std::error_code error; std::filesystem::is_directory(candidate, error)) {
            folder = candidate;
            break;
        }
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
        const pid_t owner = LockOwner(file);
        if (owner != 0 && ProcessRuns(owner)) return false;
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

}  // namespace kernel
