// A main test recorded end to end on the simulated bench (its operator runs four
// full-throttle runs; the program's own acquisition loop records them in free pacing)
// and evaluated: the power curve must come back to what an inertia measurement on
// that bench sees. The bench knows the wheel power it applies; an inertia run sees
// the power that accelerates the roller, which is the wheel power less the roller's
// losses (they slow the roller but are not measured), and the power formula raises
// it by its own speed offset c, (v + c) / v.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "BenchProgram.h"
#include "evaluation/core/RunEvaluation.h"
#include "sim/BenchConnection.h"
#include "sim/Plant.h"
#include "sim/SimulatedBench.h"
#include "state/RollerConstants.h"
#include "state/SharedBuffers.h"

namespace {

constexpr double kWattsPerHp = 745.7;
constexpr double kMphToKmh = 1.60934;
// The shipped main-test scenario holds the throttle open from the remote press until
// the roller reaches this speed ("wait speed >= 190"), then closes it.
constexpr double kThrottleClosesKmh = 190.0;

struct Recorded {
    std::shared_ptr<sim::SimulatedBench> bench;
    std::vector<std::uint32_t> counts[4];
};

// Four runs of the shipped main-test scenario on a bench with the given roller.
Recorded RecordMainTest(int zoviTypeCode) {
    Recorded r;
    r.bench = std::make_shared<sim::SimulatedBench>(
        sim::ParseBenchConfig("zovi_type_code = " + std::to_string(zoviTypeCode) + "\n", "test settings"),
        sim::LoadScenario("main-test", "/nonexistent"));
    sim::ConnectSimulatedBench(r.bench);
    state::AllocateSharedBuffers();
    benchtest::ProgramPorts ports(benchtest::AccessPath::VirtualDevice);
    benchtest::RunMainTest(ports, {});
    for (int run = 0; run < 4; ++run)
        r.counts[run].assign(&slot_speed_counts[0][run * 1600], &slot_speed_counts[0][run * 1600 + 1600]);
    state::ReleaseSharedBuffers();
    sim::DisconnectBench();
    return r;
}

struct Units {
    const char* what;
    bool kw, mph, xIsSpeed;
};

class BenchPhysics : public ::testing::TestWithParam<int> {};

TEST_P(BenchPhysics, EvaluatedPowerIsTheRollersAcceleratingPowerRaisedByTheSpeedOffset) {
    const int code = GetParam();
    const Recorded rec = RecordMainTest(code);
    const sim::BenchConfig& config = rec.bench->Config();
    const sim::Plant plant(config);
    const auto roller = state::RollerConstantOf(code);
    ASSERT_TRUE(roller);
    const double c = roller->speedOffset;
    const Units units[] = {{"hp, km/h, rpm axis", false, false, false},
                           {"kW, mph, speed axis", true, true, true},
                           {"hp, mph, rpm axis", false, true, false},
                           {"kW, km/h, speed axis", true, false, true}};
    for (int run = 0; run < 4; ++run) {
        for (const Units& u : units) {
            SCOPED_TRACE(testing::Message() << "code " << code << ", run " << run << ", " << u.what);
            evaluation::EvaluationSettings s;
            s.zoviTypeCode = code;
            s.ratio = config.rpmPerKmh;  // the run's ratio is kept per km/h in either unit
            s.speedAsMph = s.speedInMph = u.mph;
            s.powerInKw = u.kw;
            s.xIsSpeed = u.xIsSpeed;
            s.showTorque = true;
            const auto curves = evaluation::EvaluateRun(rec.counts[run], s);
            ASSERT_GT(curves.samples, 200) << "a full run";
            // The full-throttle part: from the remote press to where the throttle closes.
            const double toKmh = u.mph ? kMphToKmh : 1.0;
            int top = 0;
            while (top < curves.samples && curves.speed[top] * toKmh < kThrottleClosesKmh) ++top;
            ASSERT_GT(top, 100);
            const int from = top / 10, to = top - top / 10;
            const double unit = u.kw ? 1000.0 : kWattsPerHp;
            double peakExpected = 0, peakExpectedX = 0, peakEvaluated = 0, peakEvaluatedX = 0;
            int within = 0, checked = 0;
            for (int i = from; i < to; ++i) {
                const double kmh = curves.speed[i] * (u.mph ? kMphToKmh : 1.0);
                const double rpm = kmh * config.rpmPerKmh;
                const double wheelW = plant.WheelPowerW(rpm, 1.0);
                const double lossW = (config.rollerLossN + config.rollerAirLossN * kmh * kmh) * kmh / 3.6;
                const double speedOffsetScale = (kmh + c) / kmh;
                const double expected = (wheelW - lossW) * speedOffsetScale / unit;
                const double x = u.xIsSpeed ? curves.speed[i] : kmh * s.ratio;  // as the rpm axis maps it
                ++checked;
                if (std::fabs(curves.power[i] - expected) <= 0.02 * expected) ++within;
                else if (checked - within <= 3)
                    ADD_FAILURE() << "sample " << i << " at " << kmh << " km/h: " << curves.power[i]
                                  << " against " << expected;
                if (expected > peakExpected) peakExpected = expected, peakExpectedX = x;
                if (curves.power[i] > peakEvaluated) peakEvaluated = curves.power[i], peakEvaluatedX = x;
            }
            EXPECT_EQ(within, checked);
            EXPECT_NEAR(peakEvaluated, peakExpected, 0.015 * peakExpected);
            EXPECT_NEAR(peakEvaluatedX, peakExpectedX, 0.02 * peakExpectedX);
            EXPECT_NEAR(curves.maxPower, peakEvaluated, 0.015 * peakExpected) << "the max text's power";
        }
    }
}

// Standard roller, heavy roller, standard roller with eddy brake (offset -10), heavy
// roller with eddy brake of the second series.
INSTANTIATE_TEST_SUITE_P(RollerTypes, BenchPhysics, ::testing::Values(0, 11, 20, 82));

}  // namespace
