// A device another program holds, by the system's lock file or by an advisory lock:
// the port is refused whether it names the device or a link to it (as udev's
// /dev/serial/by-id/... names are), and the refusal names the holder's process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "LockFileText.h"
#include "PtyPair.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/SerialLock.h"
#include "serialport/SerialPort.h"

namespace {

namespace fs = std::filesystem;

// Another process that runs until the test ends, holding the device's advisory lock
// when asked to.
class OtherProcess {
public:
    explicit OtherProcess(const std::string& lockedDevice = {}) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            if (!lockedDevice.empty()) {
                const int fd = open(lockedDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
                if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(1);
            }
            [[maybe_unused]] ssize_t n = write(ready[1], "", 1);
            for (;;) pause();
        }
        close(ready[1]);
        char byte = 1;
        if (pid_ < 0 || read(ready[0], &byte, 1) != 1) pid_ = -1;
        close(ready[0]);
    }
    ~OtherProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

class SerialPortHolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ok());
        char name[] = "/tmp/serial-holder-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        link = (folder / "usb-Vendor_Adapter_A1-if00-port0").string();
        fs::create_symlink(pty.Path(), link);
        // The lock file other programs write for the device: LCK.. and its name below /dev.
        const fs::path systemFolder = kernel::SerialLockFile::SystemFolders().front();
        if (fs::is_directory(systemFolder))
            deviceLock = systemFolder / ("LCK..pts_" + pty.Path().substr(pty.Path().rfind('/') + 1));
    }
    void TearDown() override {
        if (!deviceLock.empty()) fs::remove(deviceLock);
        fs::remove_all(folder);
    }
    // What opening `port` through `path` raised ("" when it opened).
    static std::string OpenRefusal(TSerialPort& port, const std::string& path) {
        port.SetDeviceName(path.c_str());
        try {
            port.Open();
        } catch (const EComError& e) {
            EXPECT_EQ(e.ErrorCode, int(ERROR_ACCESS_DENIED));
            return e.Message.c_str();
        }
        return {};
    }
    static std::string HeldBy(const std::string& path, pid_t pid) {
        return "Access is denied. \"" + path + "\" is in use by process " + std::to_string(pid) + " (";
    }
    PtyPair pty;
    fs::path folder;
    std::string link;
    fs::path deviceLock;
};

TEST_F(SerialPortHolder, AnotherProgramsHoldRefusesTheDeviceAndItsLinksNamingTheHolder) {
    struct Case {
        const char* what;
        bool throughLink;
        bool lockFile;  // else the advisory lock
    };
    const Case cases[] = {
        {"the device's lock file, opened by the device", false, true},
        {"the device's lock file, opened through a link", true, true},
        {"an advisory lock, opened by the device", false, false},
        {"an advisory lock, opened through a link", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.lockFile && deviceLock.empty()) continue;  // the system keeps no lock files
        OtherProcess holder(c.lockFile ? std::string() : pty.Path());
        ASSERT_GT(holder.Pid(), 0);
        if (c.lockFile) std::ofstream(deviceLock) << LockText(holder.Pid());
        const std::string path = c.throughLink ? link : pty.Path();
        TSerialPort port(nullptr);
        const std::string refusal = OpenRefusal(port, path);
        EXPECT_EQ(refusal.substr(0, HeldBy(path, holder.Pid()).size()), HeldBy(path, holder.Pid())) << refusal;
        EXPECT_TRUE(refusal.ends_with(").")) << refusal;
        EXPECT_FALSE(port.Active());
        if (c.lockFile) {
            EXPECT_EQ(FileText(deviceLock), LockText(holder.Pid())) << "another's lock is left alone";
        }
        if (!deviceLock.empty()) fs::remove(deviceLock);
    }
}

// Opened through a link the port takes the device's own lock, so a program that
// opens the device itself finds it held, and the other way round.
TEST_F(SerialPortHolder, APortOpenedThroughALinkHoldsTheDevicesLock) {
    if (deviceLock.empty()) GTEST_SKIP() << "the system keeps no lock files";
    for (const bool throughLink : {true, false}) {
        SCOPED_TRACE(throughLink ? "held through the link" : "held by the device");
        TSerialPort holding(nullptr);
        holding.SetDeviceName((throughLink ? link : pty.Path()).c_str());
        holding.Open();
        EXPECT_EQ(FileText(deviceLock), LockText(getpid()));
        kernel::SerialLockFile other;
        EXPECT_FALSE(other.Take(throughLink ? pty.Path() : link, kernel::SerialLockFile::SystemFolders()));
        EXPECT_EQ(other.Holder(), getpid());
        TSerialPort second(nullptr);
        const std::string path = throughLink ? pty.Path() : link;
        const std::string refusal = OpenRefusal(second, path);
        EXPECT_EQ(refusal.substr(0, HeldBy(path, getpid()).size()), HeldBy(path, getpid())) << refusal;
        holding.Close();
        EXPECT_FALSE(fs::exists(deviceLock));
    }
}

}  // namespace
