// The brake-controlled loops' decisions: outputs of percentages, road loads and brake
// levels, switch steps that never leave the converter's range, the band and the
// automatic step, the power of a pass and the needle indices.
#include <gtest/gtest.h>

#include "bench/BrakeTestRules.h"
#include "bench/BrakeTestScreen.h"
#include "state/TestControl.h"

namespace {

using namespace bench;

TEST(BrakeTestRules, RoadLoadOutputAndItsNeedle) {
    struct Case {
        double speed;
        unsigned output;
        int needle;
    };
    const Case cases[] = {{100, 520, 36}, {300, 4095, 297}, {0, 20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const std::uint16_t out = RoadLoadOutput(20.0, 0.05, c.speed);
        EXPECT_EQ(out, c.output);
        EXPECT_EQ(BrakeOutputNeedle(out), c.needle);
    }
    EXPECT_EQ(RoadLoadOutput(-50.0, 0.0, 10.0), 0u) << "a negative load brakes nothing";
}

TEST(BrakeTestRules, ConstantBrakeLevels) {
    struct Case {
        double level;
        unsigned output;
        int needle;
    };
    // A negative level brakes nothing (it used to wrap to full brake).
    const Case cases[] = {{25.0, 1025, 75}, {100.0, 4095, 300}, {150.0, 4095, 300}, {-5.0, 0, 0}, {25.9, 1025, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::uint16_t out = ConstantBrakeOutput(c.level);
        EXPECT_EQ(out, c.output);
        EXPECT_EQ(ConstantBrakeNeedle(c.level), c.needle);
    }
}

TEST(BrakeTestRules, SwitchStepsStayWithinTheConvertersRange) {
    EXPECT_EQ(OutputAfterRelease(2000, 30), 2000 - 1230);
    EXPECT_EQ(OutputAfterRelease(1000, 30), 0) << "held at 0 instead of wrapping to a full brake";
    EXPECT_EQ(OutputAfterRelease(0, 30), 0);
    EXPECT_EQ(OutputAfterAdd(3500, 20), 4095);
    EXPECT_EQ(OutputAfterAdd(1000, 20), 1820);
    // A switch held down steps on every pass: the output only ever reaches 0.
    std::uint16_t out = 4095;
    for (int pass = 0; pass < 20; ++pass) out = OutputAfterRelease(out, 30);
    EXPECT_EQ(out, 0);
}

TEST(BrakeTestRules, BandIsStrictOnBothSides) {
    EXPECT_TRUE(InBand(60.0, 1.0, 60.99));
    EXPECT_FALSE(InBand(60.0, 1.0, 61.0));
    EXPECT_FALSE(InBand(60.0, 1.0, 59.0));
    EXPECT_TRUE(InBand(60.0, 1.0, 59.01));
}

TEST(BrakeTestRules, AutomaticStepsEndAboveTheLastStepPlusOne) {
    double setPoint = 50.0;
    std::vector<double> steps;
    for (;;) {
        const AutoStep next = NextAutoStep(setPoint, 10.0, 80.0);
        if (next.ends) break;
        setPoint = next.setPoint;
        steps.push_back(setPoint);
    }
    EXPECT_EQ(steps, (std::vector<double>{60, 70, 80}));
    EXPECT_FALSE(NextAutoStep(80.0, 1.0, 80.0).ends) << "exactly the last step + 1.0 goes on";
}

TEST(BrakeTestRules, PowerLockedValueAndNeedles) {
    EXPECT_NEAR(PassPower(100.0, 1.0, 366.752, false), 100.0, 1e-6);
    EXPECT_NEAR(PassPower(100.0, 1.0, 366.752, true), 74.57, 1e-6);
    EXPECT_DOUBLE_EQ(LockedValue(100.0, true, 40.0), 4000.0);
    EXPECT_DOUBLE_EQ(LockedValue(80.4, false, 40.0), 80.4);
    EXPECT_DOUBLE_EQ(LockedValue(80.0, false, 40.0, 0.6214), 49.712) << "km/h shown in mph";
    EXPECT_EQ(GaugeIndex(359.9), 359);
    EXPECT_EQ(GaugeIndex(5000.0), 359) << "never past the needle tables";
    EXPECT_EQ(GaugeIndex(-3.0), 0);
    EXPECT_EQ(GaugeIndex(1e300 * 10), 359);
}

TEST(BrakeTestRules, ForceRingAveragesTheLastTwenty) {
    ForceRing ring;
    for (int k = 0; k < 10; ++k) ring.Add(40.0);
    EXPECT_DOUBLE_EQ(ring.Average(), 20.0) << "the empty entries count as 0";
    for (int k = 0; k < 30; ++k) ring.Add(10.0);
    EXPECT_DOUBLE_EQ(ring.Average(), 10.0);
}

TEST(BrakeTestScreen, ScaleChoiceLabelsAndPowerUnit) {
    TestScaleLabels labels{};
    ASSERT_TRUE(TestScaleLabelsOf(5, labels));
    EXPECT_STREQ(labels.speed, "Mph");
    EXPECT_STREQ(labels.torque, "Kw");
    EXPECT_TRUE(labels.kw);
    ASSERT_TRUE(TestScaleLabelsOf(4, labels));
    EXPECT_STREQ(labels.torque, "Lbs");
    EXPECT_FALSE(labels.kw);
    EXPECT_FALSE(TestScaleLabelsOf(6, labels));
}

TEST(BrakeTestScreen, ChannelBarsScaleOnTheBrakeTestScreen) {
    for (int k = 0; k < 10; ++k) {
        chan_factor[k] = 1.0;
        chan_divide[k] = chan_subtract[k] = chan_invert[k] = 0;
        chan_offset[k] = 0.0;
    }
    EXPECT_EQ(static_cast<int>(EddyBarValue(4095, 7)), 246);
    EXPECT_GT(EddyBarValue(4095, 2), 247.0) << "channels 2-5 keep 0.55 (the bar clips at 247)";
    chan_divide[6] = 1;
    chan_factor[6] = 0.0;
    EXPECT_EQ(EddyBarValue(4095, 7), 0.0) << "a division by 0 shows nothing";
}

}  // namespace
