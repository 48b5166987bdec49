// The port over a pseudo-terminal: open and configure, transfers both ways, time-outs,
// and a device that is not there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LockFileText.h"
#include "PtyPair.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/SerialLock.h"
#include "serialport/SerialPort.h"

namespace {

namespace fs = std::filesystem;

class SerialPortPty : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.Ok()); }
    PtyPair pty;
    TSerialPort port{nullptr};
};

// A pseudo-terminal keeps every line setting but two: it always reports eight data
// bits without parity generation, so those two are checked on the terminal settings
// the port hands the device.
TEST(SerialTermios, DataBitsAndParityBecomeTerminalFlags) {
    struct Case {
        BYTE size, parity;
        tcflag_t expected;
    };
    const Case cases[] = {
        {5, 0, CS5}, {6, 1, CS6 | PARENB | PARODD}, {7, 2, CS7 | PARENB},
        {8, 3, CS8 | PARENB | PARODD | CMSPAR}, {8, 4, CS8 | PARENB | CMSPAR},
    };
    for (const Case& c : cases) {
        termios tio{};
        tio.c_cflag = PARENB | PARODD | CMSPAR | CSIZE;
        kernel::SerialControlBlock block;
        block.ByteSize = c.size;
        block.Parity = c.parity;
        EXPECT_TRUE(kernel::FillTermios(block, tio));
        EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR), c.expected) << int(c.size);
    }
    kernel::SerialControlBlock block;
    block.BaudRate = 10400;
    termios tio{};
    EXPECT_FALSE(kernel::FillTermios(block, tio));
}

TEST_F(SerialPortPty, OpenAppliesTheLineSettingsToTheDevice) {
    struct Case {
        TBaudRate baud;
        TParity parity;
        TStopBits stop;
        TRTSControl rts;
        TXOnXOffControl xon;
        speed_t speed;
        tcflag_t cflagSet, cflagClear, iflagSet, iflagClear;
    };
    const Case cases[] = {
        {br57600, paNone, sb1, rcDisable, xcDisable, B57600, 0, PARODD | CMSPAR | CSTOPB | CRTSCTS, 0,
         IXON | IXOFF},
        {br9600, paEven, sb2, rcHandshake, xcInput, B9600, CSTOPB | CRTSCTS, PARODD | CMSPAR, IXOFF, IXON},
        {br115200, paMark, sb1, rcEnable, xcOutput, B115200, PARODD | CMSPAR, CRTSCTS | CSTOPB, IXON, IXOFF},
        {br1200, paOdd, sb1, rcToggle, xcInputOutput, B1200, PARODD, CMSPAR | CSTOPB, IXON | IXOFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baud);
        TSerialPort port(nullptr);
        port.SetDeviceName(pty.Path().c_str());
        port.SetBaudRate(c.baud);
        port.SetDataBits(db8);
        port.SetParity(c.parity);
        port.SetStopBits(c.stop);
        port.FlowControl()->SetRTS(c.rts);
        port.FlowControl()->SetXOnXOff(c.xon);
        port.Characters()->SetXOn('A');
        port.SetActive(true);
        ASSERT_TRUE(port.Active());
        termios tio = pty.TerminalSettings();
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & c.cflagSet, c.cflagSet);
        EXPECT_EQ(tio.c_cflag & c.cflagClear, 0u);
        EXPECT_EQ(tio.c_iflag & c.iflagSet, c.iflagSet);
        EXPECT_EQ(tio.c_iflag & c.iflagClear, 0u);
        EXPECT_EQ(tio.c_cc[VSTART], 'A');
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);  // raw bytes
    }
}

TEST_F(SerialPortPty, SettingsChangedWhileOpenReachTheDeviceAtOnce) {
    port.SetDeviceName(pty.Path().c_str());
    port.SetBaudRate(br57600);
    port.SetActive(true);
    port.SetParity(paOdd);
    port.SetBaudRate(br14400);  // no termios speed code
    port.SetOptions(TOptions{opCheckParity});
    termios tio = pty.TerminalSettings();
    EXPECT_TRUE(tio.c_cflag & PARODD);
    EXPECT_TRUE(tio.c_iflag & INPCK);
    // The rate itself comes back through the device's block.
    struct Probe : kernel::SerialLine {
        static kernel::SerialControlBlock Read(const std::string& path) {
            kernel::SerialControlBlock block;
            auto line = Open(path);
            if (line) line->GetState(block);
            return block;
        }
    };
    port.SetActive(false);
    EXPECT_EQ(Probe::Read(pty.Path()).BaudRate, 14400u);
    // Settings the device refuses raise and name the platform's reason.
    port.SetActive(true);
    try {
        port.SetDataBits(db4);
        FAIL();
    } catch (const EComError& e) {
        EXPECT_EQ(e.ErrorCode, int(ERROR_INVALID_PARAMETER));
    }
}

TEST_F(SerialPortPty, BytesTravelBothWays) {
    port.SetDeviceName(pty.Path().c_str());
    port.SetActive(true);
    pty.Send("hello\xff\x01");
    for (int i = 0; i < 100 && port.InputCount() < 7; ++i) usleep(5000);
    EXPECT_EQ(port.ReadString(), AnsiString("hello\xff\x01", 7));
    port.WriteString("world");
    port.WriteWord(0x4241);
    port.WaitForWriteCompletion();
    EXPECT_EQ(pty.Receive(7), "worldAB");
    pty.Send(std::string("\x10\x20\x30\x40", 4));
    EXPECT_EQ(port.ReadDWord(), 0x40302010u);
    // Bytes of a write that did not wait are the port's own copy.
    {
        std::string temporary = "copy";
        port.Write(temporary.data(), 4, false);
        temporary = "XXXX";
    }
    port.WaitForWriteCompletion();
    EXPECT_EQ(pty.Receive(4), "copy");
}

TEST_F(SerialPortPty, ShortReadsEndInTimeout) {
    port.SetDeviceName(pty.Path().c_str());
    port.Timeouts()->SetReadConstant(100);
    port.SetActive(true);
    // Nothing arrives.
    char buffer[10];
    int64_t start = kernel::SerialLine::MonotonicMs();
    try {
        port.Read(buffer, 10, true);
        FAIL();
    } catch (const EComError& e) {
        EXPECT_STREQ(e.Message.c_str(), "Timeout");
        EXPECT_EQ(e.ErrorCode, 0);
    }
    EXPECT_GE(kernel::SerialLine::MonotonicMs() - start, 90);
    // Half a word that is there at once is no word either.
    pty.Send("A");
    usleep(20000);
    EXPECT_THROW(port.ReadWord(), EComError);
    // A read that did not wait ends in its completion wait.
    pty.Send("xy");
    usleep(20000);
    port.Read(buffer, 3, false);
    EXPECT_TRUE(port.ReadPending());
    EXPECT_THROW(port.WaitForReadCompletion(), EComError);
    // Every byte in time: no error, whatever the time-outs.
    port.Read(buffer, 2, false);
    pty.Send("pq");
    EXPECT_NO_THROW(port.WaitForReadCompletion());
    EXPECT_EQ(std::string(buffer, 2), "pq");
}

// A write the far end does not take ends by itself at its time-out; a close drops what
// a write under way has not sent.
TEST_F(SerialPortPty, AWriteInTheBackgroundEndsAtItsTimeout) {
    port.SetDeviceName(pty.Path().c_str());
    port.Timeouts()->SetWriteConstant(1000);
    port.SetActive(true);
    const std::string big(1 << 20, 'w');
    port.Write(big.data(), static_cast<int>(big.size()), false);
    EXPECT_TRUE(port.WritePending());
    for (int i = 0; i < 300 && port.WritePending(); ++i) usleep(10000);
    EXPECT_FALSE(port.WritePending());
    try {
        port.WaitForWriteCompletion();
        FAIL();
    } catch (const EComError& e) {
        EXPECT_STREQ(e.Message.c_str(), "Timeout");
    }
    port.Timeouts()->SetWriteConstant(0);
    port.Write(big.data(), static_cast<int>(big.size()), false);
    port.SetActive(false);
    EXPECT_FALSE(port.Active());
}

TEST_F(SerialPortPty, ReadOfNothingCallsOnlyItsEvents) {
    port.SetDeviceName(pty.Path().c_str());
    port.SetActive(true);
    std::vector<std::string> calls;
    port.BeforeRead = [&](TObject*, void*, int n, bool) { calls.push_back("before " + std::to_string(n)); };
    port.AfterRead = [&](TObject*, void*, int n, bool) { calls.push_back("after " + std::to_string(n)); };
    port.Read(nullptr, 0, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"before 0", "after 0"}));
    EXPECT_FALSE(port.ReadPending());
    EXPECT_THROW(port.Read(nullptr, -1, true), EComError);
}

TEST_F(SerialPortPty, NameAndThreadModeStayWhileOpen) {
    port.SetDeviceName(pty.Path().c_str());
    port.SetActive(true);
    try {
        port.SetDeviceName("COM1");
        FAIL();
    } catch (const EComError& e) {
        EXPECT_STREQ(e.Message.c_str(), "Can't perform this operation on an open port");
    }
    EXPECT_EQ(port.DeviceName(), AnsiString(pty.Path()));
    EXPECT_THROW(port.SetSynchronizeEvents(false), EComError);
    EXPECT_THROW(port.SetPriorityClass(pcHigh), EComError);
    EXPECT_EQ(port.GetModemStatus(), TModemStatus());  // a pseudo-terminal has no modem lines
    port.SetActive(false);
    EXPECT_FALSE(port.Active());
    port.SetDeviceName("COM1");
}

TEST_F(SerialPortPty, MissingOrBusyDevicesLeaveThePortClosed) {
    port.SetDeviceName("/dev/no-such-serial-device");
    try {
        port.SetActive(true);
        FAIL();
    } catch (const EComError& e) {
        EXPECT_EQ(e.ErrorCode, int(ERROR_FILE_NOT_FOUND));
        EXPECT_STREQ(e.Message.c_str(), "The system cannot find the file specified.");
    }
    EXPECT_FALSE(port.Active());
    // A file that is no terminal.
    port.SetDeviceName("/dev/null");
    EXPECT_THROW(port.Open(), EComError);
    EXPECT_FALSE(port.Active());
    // A "COMn" name reaches the device the environment names.
    setenv("DYNO_COM9", pty.Path().c_str(), 1);
    port.SetDeviceName("COM9");
    port.Open();
    EXPECT_TRUE(port.Active());
    // The device is not shared.
    TSerialPort second(nullptr);
    second.SetDeviceName("COM9");
    try {
        second.Open();
        FAIL();
    } catch (const EComError& e) {
        EXPECT_EQ(e.ErrorCode, int(ERROR_ACCESS_DENIED));
    }
    EXPECT_FALSE(second.Active());
    unsetenv("DYNO_COM9");
}

// Names that are no terminal device say so, naming the path.
TEST_F(SerialPortPty, APathThatIsNoTerminalIsNamedInTheError) {
    for (const char* path : {"/tmp", "/dev/null"}) {
        SCOPED_TRACE(path);
        port.SetDeviceName(path);
        try {
            port.Open();
            FAIL();
        } catch (const EComError& e) {
            EXPECT_EQ(e.Message, AnsiString("\"") + path + "\" is not a serial device");
        }
        EXPECT_FALSE(port.Active());
    }
}

// How another program's open of the device ends, run as an ordinary user that does
// not lock the device: 0 opened, 1 refused as busy, 2 otherwise.
int OpenAsAnotherProgram(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        _exit(fd >= 0 ? 0 : errno == EBUSY ? 1 : 2);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool InExclusiveMode(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);  // privileged: allowed
    int exclusive = 0;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    close(fd);
    return exclusive != 0;
}

// While the port holds the device, the terminal is in exclusive mode (an ordinary
// program's open is refused) and the system's lock file names this process; closed, the
// device is free again.
TEST_F(SerialPortPty, AnOpenPortHoldsTheDeviceExclusively) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to look at a held terminal and to become an ordinary user";
    ASSERT_EQ(chmod(pty.Path().c_str(), 0666), 0);
    const auto folders = kernel::SerialLockFile::SystemFolders();
    const fs::path lockFile = fs::path(folders.front()) / kernel::SerialLockFile::FileName(pty.Path());
    const bool systemLocks = fs::is_directory(folders.front());

    EXPECT_EQ(OpenAsAnotherProgram(pty.Path()), 0) << "before";
    port.SetDeviceName(pty.Path().c_str());
    port.Open();
    EXPECT_TRUE(InExclusiveMode(pty.Path()));
    EXPECT_EQ(OpenAsAnotherProgram(pty.Path()), 1) << "while the port holds it";
    if (systemLocks) {
        EXPECT_EQ(std::stoi(FileText(lockFile)), getpid());
    }
    port.Close();
    EXPECT_FALSE(InExclusiveMode(pty.Path()));
    EXPECT_EQ(OpenAsAnotherProgram(pty.Path()), 0) << "after";
    EXPECT_FALSE(fs::exists(lockFile));
}

// A device whose lock file a running program holds is refused.
TEST_F(SerialPortPty, ADeviceLockedByAnotherProgramIsRefused) {
    const auto folders = kernel::SerialLockFile::SystemFolders();
    if (!fs::is_directory(folders.front())) GTEST_SKIP() << "the system keeps no lock files";
    const fs::path lockFile = fs::path(folders.front()) / kernel::SerialLockFile::FileName(pty.Path());
    std::ofstream(lockFile) << "     " << getppid() << "\n";
    port.SetDeviceName(pty.Path().c_str());
    try {
        port.Open();
        FAIL();
    } catch (const EComError& e) {
        EXPECT_EQ(e.ErrorCode, int(ERROR_ACCESS_DENIED));
    }
    EXPECT_FALSE(port.Active());
    fs::remove(lockFile);
    port.Open();
    EXPECT_TRUE(port.Active());
}

TEST_F(SerialPortPty, AnActivePortStreamedInOpensAfterLoading) {
    TComponent owner(nullptr);
    owner.BeginLoading();
    auto* streamed = new TSerialPort(&owner);
    streamed->SetActive(true);
    streamed->SetDeviceName(pty.Path().c_str());  // set after Active, as a form may
    EXPECT_FALSE(streamed->Active());
    owner.EndLoading();
    EXPECT_TRUE(streamed->Active());
}

}  // namespace

namespace {

// A user without the right to raise priorities: a port asking for the idle class must
// not leave the process there once closed (here: after an open that failed).
TEST(SerialPortPriority, AFailedOpenLeavesTheProcessPriorityAsItWas) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become an ordinary user";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit none{0, 0};
        if (setrlimit(RLIMIT_NICE, &none) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        int before = getpriority(PRIO_PROCESS, 0);
        {
            TSerialPort port(nullptr);
            port.SetDeviceName("/dev/no-such-serial-device");
            port.SetPriorityClass(pcIdle);
            try {
                port.Open();
                _exit(3);
            } catch (const EComError&) {
            }
        }
        _exit(getpriority(PRIO_PROCESS, 0) == before ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
