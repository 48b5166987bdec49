// Where the main-test screen puts an analog channel's indicator and what the throttle
// box reads, by tables of readings and conversions: the clips at full scale, the
// lambda colours at and beside their switch points, and the readings that would
// otherwise give no number (a factor of 0 to divide by, a throttle calibration of 0).
#include <gtest/gtest.h>

#include "support/NonFiniteDoubles.h"
#include "bench/ChannelIndicators.h"
#include "platform/runtime/Format.h"

using bench::ChannelConversion;

namespace {

// Table-driven checks follow one analog reading from its raw count to what is drawn: the
// conversion turns it into a screen value, and that value becomes a lambda block's position and
// colour or a step on a dial or column. The throttle has its own route from raw count to a shown
// and a stored percentage. Nothing is shared between the tests except the default conversion
// below, which multiplies by 1 and adds 0. Each helper is fed zero, full-scale and non-finite
// input, because its result ends up as a pixel or a table index.
const ChannelConversion kPlain{};

// The expected values fix the order of the steps: scale the raw count, multiply or divide, apply
// the offset, invert as 550 minus the result, hold at zero, then stretch by 0.55 or, for channels
// 1 and 6, by 1.38. Dividing by 0 on the inverted channel shows that inversion comes after the
// division: the quotient counts as 0, and 550 - 0 gives 550 * 0.55 = 302.5.
TEST(ChannelIndicators, ScreenValueConvertsScalesAndNeverGoesBelowZeroOrNaN) {
    struct Case {
        const char* what;
        std::uint16_t raw;
        int channel;
        ChannelConversion conversion;
        double value;
    };
    const Case cases[] = {
        {"column channel at full scale", 4095, 2, kPlain, 4095 * 0.1343183344526528 * 0.55},
        {"lambda channel at full scale", 4095, 1, kPlain, 4095 * 0.1343183344526528 * 1.38},
        {"channel 6 is a lambda channel", 4095, 6, kPlain, 4095 * 0.1343183344526528 * 1.38},
        {"inverted channel at raw 0 is full scale", 0, 7, {1.0, false, 0.0, false, true}, 550 * 0.55},
        {"multiply then add", 1000, 3, {2.0, false, 10.0, false, false}, (1000 * 0.1343183344526528 * 2 + 10) * 0.55},
        {"divide then subtract", 1000, 4, {2.0, true, 10.0, true, false}, (1000 * 0.1343183344526528 / 2 - 10) * 0.55},
        {"below zero is held at zero", 100, 5, {1.0, false, 100.0, true, false}, 0.0},
        {"dividing by a factor of 0 counts as 0", 4095, 2, {0.0, true, 0.0, false, false}, 0.0},
        {"dividing by 0, then the offset", 4095, 1, {0.0, true, 10.0, false, false}, 10 * 1.38},
        {"dividing by 0 on an inverted channel", 4095, 8, {0.0, true, 0.0, false, true}, 550 * 0.55},
        {"a factor that is not a number", 2000, 2, {kNaN, false, 0.0, false, false}, 0.0},
        {"raw 0 times an infinite factor", 0, 1, {kInf, false, 0.0, false, false}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(bench::ScreenValue(c.raw, c.channel, c.conversion), c.value) << c.what;
    // Only NaN and negative results become 0. Infinity passes through here and is held later, at
    // 880 by the lambda block and at 300 by the indicator step.
    EXPECT_EQ(bench::ScreenValue(100, 2, {kInf, false, 0.0, false, false}), kInf);
}

// The position is the value plus 120, held between 120 and 880, and the left edge is that position
// truncated: 179.5 gives 299.5 and draws at 299. Both switch points themselves are still lime, so
// yellow needs a position below 300 and blue one above 600.
TEST(ChannelIndicators, LambdaBlockPositionAndColourAtTheSwitchPoints) {
    struct Case {
        const char* what;
        double value;
        double position;
        int left;
        TColor colour;
    };
    // Yellow switch at 300, blue switch at 600 (block starts, bar from 120).
    const Case cases[] = {
        {"raw 0: block at the bar's start", 0.0, 120.0, 120, clYellow},
        {"just below the yellow switch", 179.5, 299.5, 299, clYellow},
        {"exactly at the yellow switch", 180.0, 300.0, 300, clLime},
        {"exactly at the blue switch", 480.0, 600.0, 600, clLime},
        {"one pixel past the blue switch", 481.0, 601.0, 601, clBlue},
        {"full scale of a lambda channel", 4095 * 0.1343183344526528 * 1.38, 4095 * 0.1343183344526528 * 1.38 + 120,
         879, clBlue},
        {"beyond the bar is held at its end", 5000.0, 880.0, 880, clBlue},
        {"infinite is held at the end", kInf, 880.0, 880, clBlue},
        {"not a number is the start", kNaN, 120.0, 120, clYellow},
    };
    for (const Case& c : cases) {
        const bench::LambdaBlock block = bench::LambdaBlockOf(c.value, 300, 600);
        EXPECT_DOUBLE_EQ(block.position, c.position) << c.what;
        EXPECT_EQ(block.left, c.left) << c.what;
        EXPECT_EQ(block.colour, c.colour) << c.what;
    }
    // A block is 40 wide and 15 high, so one held at 880 ends at 920. Channel 6 has its own track
    // 21 pixels lower.
    EXPECT_EQ(bench::LambdaBlockRect(1, 879), (TRect{879, 675, 919, 690}));
    EXPECT_EQ(bench::LambdaBlockRect(6, 120), (TRect{120, 696, 160, 711}));
}

TEST(ChannelIndicators, DialAndColumnStepsStayOnTheScaleAndInTheNeedleTables) {
    struct Case {
        double value;
        int step;
    };
    // Steps truncate rather than round (299.99 gives 299), and a column channel's full scale of
    // about 302.5 is held at 300.
    const Case cases[] = {{0.0, 0},     {150.9, 150}, {4095 * 0.1343183344526528 * 0.55, 300},
                          {-5.0, 0},    {kNaN, 0},    {kInf, 300},
                          {299.99, 299}};
    for (const Case& c : cases) EXPECT_EQ(bench::IndicatorStep(c.value), c.step) << c.value;
    // Needle tables are indexed from 0 to 359, so an index outside that range is moved to the
    // nearer end.
    EXPECT_EQ(bench::NeedleIndex(-1), 0);
    EXPECT_EQ(bench::NeedleIndex(300), 300);
    EXPECT_EQ(bench::NeedleIndex(400), 359);
    // A 3-pixel marker beside its level bar: at the foot for 0, at the top for 300.
    EXPECT_EQ(bench::ColumnMarkerRect(1, 0), (TRect{796, 363, 816, 366}));
    // The top edge is 363 minus the step, here 363 - 150 = 213, and neighbouring columns stand 60
    // pixels apart.
    EXPECT_EQ(bench::ColumnMarkerRect(2, 150), (TRect{856, 213, 876, 216}));
    EXPECT_EQ(bench::ColumnMarkerRect(4, 300), (TRect{976, 63, 996, 66}));
    EXPECT_EQ(bench::ColumnMarkerRect(3, 1000), (TRect{916, 63, 936, 66}));
    EXPECT_EQ(bench::DialCentre(3), (TPoint{607, 520}));
    // Channels 2-5 and 7-10 share slots 1 to 4, while the lambda channels 1 and 6, and the invalid
    // channel 0, give slot 0.
    const int slotOf[11] = {0, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
    for (int channel = 0; channel <= 10; ++channel)
        EXPECT_EQ(bench::IndicatorSlot(channel), slotOf[channel]) << channel;
}

// The figures fit a percentage with 0.5 added: 10.2 becomes 10.7, which prints as 11 but truncates
// to 10. A percentage that is not finite counts as 0, so the box still reads 1 and 0 is stored.
TEST(ChannelIndicators, ThrottleShowsHalfUpAndStoresTheTruncatedSum) {
    struct Case {
        const char* what;
        std::uint16_t raw;
        double zeroVolts;
        double voltsPerPct;
        const char* text;
        int stored;
    };
    // Solved backwards from the wanted result: raw 1000 is 1.221 volts, and 1.021 volts above the
    // zero point must come out as 10.2 %.
    const double perPctFor10_2 = (1000 * 0.001221 - 0.2) / 10.2;
    const Case cases[] = {
        {"10.2 % shows 11 and stores 10", 1000, 0.2, perPctFor10_2, "11", 10},
        {"closed throttle", 164, 0.2, 0.03, "1", 0},
        {"inverted sensor: volts fall as the throttle opens", 2048, 3.0, -0.02, "25", 25},
        {"no calibration: 0 volts per percent", 3000, 0.0, 0.0, "1", 0},
        {"a calibration so small the percentage is infinite", 4095, 0.0, 1e-320, "1", 0},
        {"a zero point that is not a number", 2000, kNaN, 0.03, "1", 0},
    };
    for (const Case& c : cases) {
        const bench::ThrottleReading reading = bench::ThrottleOf(c.raw, c.zeroVolts, c.voltsPerPct);
        EXPECT_EQ(Format("%.0f", reading.shown), AnsiString(c.text)) << c.what;
        EXPECT_EQ(reading.stored, c.stored) << c.what;
    }
}

}  // namespace
