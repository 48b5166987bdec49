// A bench that stops answering ends the program's wait with a clear error after a
// bounded time, instead of holding it for ever.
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
