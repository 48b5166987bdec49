// Real port I/O with the permission call and the port instructions replaced, so that
// the refusal and the routing can be checked without root and without touching ports;
// the claims on the card are made in a folder of the test's own.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ports/LinuxPortBackend.h"

namespace portstest {
namespace {

struct Host {
    std::vector<std::tuple<unsigned long, unsigned long, int>> permissionCalls;
    int refuseFrom = 0x10000;  // first port refused
    int refusal = EPERM;
    std::vector<std::pair<std::uint16_t, int>> instructions;  // port, value (-1 for a read)
};

Host host;

int FakeIoperm(unsigned long from, unsigned long count, int turnOn) {
    host.permissionCalls.emplace_back(from, count, turnOn);
    if (turnOn && static_cast<int>(from) >= host.refuseFrom) {
        errno = host.refusal;
        return -1;
    }
    return 0;
}

std::uint8_t FakeInb(std::uint16_t port) {
    host.instructions.emplace_back(port, -1);
    return 0x7E;
}

void FakeOutb(std::uint16_t port, std::uint8_t value) { host.instructions.emplace_back(port, value); }

const ports::PortInstructions kFake{FakeIoperm, FakeInb, FakeOutb};
const std::vector<ports::PortRange> kBench = {{0x1B0, 12}, {0x1F0, 12}, {0x280, 0x40}};

class LinuxPortBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = Host{};
        claims_ = std::filesystem::temp_directory_path() / ("port-claims-" + std::to_string(::getpid()));
        std::filesystem::create_directories(claims_);
    }
    void TearDown() override { std::filesystem::remove_all(claims_); }

    std::string Claims() const { return claims_.string(); }

    std::filesystem::path claims_;
};

TEST_F(LinuxPortBackendTest, ARefusedPermissionSaysWhatIsNeeded) {
    host.refuseFrom = 0x1F0;
    try {
        ports::LinuxPortBackend backend(kBench, kFake, Claims());
        FAIL() << "the backend started without permission";
    } catch (const EPortAccess& refused) {
        std::string message = refused.Message.c_str();
        for (const char* part : {"0x1F0-0x1FB", "Operation not permitted", "root",
                                 "CAP_SYS_RAWIO", "DYNO_PORTS"})
            EXPECT_NE(message.find(part), std::string::npos) << part << " in: " << message;
    }
    // The range granted before the refusal is given back.
    ASSERT_EQ(host.permissionCalls.size(), 3u);
    EXPECT_EQ(host.permissionCalls[2], std::make_tuple(0x1B0ul, 12ul, 0));
    EXPECT_TRUE(host.instructions.empty());
}

// Each refusal names its real cause: a kernel without port access on a processor with
// port instructions is not a processor without them.
TEST(LinuxPortRefusal, NamesTheCauseAndWhatIsNeeded) {
    const struct {
        int error;
        bool portInstructions;
        const char* said;
        const char* notSaid;
    } cases[] = {
        {ENOSYS, true, "The running kernel offers no port access", "no I/O port instructions"},
        {ENOSYS, false, "This processor has no I/O port instructions", "kernel"},
        {EPERM, true, "needs root or the CAP_SYS_RAWIO capability", "kernel"},
        {EACCES, true, "needs root or the CAP_SYS_RAWIO capability", "kernel"},
    };
    for (const auto& c : cases) {
        const std::string message = ports::LinuxPortBackend::RefusalMessage({0x1B0, 12}, c.error, c.portInstructions);
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
        EXPECT_EQ(message.find(c.notSaid), std::string::npos) << message;
        EXPECT_NE(message.find("0x1B0-0x1BB"), std::string::npos) << message;
        EXPECT_NE(message.find("Unset DYNO_PORTS"), std::string::npos) << message;
    }
}

// The card driven by another process: refused, naming that process, before any
// permission is asked; once that process is killed, the card is free again.
TEST_F(LinuxPortBackendTest, ACardAnotherProcessDrivesIsRefusedUntilThatProcessIsGone) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(ready[0]);
        char started = 'y';
        try {
            ports::LinuxPortBackend backend(kBench, kFake, Claims());
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &started, 1);
            for (;;) ::pause();
        } catch (...) {
            started = 'n';
            [[maybe_unused]] const ssize_t told = ::write(ready[1], &started, 1);
            ::_exit(1);
        }
    }
    ::close(ready[1]);
    char started = 'n';
    ASSERT_EQ(::read(ready[0], &started, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(started, 'y');

    try {
        ports::LinuxPortBackend second(kBench, kFake, Claims());
        ADD_FAILURE() << "two programs drive one card";
    } catch (const EPortInUse& refused) {
        EXPECT_EQ(refused.Holder(), other);
        const std::string message = refused.Message.c_str();
        EXPECT_NE(message.find("0x1B0-0x1BB"), std::string::npos) << message;
        EXPECT_NE(message.find("process " + std::to_string(other)), std::string::npos) << message;
    }
    EXPECT_TRUE(host.permissionCalls.empty()) << "nothing was asked of the system";

    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    EXPECT_NO_THROW(ports::LinuxPortBackend(kBench, kFake, Claims()));
}

TEST_F(LinuxPortBackendTest, GrantedPortsReachTheInstructionsAndOthersAreRefused) {
    {
        ports::LinuxPortBackend backend(kBench, kFake, Claims());
        EXPECT_EQ(backend.In(0x1B0), 0x7E);
        backend.Out(0x2BF, 0x12);
        EXPECT_THROW(backend.In(0x1BC), EPortAccess);
        EXPECT_THROW(backend.Out(0x2C0, 1), EPortAccess);
        std::vector<std::pair<std::uint16_t, int>> expected = {{0x1B0, -1}, {0x2BF, 0x12}};
        EXPECT_EQ(host.instructions, expected);
        EXPECT_EQ(backend.Description(), "Linux port I/O");
    }
    // Asked for three ranges, gave all three back.
    ASSERT_EQ(host.permissionCalls.size(), 6u);
    EXPECT_EQ(host.permissionCalls[5], std::make_tuple(0x280ul, 0x40ul, 0));
}

TEST_F(LinuxPortBackendTest, ARangeBeyondThePortSpaceIsRefused) {
    EXPECT_THROW(ports::LinuxPortBackend({{0xFFF8, 16}}, kFake, Claims()), EPortAccess);
    EXPECT_THROW(ports::LinuxPortBackend({{0x1B0, 0}}, kFake, Claims()), EPortAccess);
    EXPECT_TRUE(host.permissionCalls.empty());
}

}  // namespace
}  // namespace portstest
