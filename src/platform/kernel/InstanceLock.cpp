#include "platform/kernel/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/SerialLock.h"

namespace kernel {

namespace {

bool Running(pid_t process) { return process > 0 && (::kill(process, 0) == 0 || errno == EPERM); }

// The process number a lock file holds, 0 when it holds none of a running process.
pid_t NumberIn(const std::string& path) {
    std::ifstream in(path);
    long number = 0;
    if (!(in >> number) || number <= 0 || number != static_cast<pid_t>(number)) return 0;
    return Running(static_cast<pid_t>(number)) ? static_cast<pid_t>(number) : 0;
}

int OpenLockFile(const std::string& path, bool shared) {
    const mode_t mode = shared ? 0666 : 0644;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
        struct stat made {};
        // The umask takes the others' write bit away from a shared file: given back.
        if (shared && ::fstat(fd, &made) == 0 && made.st_uid == ::geteuid() && (made.st_mode & 0777) != mode)
            ::fchmod(fd, mode);
        return fd;
    }
    // Another user's lock file (in a shared folder) is locked through a descriptor
    // for reading just as well.
    if (errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

// The lock file still stands at path (a holder letting go removes it while it holds
// it: a lock taken on the removed file guards nothing).
bool StillInPlace(int fd, const std::string& path) {
    struct stat held {}, current {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &current) == 0 && held.st_dev == current.st_dev &&
           held.st_ino == current.st_ino;
}

void WriteOwnNumber(int fd) {
    const std::string number = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0) return;  // opened for reading only: the table of locks names this process
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, number.data(), number.size(), 0);
}

}  // namespace

std::string ProgramOfProcess(pid_t process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

std::string ProcessName::Text() const {
    std::string text = "process " + std::to_string(pid);
    if (!program.empty()) text += " (" + program + ")";
    return text;
}

ProcessName InstanceLock::HolderOf(const std::string& path) {
    pid_t holder = AdvisoryLockHolder(path);
    if (holder == 0) holder = NumberIn(path);
    return holder != 0 ? ProcessName{holder, ProgramOfProcess(holder)} : ProcessName{};
}

bool InstanceLock::Take(const std::string& path, bool shared) {
    Release();
    holder_ = {};
    for (;;) {
        const int fd = OpenLockFile(path, shared);
        if (fd < 0) return true;  // nowhere to keep a lock: nothing is held, nothing refused
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR) continue;
            if (error != EWOULDBLOCK) return true;  // a file system without locks
            holder_ = HolderOf(path);
            return false;
        }
        if (!StillInPlace(fd, path)) {
            ::close(fd);
            continue;
        }
        WriteOwnNumber(fd);
        fd_ = fd;
        path_ = path;
        return true;
    }
}

void InstanceLock::Release() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());  // while held: a copy starting meanwhile finds it gone and makes it anew
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

}  // namespace kernel
