// Real port I/O with the permission call and the port instructions replaced, so that
// the refusal and the routing can be checked without root and without touching ports.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <tuple>
#include <vector>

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
    void SetUp() override { host = Host{}; }
};

TEST_F(LinuxPortBackendTest, ARefusedPermissionSaysWhatIsNeeded) {
    host.refuseFrom = 0x1F0;
    try {
        ports::LinuxPortBackend backend(kBench, kFake);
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

TEST_F(LinuxPortBackendTest, AProcessorWithoutPortInstructionsIsNamed) {
    host.refuseFrom = 0;
    host.refusal = ENOSYS;
    try {
        ports::LinuxPortBackend backend(kBench, kFake);
        FAIL();
    } catch (const EPortAccess& refused) {
        EXPECT_NE(std::string(refused.Message.c_str()).find("no I/O port instructions"),
                  std::string::npos);
    }
}

TEST_F(LinuxPortBackendTest, GrantedPortsReachTheInstructionsAndOthersAreRefused) {
    {
        ports::LinuxPortBackend backend(kBench, kFake);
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
    EXPECT_THROW(ports::LinuxPortBackend({{0xFFF8, 16}}, kFake), EPortAccess);
    EXPECT_THROW(ports::LinuxPortBackend({{0x1B0, 0}}, kFake), EPortAccess);
    EXPECT_TRUE(host.permissionCalls.empty());
}

}  // namespace
}  // namespace portstest
