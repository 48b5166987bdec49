// A bench that stops answering ends the program's wait with a clear error after a
// bounded time, instead of holding it for ever; an operator who stands still on the
// roller is waited for as long as he takes.
#include <algorithm>
#include <functional>
#include <string>

#include "BenchFixture.h"
#include "BenchProgram.h"
#include "platform/kernel/HardwareWait.h"

namespace benchtest {
namespace {

std::string StallMessage(const std::function<void()>& wait) { return MessageOf<EBenchStalled>(wait); }

TEST_F(SimBenchTest, AStoppedRollerEndsACounterWaitWithAClearError) {
    auto& bench = Connect("roller 60\nwait 2\nroller stop\nstop");
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.InitCounterChips();
    ports.RearmCounters();
    int passes = 0;
    std::string message = StallMessage([&] {
        for (;;) {
            ports.ReadCounter32();
            ports.ReadCounter32B();
            ++passes;
        }
    });
    EXPECT_GT(passes, 10);
    EXPECT_NE(message.find("no roller pulses"), std::string::npos) << message;
    EXPECT_EQ(message.find("no ignition pulses"), std::string::npos) << "the engine still idles";
    EXPECT_NE(message.find("10.0 s"), std::string::npos) << message;
    EXPECT_LT(bench.NowNs(), 13'000'000'000) << "ended within the stall limit";
    EXPECT_NE(bench.GetOperator().Where().find("line 2 ('wait 2')"), std::string::npos)
        << "a stall starts the script again: " << bench.GetOperator().Where();
}

// The rider stops on the roller for a minute and a half, then presses the remote at
// standstill and drives off: the pass under way ends on the press (its period is the
// standstill so far), the re-arm of the next phase takes the press, and the next pass
// waits for the roller to turn again.
TEST_F(SimBenchTest, AStandingRollerWaitsForTheOperatorWhoEndsThePassWithTheRemote) {
    auto& bench = Connect("roller 40\nwait 1\nroller stop\nwait 90\npress remote\nwait 3\nroller 60\nstop");
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.InitCounterChips();
    ports.RearmCounters();
    std::uint32_t a = 0, b = 0;
    int passes = 0;
    do {
        a = ports.ReadCounter32();
        b = ports.ReadCounter32B();
        ++passes;
    } while (!ports.RemotePressed());
    EXPECT_GT(passes, 3);
    EXPECT_GT(bench.NowNs(), 91'000'000'000) << "the press came after the standstill";
    EXPECT_LT(bench.NowNs(), 94'000'000'000);
    EXPECT_GT(std::max(a, b), 2'000'000u) << "a period of the standstill, at least a second long";
    ports.RearmCounters();
    EXPECT_FALSE(ports.RemotePressed()) << "the re-arm was the program's reaction: the press is over";
    ports.ReadCounter32();
    ports.ReadCounter32B();
    EXPECT_GT(bench.NowNs(), 94'000'000'000) << "the pass waited for the roller to turn";
    ports.ReadCounter32();
    EXPECT_NEAR(kSpeedNumerator / ports.ReadCounter32B(), 60.0, 0.5);
}

TEST_F(SimBenchTest, AMissingIgnitionEndsTheRevCounterWait) {
    Connect("ignition off\nstop", "stall_timeout_s = 3");
    ProgramPorts ports(AccessPath::DriverToolkit);
    std::string message = StallMessage([&] { ports.ReadIgnitionPeriod(); });
    EXPECT_NE(message.find("no ignition pulses"), std::string::npos) << message;
    EXPECT_NE(message.find("3.0 s"), std::string::npos) << message;
}

TEST_F(SimBenchTest, AnOperatorWithNothingLeftToDoEndsTheWaitForTheRemote) {
    auto& bench = Connect("cruise 40\nstop");
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.RearmCounters();
    std::string message = StallMessage([&] {
        while (!ports.RemotePressed()) {
            ports.ReadCounter32();
            ports.ReadCounter32B();
        }
    });
    EXPECT_NE(message.find("nothing more to do"), std::string::npos) << message;
    EXPECT_GT(bench.NowNs(), 60'000'000'000);
    EXPECT_LT(bench.NowNs(), 62'000'000'000);
}

TEST_F(SimBenchTest, AScriptWaitThatIsNeverReachedNamesItsLine) {
    Connect("throttle 20\nwait speed >= 250 timeout 5\npress remote");
    ProgramPorts ports(AccessPath::VirtualDevice);
    std::string message = StallMessage([&] {
        ports.RearmCounters();
        while (!ports.RemotePressed()) {
            ports.ReadCounter32();
            ports.ReadCounter32B();
        }
    });
    EXPECT_NE(message.find("line 2 ('wait speed >= 250 timeout 5')"), std::string::npos) << message;
    EXPECT_NE(message.find("not reached within 5.0 s"), std::string::npos) << message;
    // The script starts again: the bench answers the next test instead of failing at once.
    ports.RearmCounters();
    ports.ReadCounter32();
    EXPECT_GT(kSpeedNumerator / ports.ReadCounter32B(), 10.0);
}

TEST_F(SimBenchTest, TheProgramsBoundedWaitRunsInBenchTime) {
    auto& bench = Connect("roller stop\nstop");
    ProgramPorts ports(AccessPath::VirtualDevice);
    kernel::HardwareWait wait("roller pulses", 3'000'000'000);
    std::string message = StallMessage([&] {
        while ((ports.Status() & 0x04) == 0) wait.Poll();
    });
    // The engine idles, so the ignition keeps the status port alive; the wait checks
    // its clock every 64 polls and ends a little after its limit.
    EXPECT_NE(message.find("no roller pulses for 3."), std::string::npos) << message;
    EXPECT_LT(bench.NowNs(), 4'000'000'000);
}

}  // namespace
}  // namespace benchtest
