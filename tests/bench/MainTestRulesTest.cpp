// The main test's decisions by tables: when a run ends, where the needles point, the
// rpm of an ignition period (with its glitches), the brake and Hold'n Go outputs, the
// throttle calibration and the rpm pick-up of the rpm radios.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bench/MainTestRules.h"
#include "bench/TestSettings.h"

using namespace bench;

namespace {

// The tables feed plain numbers to the main test's decision functions, with no hardware or window
// involved. The end-of-run decision is the one that keeps state between calls: the caller holds a
// RunEndState, and passes must be given in order, since a run has to go above 65 before falling
// below 55 can end it. The other functions turn period counts, percentages, voltages and radio
// choices into needle positions, outputs and scales. Many cases concern zero, negative, huge or
// NaN input, where the result must stay on a dial or within an output's range.
struct EndCase {
    const char* what;
    std::vector<int> speeds;  // the displayed speed of each pass
    int remoteAtPass;         // -1: never pressed
    int endsAtPass;           // -1: the passes run out first
    RunStep how;
};

// Feeds the passes' speeds to the end test as the loop does (two samples a pass).
std::pair<int, RunStep> RunUntilEnd(const EndCase& c) {
    // One state lives through the whole run, so the arming in an early pass is remembered in the
    // later ones.
    RunEndState state;
    for (std::size_t pass = 0; pass < c.speeds.size(); ++pass) {
        // The third argument is the number of samples stored once this pass is done: 2 after pass
        // 0, 4 after pass 1.
        const RunStep step = DecideRunStep(static_cast<int>(pass) == c.remoteAtPass, c.speeds[pass],
                                           2 * static_cast<int>(pass) + 2, state);
        if (step != RunStep::Continue) return {static_cast<int>(pass), step};
    }
    // These runs are far too short to fill the sample store, so passing through the loop means
    // that neither speed nor remote ended them.
    return {-1, RunStep::Continue};
}

// Both limits are strict: 65 does not arm and 55 does not end. In the first case 66 arms in pass
// 1, 60 in pass 3 is still high enough, and 54 ends the run in pass 4.
TEST(MainTestRules, EndOfARun) {
    const EndCase cases[] = {
        {"66 arms, 54 ends", {40, 66, 80, 60, 54, 50}, -1, 4, RunStep::EndedBySpeed},
        {"up to 65 never arms", {40, 65, 65, 54, 30}, -1, -1, RunStep::Continue},
        {"exactly 55 does not end", {40, 70, 55, 55, 56}, -1, -1, RunStep::Continue},
        {"below 55 before the arming does not end", {30, 20, 10}, -1, -1, RunStep::Continue},
        {"the remote in the first pass", {30, 40}, 0, 0, RunStep::EndedByRemote},
        {"the remote wins over the speed", {70, 50}, 1, 1, RunStep::EndedByRemote},
        {"a speed above the dial arms too", {400, 54}, -1, 1, RunStep::EndedBySpeed},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [pass, how] = RunUntilEnd(c);
        EXPECT_EQ(pass, c.endsAtPass);
        EXPECT_EQ(how, c.how);
    }
}

TEST(MainTestRules, AFullRunEndsAfterThePassThatStoresSample1599) {
    RunEndState state;
    int passes = 0;
    // The speed stays at 100, which arms the end test but never triggers it, so only the sample
    // count can stop the loop. The call that gets 1600 stops it and is not counted by the loop,
    // hence the 1 added below.
    for (int stored = 2; DecideRunStep(false, 100, stored, state) == RunStep::Continue; stored += 2) ++passes;
    EXPECT_EQ(passes + 1, 800) << "800 passes of two samples";
}

// With "Show speed as MPH" the speeds the end test sees are in mph: a roller at 100
// km/h (62 mph) arms it, one at 90 km/h (55.9 mph) does not end the run, 85 km/h does.
TEST(MainTestRules, TheEndRulesHoldInTheDisplayedUnit) {
    // A speed is a scale divided by a mean count, so the test turns speeds into counts with the
    // km/h scale and reads them back with the mph one. 100 km/h is 11,354,400 / 100 = 113,544
    // counts, which the mph scale reads as about 62.
    const double kmh = 5.6772 * 2'000'000.0, mph = kmh * kMphPerKmh;
    auto count = [&](double speedKmh) { return static_cast<std::uint32_t>(kmh / speedKmh); };
    RunEndState state;
    EXPECT_EQ(DecideRunStep(false, SpeedOfMean(mph, count(100)), 2, state), RunStep::Continue);
    EXPECT_TRUE(state.above65 == false) << "62 mph does not arm";
    EXPECT_EQ(DecideRunStep(false, SpeedOfMean(mph, count(110)), 4, state), RunStep::Continue);
    EXPECT_TRUE(state.above65) << "68 mph arms";
    // The four calls share one state and depend on their order: 90 km/h would also continue on an
    // unarmed run, so it proves something only after 110 has armed it.
    EXPECT_EQ(DecideRunStep(false, SpeedOfMean(mph, count(90)), 6, state), RunStep::Continue);
    EXPECT_EQ(DecideRunStep(false, SpeedOfMean(mph, count(85)), 8, state), RunStep::EndedBySpeed);
}

// The two index functions treat excess differently: the speed needle drops to 0 from 351 on,
// whereas the held needle stays at the nearer end, so 5000 gives 350.
TEST(MainTestRules, NeedlePositionsStayOnTheirTables) {
    EXPECT_EQ(SpeedNeedleIndex(187.9), 187);
    EXPECT_EQ(SpeedNeedleIndex(350.9), 350);
    EXPECT_EQ(SpeedNeedleIndex(351.0), 0);
    EXPECT_EQ(SpeedNeedleIndex(-0.5), 0);
    EXPECT_EQ(SpeedNeedleIndex(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(SpeedNeedleIndex(std::nan("")), 0);
    EXPECT_EQ(HeldNeedleIndex(-7), 0);
    EXPECT_EQ(HeldNeedleIndex(5000), 350);
    EXPECT_EQ(MeanOfCounts(0, 0), 1u) << "a mean of 0 never divides";
    EXPECT_EQ(MeanOfCounts(0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFFu) << "the sum keeps its carry";
    // A count of 0 is taken as 1, so the result is the whole scale and no division by zero occurs.
    EXPECT_EQ(SpeedOfMean(11'354'400.0, 0), 11'354'400);
}

struct IgnitionCase {
    const char* what;
    std::int32_t scale, scale50;
    std::uint32_t period, previous;
    IgnitionReading expected;
};

// The index is scale / period and the rpm scale50 / period: 2,400,000 / 20,000 = 120 and
// 120,000,000 / 20,000 = 6000. A period of 0 is replaced by the previous one. If the index would
// pass 350, the period is raised to 2,400,000 / 350 = 6857, so period, needle and rpm still agree.
// A scale of zero or less gives index 0 and 0 rpm but keeps the period.
TEST(MainTestRules, IgnitionReadings) {
    const IgnitionCase cases[] = {
        {"6000 rpm at 360 degrees", 2'400'000, 120'000'000, 20'000, 1, {20'000, 120, 6000}},
        {"no impulse: the previous period", 2'400'000, 120'000'000, 0, 40'000, {40'000, 60, 3000}},
        {"no impulse in the first pass", 2'400'000, 120'000'000, 0, 1, {6857, 350, 17500}},
        // 60000 would wrap to -5536 as a 16-bit needle and record 50 rpm; it stays at
        // the top of the dial instead.
        {"a glitch of 40 ticks", 2'400'000, 120'000'000, 40, 1, {6857, 350, 17500}},
        {"exactly the top", 2'400'000, 120'000'000, 6857, 1, {6857, 350, 17500}},
        {"no scale", 0, 0, 1000, 1, {1000, 0, 0}},
        {"a negative user scale", -599'940, -29'997'000, 1000, 1, {1000, 0, 0}},
    };
    for (const IgnitionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const IgnitionReading r = ReadIgnition(c.scale, c.scale50, c.period, c.previous);
        EXPECT_EQ(r.period, c.expected.period);
        EXPECT_EQ(r.index, c.expected.index);
        EXPECT_EQ(r.rpm, c.expected.rpm);
    }
    // 2,400,000 / 6000 is 400. This function returns 0 for an index off the dial, while
    // ReadIgnition holds it at 350.
    EXPECT_EQ(RpmNeedleIndexOfPeriod(2'400'000, 6000), 0) << "above 350 in the checks: shown at 0";
    EXPECT_EQ(RpmNeedleIndexOfPeriod(2'400'000, 0), 0);
    // 72,393 gives 2,400,000 / 72,393 = 33; cut to 16 bits, the period would be 6857 and the
    // needle would jump to 350.
    EXPECT_EQ(RpmNeedleIndexOfPeriod(2'400'000, 65536 + 6857), 33) << "no 16-bit wrap into the dial";
    EXPECT_EQ(RpmOfPeriod(120'000'000, 0), 120'000'000u);
}

// Output is the percentage of 4095, truncated: 35 % is 1433.25 and gives 1433. The redline is
// capped at 16000, which is 100 % of the rpm dial, so 14000 is 87.5 % and truncates to 87.
TEST(MainTestRules, BrakeOutputsAndRedline) {
    struct {
        double percent;
        std::uint16_t output;
    } const outputs[] = {{80, 3276}, {0, 0}, {100, 4095}, {35, 1433}, {-5, 0}, {250, 4095}, {std::nan(""), 0}};
    for (const auto& c : outputs) EXPECT_EQ(BrakeOutputOfPercent(c.percent), c.output) << c.percent;
    EXPECT_EQ(RedlineOf(18000), 16000);
    EXPECT_EQ(RpmDialPercentOf(RedlineOf(18000)), 100);
    EXPECT_EQ(RedlineOf(14000.7), 14000);
    EXPECT_EQ(RpmDialPercentOf(RedlineOf(14000)), 87);
}

TEST(MainTestRules, HoldnGoSetPoints) {
    // 6000 rpm at 100 km/h: 60 rpm per km/h, so 4000 rpm is 66.67 km/h.
    EXPECT_NEAR(HoldnGoSetPointFromIgnition(4000, 120'000'000, 20'000, 100, 70.0), 66.667, 0.001);
    // The rpm per speed unit is a whole-number quotient here: 6000 / 7000 gives 0, which cannot be
    // divided by, so the set point passed as the last argument is returned.
    EXPECT_EQ(HoldnGoSetPointFromIgnition(4000, 120'000'000, 20'000, 7000, 70.0), 70.0) << "q = 0 keeps it";
    EXPECT_EQ(HoldnGoSetPointFromIgnition(4000, 0, 20'000, 100, 70.0), 70.0);
    // With a known ratio the set point is simply rpm / ratio, 4000 / 55 = 72.727; a ratio of 0
    // again keeps the old one.
    EXPECT_NEAR(HoldnGoSetPointFromRatio(4000, 55.0, 70.0), 72.727, 0.001);
    EXPECT_EQ(HoldnGoSetPointFromRatio(4000, 0.0, 70.0), 70.0);
}

// The full voltage is held between 1 and 5 and a negative zero point is raised to 0, then the
// difference is divided by 100. With 0.2 and 0.4 the full value becomes 1.0, giving 0.8 / 100 =
// 0.008 volts per percent. A full voltage below the zero point is accepted and gives a negative
// slope, for sensors whose voltage falls as the throttle opens.
TEST(MainTestRules, ThrottleCalibration) {
    struct {
        double zero, full;
        ThrottleCalibration held;
    } const cases[] = {
        {0.5, 4.5, {0.5, 4.5, 0.04}},  {-0.3, 7.2, {0.0, 5.0, 0.05}}, {0.2, 0.4, {0.2, 1.0, 0.008}},
        {0.0, 5.0, {0.0, 5.0, 0.05}},  {3.0, 1.0, {3.0, 1.0, -0.02}}, {std::nan(""), std::nan(""), {0.0, 1.0, 0.01}},
    };
    for (const auto& c : cases) {
        const ThrottleCalibration held = HeldThrottleCalibration(c.zero, c.full);
        EXPECT_DOUBLE_EQ(held.zeroVolts, c.held.zeroVolts) << c.zero << " " << c.full;
        EXPECT_DOUBLE_EQ(held.fullVolts, c.held.fullVolts);
        EXPECT_NEAR(held.voltsPerPct, c.held.voltsPerPct, 1e-12);
    }
    EXPECT_DOUBLE_EQ(ThrottleVoltsOf(4095), 5.0);
}

// An empty result means that no radio is checked and nothing changes; a result without scales
// means that the pickup is switched off but the old scales stay. A user angle counts 6666 per
// degree, so 90 gives 599,940, and scale50 is 50 times that. At 1,000,000 degrees the product no
// longer fits 32 bits, so both scales are held at the largest signed value.
TEST(MainTestRules, RpmPickupOfTheRadios) {
    struct Case {
        const char* what;
        bool checked[kRpmRadios];
        std::int32_t userDegrees;
        std::optional<RpmPickup> expected;
    };
    const Case cases[] = {
        {"no rpm keeps the scales", {true, false, false, false, false}, 0, RpmPickup{0, std::nullopt}},
        {"720", {false, true, false, false, false}, 0, RpmPickup{1, RpmScales{4'800'000, 240'000'000}}},
        {"360", {false, false, true, false, false}, 0, RpmPickup{1, RpmScales{2'400'000, 120'000'000}}},
        {"180", {false, false, false, true, false}, 0, RpmPickup{1, RpmScales{1'200'000, 60'000'000}}},
        {"user 90", {false, false, false, false, true}, 90, RpmPickup{1, RpmScales{599'940, 29'997'000}}},
        {"user 0", {false, false, false, false, true}, 0, RpmPickup{1, RpmScales{0, 0}}},
        {"user beyond the range is held", {false, false, false, false, true}, 1'000'000,
         RpmPickup{1, RpmScales{2'147'483'647, 2'147'483'647}}},
        {"the first checked wins", {false, true, true, false, false}, 0,
         RpmPickup{1, RpmScales{4'800'000, 240'000'000}}},
        {"none checked changes nothing", {false, false, false, false, false}, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<RpmPickup> got = RpmPickupOf(c.checked, c.userDegrees);
        // Both sides must agree on being empty before either is read, since dereferencing an empty
        // optional is undefined; the inner scales get the same check below.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got) continue;
        EXPECT_EQ(got->pickup, c.expected->pickup);
        ASSERT_EQ(got->scales.has_value(), c.expected->scales.has_value());
        if (!got->scales) continue;
        EXPECT_EQ(got->scales->scale, c.expected->scales->scale);
        EXPECT_EQ(got->scales->scale50, c.expected->scales->scale50);
    }
}

}  // namespace
