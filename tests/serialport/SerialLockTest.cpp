// The serial devices' lock files: their names, the text they hold, a lock of a running
// process that refuses the device, a stale one that is taken over, and folders that
// claim nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/SerialLock.h"
#include "support/EndedProcess.h"

namespace {

namespace fs = std::filesystem;
using kernel::SerialLockFile;

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string LockText(long pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10ld\n", pid);
    return text;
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
        EXPECT_EQ(Contents(file), LockText(getpid()));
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
        EXPECT_EQ(Contents(file), c.refused ? c.contents : LockText(getpid()));
        lock.Release();
        EXPECT_EQ(fs::exists(file), c.refused) << "a lock taken over is removed when released";
    }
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
