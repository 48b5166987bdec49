// Paced to the wall clock the bench only makes the program wait: the counters see
// bench time alone, so a paced run measures what a free one does, on any host. The
// counter reads never flush the screen; the loop's waits for the operator do.
#include <chrono>
#include <memory>
#include <thread>

#include "BenchFixture.h"
#include "BenchProgram.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/HardwareWait.h"

namespace benchtest {
namespace {

// A host that runs the program slower than bench time and now and then stalls: each
// look at its clock finds it 3 us on (a port access costs the bench 2 us), every
// 97th look after a 30 ms stall of the scheduler, every 5003rd after a pause of 1.5 s;
// its sleeps last 1.3 ms longer than asked.
class BumpyHost final : public sim::HostClock {
public:
    std::int64_t NowNs() override {
        ++looks;
        wall += 3'000;
        if (looks % 97 == 0) wall += 30'000'000;
        if (looks % 5003 == 0) wall += 1'500'000'000;
        return wall;
    }
    void SleepNs(std::int64_t nanoseconds) override {
        ++sleeps;
        wall += nanoseconds + 1'300'000;
    }
    std::int64_t wall = 0;
    std::uint64_t looks = 0;
    std::uint64_t sleeps = 0;
};

class PacingTest : public SimBenchTest {
protected:
    sim::SimulatedBench& ConnectPaced(const std::string& script, std::shared_ptr<sim::HostClock> host,
                                      const std::string& settings = "") {
        bench_ = std::make_shared<sim::SimulatedBench>(sim::ParseBenchConfig(settings, "test settings"),
                                                       sim::ParseOperatorScript(script, "test script"),
                                                       sim::Pacing::WallClock, std::move(host));
        sim::ConnectSimulatedBench(bench_);
        return *bench_;
    }

    // Both period readings of each pass, as the program's loops take them.
    static std::vector<std::uint32_t> ReadPasses(int passes) {
        ProgramPorts ports(AccessPath::VirtualDevice);
        ports.InitCounterChips();
        ports.RearmCounters();
        std::vector<std::uint32_t> counts;
        for (int pass = 0; pass < passes; ++pass) {
            counts.push_back(ports.ReadCounter32());
            counts.push_back(ports.ReadCounter32B());
        }
        return counts;
    }
};

TEST_F(PacingTest, AHeldSpeedGivesTheSameCountsPacedOnABumpyHostAsFree) {
    const std::string script = "roller 180\nstop";
    Connect(script);
    const std::vector<std::uint32_t> free = ReadPasses(200);
    sim::DisconnectBench();
    for (std::uint32_t count : free) ASSERT_NEAR(kSpeedNumerator / count, 180.0, 0.1);

    auto host = std::make_shared<BumpyHost>();
    auto& bench = ConnectPaced(script, host);
    const std::vector<std::uint32_t> paced = ReadPasses(200);
    EXPECT_EQ(paced, free);
    // The bench did pace the program, and the host did stall and pause in between.
    EXPECT_GT(host->sleeps, 50u);
    ASSERT_GT(host->looks, 5003u);
    EXPECT_GE(kernel::NowNs() - bench.NowNs(), 1'400'000'000) << "the program's clock counts the pause";
}

// A whole main test with the rpm pick-up, the brake and Hold'n Go: the same port
// trace, to the nanosecond of bench time, paced on a bumpy host and free.
TEST_F(PacingTest, AScriptedTestGivesTheSamePortTracePacedAndFree) {
    MainTestOptions options;
    options.rpmPickup = 1;
    options.brake = true;
    options.holdNGo = true;
    options.analogChannels = true;
    const std::string settings = "analog_noise = 2";
    auto run = [&](sim::SimulatedBench& bench) {
        bench.EnableTrace(true);
        ProgramPorts ports(AccessPath::VirtualDevice);
        MainTestResult result = RunMainTest(ports, options);
        std::vector<sim::PortAccess> trace = bench.Trace();
        sim::DisconnectBench();
        return std::make_pair(result.speedCounts[2], trace);
    };
    bench_ = std::make_shared<sim::SimulatedBench>(sim::ParseBenchConfig(settings, "test settings"),
                                                   sim::LoadScenario("main-test-hold-n-go", "/nonexistent"));
    sim::ConnectSimulatedBench(bench_);
    auto free = run(*bench_);

    auto host = std::make_shared<BumpyHost>();
    bench_ = std::make_shared<sim::SimulatedBench>(sim::ParseBenchConfig(settings, "test settings"),
                                                   sim::LoadScenario("main-test-hold-n-go", "/nonexistent"),
                                                   sim::Pacing::WallClock, host);
    sim::ConnectSimulatedBench(bench_);
    auto paced = run(*bench_);

    ASSERT_GT(free.first.size(), 200u);
    EXPECT_EQ(paced.first, free.first);
    ASSERT_GT(free.second.size(), 50'000u);
    EXPECT_TRUE(paced.second == free.second);
    EXPECT_GT(host->sleeps, 1000u);
}

// The same on the real wall clock: some 0.6 s of passes at a held 180 km/h.
TEST_F(PacingTest, AHeldSpeedGivesTheSameCountsPacedToTheRealWallClock) {
    Connect("roller 180\nstop");
    const std::vector<std::uint32_t> free = ReadPasses(20);
    sim::DisconnectBench();

    ConnectPaced("roller 180\nstop", nullptr);
    auto start = std::chrono::steady_clock::now();
    const std::vector<std::uint32_t> paced = ReadPasses(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(550)) << "paced";
    EXPECT_EQ(paced, free);
}

// A flush between a counter edge and its read and re-arm would lengthen one period and
// shorten the next: the counter reads never flush, the loop between samples and its
// waits for the operator do.
TEST_F(PacingTest, CounterReadsNeverFlushTheScreenWhileTheLoopsWaitsDo) {
    // At 60 km/h a pass lasts 95 ms of the real wall clock, most of it at the counters.
    ConnectPaced("roller 60\nwait 0.8\npress remote for 1\nstop", nullptr, "press_align_limit_s = 0");
    bool reading = false;
    int inside = 0, outside = 0;
    kernel::SetWaitHook([&] { ++(reading ? inside : outside); });
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.rpmPickup = 1;
    ports.InitCounterChips();
    ports.RearmCounters();
    for (int pass = 0; pass < 4; ++pass) {
        reading = true;
        ports.ReadCounter32();
        ports.ReadCounter32B();
        reading = false;
        kernel::BetweenSamples();
    }
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(outside, 4) << "a pass lasts more than 16 ms: each call between samples flushes";
    EXPECT_GT(ports.ignitionPeriod, 1u) << "the passes measured the ignition too";

    Sleep(100);
    EXPECT_EQ(outside, 5);
    kernel::HardwareWait wait = kernel::HardwareWait::ForOperator("the remote button");
    while (!ports.RemotePressed()) wait.Poll();
    EXPECT_GE(outside, 7) << "the wait for the remote button lets the screen follow";
    kernel::SetWaitHook({});
}

}  // namespace
}  // namespace benchtest
