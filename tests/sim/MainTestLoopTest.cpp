// The program's main-test loop on the simulated bench, without a screen: a run the
// speed never ends fills all 1600 samples, and a new test clears every sample of
// slot 0, the last one included.
#include <algorithm>

#include "BenchFixture.h"
#include "BenchProgram.h"
#include "bench/MainTestLoop.h"
#include "state/SharedBuffers.h"

namespace benchtest {
namespace {

TEST_F(SimBenchTest, ARunTheSpeedNeverEndsStoresAllItsSamples) {
    Connect(
        "wait start\nclutch in\ncruise 100\nwait speed >= 95\n"
        "repeat 4\n  wait 1\n  press remote\n  wait 50\nend\nstop\n");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestOptions options;
    options.analogChannels = true;
    const MainTestResult result = RunMainTest(ports, options);
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(result.speedCounts[run].size(), 1600u) << "800 passes, samples 0..1599";
        EXPECT_EQ(result.throttleRaw[run].size(), 800u);
        EXPECT_NEAR(kSpeedNumerator / result.speedCounts[run].back(), 100.0, 2.0);
    }
}

TEST(MainTestSlot, ANewTestClearsEverySampleOfSlotZero) {
    state::AllocateSharedBuffers();
    std::fill(&slot_speed_counts[0][0], &slot_speed_counts[1][0], 7u);
    std::fill(&slot_rpm_counts[0][0], &slot_rpm_counts[1][0], 7u);
    for (int run = 0; run < 4; ++run) {
        std::fill(std::begin(slot_throttle_pct[0][run]), std::end(slot_throttle_pct[0][run]), 7);
        for (auto* channel : slot_analog) std::fill(std::begin(channel[0][run]), std::end(channel[0][run]), 7);
    }
    slot_speed_counts[1][0] = 9;
    bench::ClearMainTestSlot();
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(slot_speed_counts[0][run * 1600 + 1599], 0u);
        EXPECT_EQ(slot_rpm_counts[0][run * 1600 + 1599], 0u);
        EXPECT_EQ(slot_throttle_pct[0][run][1599], 0) << "the last sample too";
        for (auto* channel : slot_analog) EXPECT_EQ(channel[0][run][1599], 0);
        EXPECT_EQ(*std::max_element(&slot_analog[4][0][run][0], &slot_analog[4][0][run][1600]), 0);
    }
    EXPECT_EQ(slot_speed_counts[1][0], 9u) << "the other slots keep their tests";
    state::ReleaseSharedBuffers();
}

}  // namespace
}  // namespace benchtest

namespace benchtest {
namespace {

// A burst of noise on the ignition pick-up in the middle of a run reads as a period of
// 40 counts: the run records the rpm at the top of the dial (17,500 at 360 degrees)
// for that pass, never the 50 rpm a wrapped needle position would give.
TEST_F(SimBenchTest, AnIgnitionGlitchIsHeldAtTheTopOfTheRpmScale) {
    Connect(
        "wait start\nclutch in\ncruise 35\nwait speed >= 30\n"
        "repeat 4\n  wait 1\n  press remote\n  throttle 100 over 0.3\n  wait speed >= 120\n"
        "  glitch ignition 40\n  wait speed >= 190\n  throttle 0 over 0.5\n  wait speed <= 50\n  cruise 35\nend\n");
    ProgramPorts ports(AccessPath::VirtualDevice);
    MainTestOptions options;
    options.rpmPickup = 1;
    const MainTestResult result = RunMainTest(ports, options);
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        const auto& rpm = result.rpm[run];
        ASSERT_GT(rpm.size(), 200u);
        EXPECT_EQ(std::count(rpm.begin(), rpm.end(), 17'500u), 2) << "one pass, both samples";
        EXPECT_GT(*std::min_element(rpm.begin() + 2, rpm.end()), 1000u) << "no pass reads a wrapped rpm";
    }
}

}  // namespace
}  // namespace benchtest
