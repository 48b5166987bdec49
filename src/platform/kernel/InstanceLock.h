#pragma once
// The lock a running program holds on something only one copy may use at a time (a
// working folder, a bench card, the program itself): an advisory lock (flock) on a
// lock file, held for as long as the object lives. The system drops the lock when its
// process ends in any way (killed as well), so a copy that died never stops the next
// one: its lock file is simply taken over.
//
// The holder writes its process number into the lock file, so that a copy that is
// refused can name the one that holds it; where the file does not say (written by no
// living process, or not yet), the system's table of locks is asked.
#include <sys/types.h>

#include <string>

namespace kernel {

// A running process as a user knows it: its number and the name of its program.
struct ProcessName {
    pid_t pid = 0;
    std::string program;  // "" when it cannot be read
    // "process 1234 (dyno)", or "process 1234" without a program name.
    std::string Text() const;
};

// The program of a running process, "" when it cannot be read.
std::string ProgramOfProcess(pid_t process);

class InstanceLock {
public:
    InstanceLock() = default;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock() { Release(); }

    // Takes the lock of the lock file `path` (made when missing, mode 0644, or 0666
    // with `shared` so that other users' copies can write their number as well). False
    // only when another process holds it (Holder() names it); a lock file that cannot
    // be made or opened (a folder that is missing or read-only) takes nothing and is
    // no error: Held() tells.
    bool Take(const std::string& path, bool shared = false);
    // Lets the lock go; the lock file goes with it.
    void Release();
    bool Held() const { return fd_ >= 0; }
    // The process whose lock refused the last Take (pid 0 after one that succeeded,
    // or when the holder cannot be found).
    const ProcessName& Holder() const { return holder_; }

    // The process that holds the lock file `path`, pid 0 when none does.
    static ProcessName HolderOf(const std::string& path);

private:
    int fd_ = -1;
    std::string path_;
    ProcessName holder_;
};

}  // namespace kernel
