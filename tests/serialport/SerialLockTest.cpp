// The serial devices' lock files: their names, the text they hold, a lock of a running
// process that refuses the device, a stale one that is taken over, and folders that
// claim nothing.
#include <gtest/gtest.h>
#include <linux/sched.h>
#include <sched.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "LockFileText.h"
#include "platform/kernel/SerialLock.h"
#include "support/EndedProcess.h"

namespace {

namespace fs = std::filesystem;
using kernel::SerialLockFile;

std::string BinaryNumber(std::int32_t pid) {
    std::string bytes(sizeof pid, '\0');
    std::memcpy(bytes.data(), &pid, sizeof pid);
    return bytes;
}

// Runs `body` as the first process of a new process-number namespace, where the
// numbers its processes get are chosen (NumberedProcess) rather than whatever the
// system hands out; what body returns comes back. Nothing where the system allows no
// such namespace (an ordinary user).
std::optional<std::string> InOwnProcessNumbers(const std::function<std::string()>& body) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        if (unshare(CLONE_NEWPID) != 0) _exit(77);
        const pid_t first = fork();  // number 1 of the namespace
        if (first == 0) {
            const std::string result = body();
            _exit(write(out[1], result.data(), result.size()) == static_cast<ssize_t>(result.size()) ? 0 : 1);
        }
        int status = 0;
        _exit(first > 0 && waitpid(first, &status, 0) == first && WIFEXITED(status) ? WEXITSTATUS(status) : 1);
    }
    close(out[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 77)
        return std::nullopt;
    return result;
}

// A process of exactly that number, made by the system call itself (clone3 with the
// number asked for), so that neither the C library nor a sanitizer runs in it or
// starts a thread that could take the number first; -1 where the system cannot.
pid_t CloneWithNumber(pid_t number, bool ended) {
    clone_args args{};
    args.exit_signal = SIGCHLD;
    args.set_tid = reinterpret_cast<std::uint64_t>(&number);
    args.set_tid_size = 1;
    const long child = syscall(SYS_clone3, &args, sizeof args);
    if (child == 0) {
        if (!ended) syscall(SYS_pause);
        syscall(SYS_exit_group, 0);
    }
    if (child > 0 && ended) waitpid(static_cast<pid_t>(child), nullptr, 0);
    return static_cast<pid_t>(child);
}

// In a namespace of its own: a process that gets `number` and waits to be ended (with
// the namespace), or with `ended` one that has ended; 0 when the number could not be
// chosen. Without clone3 the namespace's last number is set before a fork; a thread
// started meanwhile (a sanitizer's) may take the number: then again.
pid_t NumberedProcess(pid_t number, bool ended) {
    if (const pid_t cloned = CloneWithNumber(number, ended); cloned != -1) return cloned == number ? cloned : 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!(std::ofstream("/proc/sys/kernel/ns_last_pid") << number - 1)) return 0;
        const pid_t child = fork();
        if (child == 0) {
            if (!ended) pause();
            _exit(0);
        }
        if (child < 0) return 0;
        if (ended || child != number) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        if (child == number) return child;
    }
    return 0;
}

class SerialLock : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/serial-lock-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST(SerialLockName, IsTheDevicePathBelowDev) {
    EXPECT_EQ(SerialLockFile::FileName("/dev/ttyS0"), "LCK..ttyS0");
    EXPECT_EQ(SerialLockFile::FileName("/dev/pts/3"), "LCK..pts_3");
    EXPECT_EQ(SerialLockFile::FileName("/tmp/line"), "LCK..tmp_line");
}

TEST_F(SerialLock, ClaimsTheDeviceWithItsProcessNumberUntilReleased) {
    const fs::path file = folder / "LCK..ttyS0";
    {
        SerialLockFile lock;
        ASSERT_TRUE(lock.Take("/dev/ttyS0", {(folder / "missing").string(), folder.string()}));
        EXPECT_EQ(lock.Path(), file.string());
        EXPECT_EQ(FileText(file), LockText(getpid()));
        SerialLockFile second;
        EXPECT_FALSE(second.Take("/dev/ttyS0", {folder.string()})) << "held by this very process";
        EXPECT_TRUE(second.Path().empty());
    }
    EXPECT_FALSE(fs::exists(file)) << "released with the object";
}

TEST_F(SerialLock, AnotherHoldersLockRefusesOnlyWhileItRuns) {
    struct Case {
        const char* what;
        std::string contents;
        bool refused;
    };
    const int parent = static_cast<int>(getppid());
    std::string binaryParent(sizeof parent, '\0');
    std::memcpy(binaryParent.data(), &parent, sizeof parent);
    const Case cases[] = {
        {"a running process", LockText(parent), true},
        {"a running process, written as a binary number", binaryParent, true},
        {"a process that has ended", LockText(EndedProcess()), false},
        {"no process number", "garbage\n", false},
        {"an empty file", "", false},
    };
    const fs::path file = folder / "LCK..ttyUSB0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary) << c.contents;
        SerialLockFile lock;
        EXPECT_EQ(lock.Take("/dev/ttyUSB0", {folder.string()}), !c.refused);
        EXPECT_EQ(FileText(file), c.refused ? c.contents : LockText(getpid()));
        lock.Release();
        EXPECT_EQ(fs::exists(file), c.refused) << "a lock taken over is removed when released";
    }
}

// The lock files other programs write hold a number as ten digits of text, as fewer
// (four bytes: "2016", "301\n") or as a four-byte binary number. A holder that runs
// keeps the device in every form; one that has ended loses it in every form.
TEST_F(SerialLock, EveryFormOfAHoldersNumberIsRead) {
    constexpr pid_t kHolder = 2016, kShortHolder = 301, kEnded = 1999, kShortEnded = 777;
    struct Case {
        const char* what;
        std::string contents;
        pid_t refusedBy;  // 0: taken over
    };
    const Case cases[] = {
        {"ten digits of text, running", LockText(kHolder), kHolder},
        {"four digits of text, running", "2016", kHolder},
        {"three digits and a line end, running", "301\n", kShortHolder},
        {"a binary number, running", BinaryNumber(kHolder), kHolder},
        {"ten digits of text, ended", LockText(kEnded), 0},
        {"four digits of text, ended", "1999", 0},
        {"three digits and a line end, ended", "777\n", 0},
        {"a binary number, ended", BinaryNumber(kEnded), 0},
    };
    const fs::path file = folder / "LCK..ttyACM0";
    const auto outcomes = InOwnProcessNumbers([&] {
        if (NumberedProcess(kHolder, false) == 0 || NumberedProcess(kShortHolder, false) == 0 ||
            NumberedProcess(kEnded, true) == 0 || NumberedProcess(kShortEnded, true) == 0)
            return std::string("no chosen process numbers");
        std::string lines;
        for (const Case& c : cases) {
            std::ofstream(file, std::ios::binary) << c.contents;
            SerialLockFile lock;
            const bool taken = lock.Take("/dev/ttyACM0", {folder.string()});
            const std::string now = FileText(file);
            if (taken) lines += now == LockText(getpid()) ? "taken over" : "taken over, not written";
            else lines += "refused by " + std::to_string(lock.Holder()) + (now == c.contents ? "" : ", changed");
            lines += "\n";
            lock.Release();
            fs::remove(file);
        }
        return lines;
    });
    if (!outcomes) GTEST_SKIP() << "needs a process-number namespace of its own (root)";
    std::istringstream lines(*outcomes);
    for (const Case& c : cases) {
        std::string outcome;
        std::getline(lines, outcome);
        EXPECT_EQ(outcome, c.refusedBy != 0 ? "refused by " + std::to_string(c.refusedBy) : "taken over") << c.what;
    }
}

// The lock is the device's, whichever path leads to it: a link to a device (udev's
// /dev/serial/by-id/... names) is refused by the device's lock.
TEST_F(SerialLock, ALinkToTheDeviceTakesTheDevicesLock) {
    const fs::path device = folder / "ttyUSB7";
    std::ofstream(device) << "";
    fs::create_symlink(device, folder / "usb-Vendor_Adapter-if00");
    const fs::path locks = folder / "locks";
    fs::create_directory(locks);
    EXPECT_EQ(SerialLockFile::FileName((folder / "usb-Vendor_Adapter-if00").string()),
              SerialLockFile::FileName(device.string()));

    SerialLockFile throughLink;
    ASSERT_TRUE(throughLink.Take((folder / "usb-Vendor_Adapter-if00").string(), {locks.string()}));
    SerialLockFile throughDevice;
    EXPECT_FALSE(throughDevice.Take(device.string(), {locks.string()}));
    EXPECT_EQ(throughDevice.Holder(), getpid());
    EXPECT_EQ(SerialLockFile::HolderOf(device.string(), {locks.string()}), getpid());
    throughLink.Release();
    EXPECT_TRUE(throughDevice.Take(device.string(), {locks.string()}));
    EXPECT_EQ(throughDevice.Holder(), 0);
}

TEST_F(SerialLock, FoldersThatCannotHoldLocksClaimNothing) {
    SerialLockFile lock;
    EXPECT_TRUE(lock.Take("/dev/ttyS1", {(folder / "missing").string()}));
    EXPECT_TRUE(lock.Path().empty());

    // A folder this program may read but not write to (as an ordinary user).
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        SerialLockFile unwritable;
        _exit(unwritable.Take("/dev/ttyS1", {folder.string()}) && unwritable.Path().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
