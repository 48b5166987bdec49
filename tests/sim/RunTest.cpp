// Whole runs read through the emulated drivers: the script drives the vehicle, the
// program's polls see it, the same script gives the same samples every time, and
// the samples carry the true power of the engine.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "BenchFixture.h"
#include "BenchProgram.h"
#include "sim/BenchConfig.h"

namespace benchtest {
namespace {

class ScriptedRunTest : public SimBenchTest, public ::testing::WithParamInterface<AccessPath> {};

TEST_P(ScriptedRunTest, FullThrottleRunsRiseAndFallAsTheScriptDrivesThem) {
    ConnectScenario("main-test");
    ProgramPorts ports(GetParam());
    ports.CalibrateDelays();
    EXPECT_EQ(ports.delay17us, 6800u);
    EXPECT_EQ(ports.delay100us, 40000u);
    MainTestOptions options;
    options.analogChannels = true;
    MainTestResult result = RunMainTest(ports, options);
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        const auto& counts = result.speedCounts[run];
        ASSERT_GT(counts.size(), 200u);
        EXPECT_LT(counts.size(), 1600u) << "the run ends by the speed falling below 55";
        EXPECT_NEAR(kSpeedNumerator / counts.front(), 35.0, 10.0) << "started at the rider's idle speed";
        EXPECT_GE(result.maxSpeed[run], 185.0);
        EXPECT_LT(result.endSpeed[run], 55.0);
        // The throttle channel (one reading a pass) shows full throttle on the way up
        // and a closed one at the end.
        const auto& throttle = result.throttleRaw[run];
        auto fast = std::find_if(counts.begin(), counts.end(),
                                 [](std::uint32_t count) { return kSpeedNumerator / count > 150.0; });
        ASSERT_NE(fast, counts.end());
        EXPECT_EQ(throttle[static_cast<std::size_t>(fast - counts.begin()) / 2], 3686u);
        EXPECT_EQ(throttle.back(), 410u);
    }
    EXPECT_EQ(ports.AdcRead(0), 1944u);
    EXPECT_EQ(ports.AdcRead(1), 1930u);
    EXPECT_EQ(ports.AdcRead(2), 1410u);
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, ScriptedRunTest,
                         ::testing::Values(AccessPath::VirtualDevice, AccessPath::DriverToolkit));

// The mean speed of five passes, each with its two period readings.
double SteadySpeed(ProgramPorts& ports) {
    ports.RearmCounters();
    double sum = 0.0;
    for (int pass = 0; pass < 5; ++pass) {
        sum += kSpeedNumerator / ports.ReadCounter32();
        sum += kSpeedNumerator / ports.ReadCounter32B();
    }
    return sum / 10.0;
}

TEST_F(SimBenchTest, TheBrakeOutputSlowsTheRoller) {
    auto& bench = Connect("throttle 40\nwait 1000");
    ProgramPorts ports(AccessPath::VirtualDevice);
    ports.BusyWait(8'000'000'000);  // 20 s to reach the steady speed
    double free = SteadySpeed(ports);
    EXPECT_GT(free, 120.0);
    ports.DacWrite(3000);
    ports.BusyWait(2'000'000'000);
    double braked = SteadySpeed(ports);
    EXPECT_LT(braked, free - 40.0);
    EXPECT_GT(ports.AdcRead(15), 1500u);
    ports.DacWrite(0);
    ports.BusyWait(4'000'000'000);
    EXPECT_GT(SteadySpeed(ports), braked + 30.0) << "released, the roller speeds up again";
    EXPECT_EQ(bench.BrakeOutput(), 0u);
}

TEST_F(SimBenchTest, TheSameScriptGivesTheSamePortTrace) {
    std::vector<sim::PortAccess> traces[2];
    for (auto& trace : traces) {
        auto& bench = ConnectScenario("main-test-hold-n-go", "analog_noise = 2");
        bench.EnableTrace(true);
        ProgramPorts ports(AccessPath::VirtualDevice);
        MainTestOptions options;
        options.rpmPickup = 1;
        options.brake = true;
        options.holdNGo = true;
        options.analogChannels = true;
        RunMainTest(ports, options);
        trace = bench.Trace();
        sim::DisconnectBench();
    }
    ASSERT_GT(traces[0].size(), 50'000u);
    EXPECT_TRUE(traces[0] == traces[1]);
}

// The program evaluates power from the roller's acceleration over the period counts:
// (v + 11) x smoothed acceleration x the roller constant, for a standard roller. The
// simulated roller's mass is chosen so that this gives back the engine's true power.
TEST_F(SimBenchTest, TheSamplesCarryTheTruePowerOfTheEngine) {
    auto& bench = ConnectScenario("main-test");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestResult result = RunMainTest(ports, MainTestOptions{});
    const auto& counts = result.speedCounts[1];
    std::size_t n = counts.size();
    std::vector<double> speed(n), acceleration(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) speed[i] = kSpeedNumerator / counts[i];
    for (std::size_t i = 0; i + 1 < n; ++i)
        acceleration[i] = (speed[i + 1] - speed[i]) * 2e6 / counts[i];
    const double k = sim::RollerConstant(0);
    sim::Plant truth(bench.Config());
    std::vector<double> ratios;
    for (std::size_t i = 10; i + 10 < n; ++i) {
        if (speed[i] < 100.0 || speed[i] > 170.0 || speed[i + 5] < speed[i]) continue;
        double smoothed = std::accumulate(&acceleration[i - 4], &acceleration[i + 5], 0.0) / 9.0;
        double evaluatedHp = (speed[i] + 11.0) * smoothed * k;
        double trueHp = truth.WheelPowerW(speed[i] * bench.Config().rpmPerKmh, 1.0) / 745.7;
        ratios.push_back(evaluatedHp / trueHp);
    }
    ASSERT_GT(ratios.size(), 20u);
    double mean = std::accumulate(ratios.begin(), ratios.end(), 0.0) / static_cast<double>(ratios.size());
    EXPECT_NEAR(mean, 1.0, 0.1);
    for (double ratio : ratios) EXPECT_NEAR(ratio, 1.0, 0.15);
}

}  // namespace
}  // namespace benchtest
