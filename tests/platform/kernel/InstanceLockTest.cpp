// The lock a running copy holds, between two real processes: a second process is
// refused and told which process holds the lock; a holder killed outright (SIGKILL,
// no clean-up) leaves a lock file behind that the next one takes over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/kernel/InstanceLock.h"

namespace {

namespace fs = std::filesystem;

// Another process that takes the lock of `path` and holds it until it is killed.
class HoldingProcess {
public:
    explicit HoldingProcess(const std::string& path) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            kernel::InstanceLock lock;
            const char taken = lock.Take(path) && lock.Held() ? 'y' : 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &taken, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char taken = 'n';
        held_ = ::read(ready[0], &taken, 1) == 1 && taken == 'y';
        ::close(ready[0]);
    }
    ~HoldingProcess() { Kill(); }
    HoldingProcess(const HoldingProcess&) = delete;
    HoldingProcess& operator=(const HoldingProcess&) = delete;

    pid_t Pid() const { return pid_; }
    bool Held() const { return held_; }
    // Ends the process as a crash would: no destructor, no release.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
    bool held_ = false;
};

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("instance-lock-" + std::to_string(::getpid()) + "-w\xC3\xB6rk");
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string LockPath() const { return (folder_ / ".running.lock").string(); }

    fs::path folder_;
};

TEST_F(InstanceLockTest, AnotherProcessIsRefusedAndNamedUntilItIsKilled) {
    HoldingProcess first(LockPath());
    ASSERT_TRUE(first.Held());

    kernel::InstanceLock second;
    EXPECT_FALSE(second.Take(LockPath()));
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.Holder().pid, first.Pid());
    std::string program;
    std::getline(std::ifstream("/proc/self/comm"), program);
    EXPECT_EQ(second.Holder().program, program) << "the forked holder runs this test program";
    EXPECT_EQ(second.Holder().Text(), "process " + std::to_string(first.Pid()) + " (" + program + ")");
    EXPECT_EQ(kernel::InstanceLock::HolderOf(LockPath()).pid, first.Pid());

    first.Kill();
    ASSERT_TRUE(fs::exists(LockPath())) << "a killed holder leaves its lock file";
    EXPECT_TRUE(second.Take(LockPath())) << "and the next copy takes it over";
    EXPECT_TRUE(second.Held());
    EXPECT_EQ(kernel::InstanceLock::HolderOf(LockPath()).pid, ::getpid());

    second.Release();
    EXPECT_FALSE(fs::exists(LockPath())) << "a lock let go takes its file with it";
    EXPECT_EQ(kernel::InstanceLock::HolderOf(LockPath()).pid, 0);
}

// Two holders in one process (two copies of a component) are kept apart as well.
TEST_F(InstanceLockTest, ASecondLockInTheSameProcessIsRefused) {
    kernel::InstanceLock first, second;
    ASSERT_TRUE(first.Take(LockPath()));
    EXPECT_FALSE(second.Take(LockPath()));
    EXPECT_EQ(second.Holder().pid, ::getpid());
    first.Release();
    EXPECT_TRUE(second.Take(LockPath()));
}

// Where no lock file can be made, nothing is held and nothing refused: the copy runs.
TEST_F(InstanceLockTest, AFolderWithoutRoomForALockRefusesNobody) {
    kernel::InstanceLock lock;
    EXPECT_TRUE(lock.Take((folder_ / "missing" / ".running.lock").string()));
    EXPECT_FALSE(lock.Held());
}

}  // namespace
