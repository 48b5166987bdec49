// The brake-controlled loops' decisions: outputs of percentages, road loads and brake
// levels, switch steps that never leave the converter's range, the band and the
// automatic step, the power of a pass and the needle indices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/BrakeTestRules.h"
#include "bench/BrakeTestScreen.h"
#include "platform/framework/PaintBox.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "state/TestControl.h"
#include "state/WindowPointers.h"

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

// The steps and the rpm choice must agree; a mismatch names the steps in their own
// unit, the setting that does not fit and the choices that would.
TEST(BrakeTestRules, StepTestStepsMustFitTheRpmChoice) {
    struct Case {
        bool rpmMode, rpmSteps;
        double first, last;
        const char* unit;
        std::vector<std::string> words;  // empty: the step test may run
    };
    const Case cases[] = {
        {true, true, 4000, 8000, "km/h", {}},
        {false, false, 60, 100, "km/h", {}},
        {false, true, 4000, 8000, "km/h", {"4000 to 8000 rpm", "\"No RPM registration\"", "4000 to 8000 km/h"}},
        {true, false, 60, 100, "mph", {"60 to 100 mph", "\"Speed Step Test\"", "\"Rpm Step Test\""}},
    };
    for (const Case& c : cases) {
        const std::string message = StepTestChoiceMismatch(c.rpmMode, c.rpmSteps, c.first, c.last, c.unit);
        EXPECT_EQ(message.empty(), c.words.empty()) << message;
        for (const std::string& word : c.words) EXPECT_NE(message.find(word), std::string::npos) << word;
    }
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

// Clearing a channel's line marker draws black over the marker's own place (the
// positions the brake-test settings store) and nowhere else.
TEST(BrakeTestScreen, ClearingAMarkerDrawsOverItsOwnPlaceOnly) {
    TForm17 screen(nullptr);
    Form17 = &screen;
    screen.Show();
    TCanvas* canvas = screen.pbox17->Canvas();
    // As the brake-test settings leave them: y of channels 1-5, x of channel 6 (0),
    // y of channels 6-10, x of channel 1.
    const int stored[12] = {227, 227, 227, 227, 227, 0, 461, 461, 461, 461, 461, 279};
    std::copy(std::begin(stored), std::end(stored), gauge_marker_positions);
    using Pixel = std::pair<int, int>;
    auto line = [](std::set<Pixel>& pixels, int x0, int y0, int x1, int y1) {  // end pixel left out
        for (int x = x0, y = y0; x != x1 || y != y1; x += x < x1, y += y < y1) pixels.insert({x, y});
    };
    const struct {
        int channel;
        int y, fromX, toX;           // the marker line
        int columnX, fromY, toY;     // the lambda channels' column mark (0: none)
    } cases[] = {
        {1, 227, 14, 48, 559, 540, 551}, {3, 227, 113, 148, 0, 0, 0},  {5, 227, 213, 248, 0, 0, 0},
        {6, 461, 14, 48, 280, 523, 534}, {7, 461, 63, 98, 0, 0, 0},    {10, 461, 213, 248, 0, 0, 0},
    };
    for (const auto& c : cases) {
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(TRect{0, 0, 1024, 768});
        clear_eddy_marker(c.channel);
        std::set<Pixel> expected;
        line(expected, c.fromX, c.y, c.toX, c.y);
        if (c.columnX != 0) line(expected, c.columnX, c.fromY, c.columnX, c.toY);
        std::set<Pixel> black;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                if (canvas->Pixels(x, y) == clBlack) black.insert({x, y});
        EXPECT_EQ(black, expected) << "channel " << c.channel;
    }
    std::fill(std::begin(gauge_marker_positions), std::end(gauge_marker_positions), 0);
    Form17 = nullptr;
}

}  // namespace
