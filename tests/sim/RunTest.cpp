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
    EXPECT_EQ(ports.delay17us, 52308u) << "80,000,000 loops in 26 ms on the millisecond clock";
    EXPECT_EQ(ports.delay100us, 307692u);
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
    EXPECT_EQ(ports.AdcRead(1), 3662u);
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
    ports.BusyWaitSeconds(20.0);  // to reach the steady speed
    double free = SteadySpeed(ports);
    EXPECT_GT(free, 120.0);
    ports.DacWrite(3000);
    ports.BusyWaitSeconds(5.0);
    double braked = SteadySpeed(ports);
    EXPECT_LT(braked, free - 40.0);
    EXPECT_GT(ports.AdcRead(15), 1500u);
    ports.DacWrite(0);
    ports.BusyWaitSeconds(10.0);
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

// The program's evaluation of a run with its default smoothing ("Standard"): the speed
// of each count, the acceleration as the change to the next sample over the sample's
// own period, the mean of the first window of six (else three) accelerations around a
// point that all lie above a third of the largest, and the power (v + c) x smoothed
// acceleration x the roller constant, in hp.
struct Evaluation {
    std::vector<double> speed;
    std::vector<double> power;
};

Evaluation Evaluate(const std::vector<std::uint32_t>& counts, double rollerConstant, double speedOffset) {
    const std::size_t n = std::min<std::size_t>(counts.size(), 1599);
    Evaluation e;
    e.speed.resize(n);
    std::vector<double> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        a[i] = 2e6 / counts[i];
        e.speed[i] = 5.6772 * a[i];
    }
    for (std::size_t i = 0; i + 1 < n; ++i) a[i] = (e.speed[i + 1] - e.speed[i]) * a[i];
    const double threshold = *std::max_element(a.begin(), a.end() - 1) / 3.0;
    auto allAbove = [&](long from, long to) {
        if (from < 0) return false;
        for (long j = from; j <= to; ++j)
            if (!(a[static_cast<std::size_t>(j)] > threshold)) return false;
        return true;
    };
    static constexpr long kWindows[][2] = {{-2, 3}, {-3, 2}, {-1, 4}, {-4, 1}, {-5, 0},
                                           {0, 5},  {-1, 1}, {-2, 0}, {0, 2}};
    std::vector<double> smoothed(n - 5);
    for (std::size_t i = 0; i + 5 < n; ++i) {
        smoothed[i] = a[i];
        if (!(a[i] > threshold)) continue;
        for (const auto& window : kWindows) {
            const long from = static_cast<long>(i) + window[0], to = static_cast<long>(i) + window[1];
            if (!allAbove(from, to)) continue;
            smoothed[i] = std::accumulate(&a[static_cast<std::size_t>(from)], &a[static_cast<std::size_t>(to)] + 1, 0.0) /
                          static_cast<double>(to - from + 1);
            break;
        }
    }
    for (std::size_t i = 0; i + 1 < smoothed.size(); ++i)
        e.power.push_back((e.speed[i] + speedOffset) * smoothed[i] * rollerConstant);
    return e;
}

// The program takes one period reading at the roller input's rising edge and the next
// at its falling edge; with an even signal the samples lie half a period apart, so at
// a steady acceleration each rises the same step above the one before.
TEST_F(SimBenchTest, ConsecutiveSamplesRiseEvenlyUnderASteadyAcceleration) {
    ConnectScenario("main-test");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestResult result = RunMainTest(ports, MainTestOptions{});
    const auto& counts = result.speedCounts[1];
    int checked = 0;
    for (std::size_t i = 0; i + 2 < counts.size(); ++i) {
        const double v0 = kSpeedNumerator / counts[i], v1 = kSpeedNumerator / counts[i + 1],
                     v2 = kSpeedNumerator / counts[i + 2];
        if (v0 < 60.0 || v2 > 180.0 || v1 <= v0) continue;
        EXPECT_NEAR((v2 - v1) / (v1 - v0), 1.0, 0.1) << "sample " << i << " at " << v0 << " km/h";
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// What the inertia method measures: the force that accelerates the roller (the wheel
// force less the roller's own losses) times the speed, scaled by (v + c) / v through
// the power formula's speed offset c. The roller mass of the type code makes the
// program's evaluation give that back, sample by sample.
TEST_F(SimBenchTest, TheEvaluatedPowerIsWhatTheInertiaMethodMeasures) {
    auto& bench = ConnectScenario("main-test");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestResult result = RunMainTest(ports, MainTestOptions{});
    const sim::BenchConfig& config = bench.Config();
    const double offset = 11.0;
    const Evaluation evaluation = Evaluate(result.speedCounts[1], sim::RollerConstant(0), offset);
    sim::Plant truth(config);
    int checked = 0;
    for (std::size_t i = 0; i < evaluation.power.size(); ++i) {
        const double v = evaluation.speed[i];
        if (v < 60.0 || v > 180.0 || evaluation.speed[i + 1] < v) continue;
        const double wheelHp = truth.WheelPowerW(v * config.rpmPerKmh, 1.0) / 745.7;
        const double lossHp = (config.rollerLossN + config.rollerAirLossN * v * v) * v / 3.6 / 745.7;
        const double inertiaHp = (wheelHp - lossHp) * (v + offset) / v;
        EXPECT_NEAR(evaluation.power[i] / inertiaHp, 1.0, 0.02) << "sample " << i << " at " << v << " km/h";
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
}  // namespace benchtest
