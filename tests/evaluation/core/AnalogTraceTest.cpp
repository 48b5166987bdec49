// The "Analog" page's arithmetic: the right scale for each quantity, the rows of the
// main curve, the delayed sample of a channel and the conversion of its raw value.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "evaluation/core/AnalogTrace.h"

namespace evaluation {
namespace {

TEST(AnalogTrace, RightScaleTexts) {
    const auto hp = RightScaleTexts(AnalogQuantity::Power, 150, 0, 15000, false, false);
    ASSERT_EQ(hp.size(), 7u);
    EXPECT_EQ(hp[0].text, "150");
    EXPECT_EQ(hp[1].y, 100);
    EXPECT_EQ(hp[1].text, "120");
    EXPECT_EQ(hp[3].y, 265);
    EXPECT_EQ(hp[3].text, "Hp");
    EXPECT_EQ(hp[5].text, "30");
    EXPECT_EQ(hp[6].text, "0");
    EXPECT_EQ(RightScaleTexts(AnalogQuantity::Power, 150, 0, 0, true, false)[3].text, "Kw");
    const auto speed = RightScaleTexts(AnalogQuantity::Speed, 150, 0, 15000, false, true);
    EXPECT_EQ(speed.back().y, 292);
    EXPECT_EQ(speed.back().text, "Mph");
    const auto rpm = RightScaleTexts(AnalogQuantity::Rpm, 150, 0, 15000, false, false);
    EXPECT_EQ(rpm[0].text, "15000");
    EXPECT_EQ(rpm[1].text, "13500") << "steps of 1500";
    EXPECT_EQ(rpm[10].text, "Rpm");
    EXPECT_EQ(rpm[11].text, "0");
    EXPECT_EQ(rpm[11].y, 535);
}

// Each number of the speed scale stands beside the row where the curve draws that
// speed, as the power scale's numbers do for power (a label's text is 13 rows high).
TEST(AnalogTrace, SpeedScaleNumbersStandWhereTheCurveDrawsThem) {
    for (const bool mph : {false, true}) {
        SCOPED_TRACE(mph ? "mph" : "km/h");
        int numbers = 0;
        for (const ScaleText& label : RightScaleTexts(AnalogQuantity::Speed, 150, 0, 15000, false, mph)) {
            if (label.text == "Kph" || label.text == "Mph") continue;
            ++numbers;
            const double speed = std::stod(label.text);
            EXPECT_NEAR(SpeedRow(speed), label.y + 6, 10) << label.text << " written at row " << label.y;
        }
        EXPECT_EQ(numbers, 11);
    }
    // A 162 km/h point lies between the labels either side of it.
    const auto labels = RightScaleTexts(AnalogQuantity::Speed, 150, 0, 15000, false, false);
    const auto above = std::find_if(labels.rbegin(), labels.rend(), [](const ScaleText& l) {
        return l.text != "Kph" && std::stod(l.text) >= 162.0;
    });
    ASSERT_NE(above, labels.rend());
    EXPECT_LT(above->y, SpeedRow(161.8));
    EXPECT_GT(above->y + 55, SpeedRow(161.8));
}

TEST(AnalogTrace, MainCurveRowsAreGuarded) {
    EXPECT_EQ(PowerRow(75.0, 150), 274);
    EXPECT_EQ(SpeedRow(100.7), 449) << "one pixel per speed unit";
    EXPECT_EQ(RpmRow(7500, 0, 15000), 274);
    EXPECT_EQ(PowerRow(10.0, 0), 549 - 5500) << "a power axis of 0 counts as 1";
    EXPECT_EQ(RpmRow(7500, 7000, 7000), 549 - 550 * 500);
}

// A damaged run (a ratio of 1e300, no number at all) gives rows far off the plot on
// the value's side, or the bottom row for no number: never an overflow.
TEST(AnalogTrace, RowsOfValuesFarOffThePlotAreHeld) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* what;
        double value;
        int row;
    } cases[] = {
        {"far above", 1e300, -kFarRow},  {"infinitely above", inf, -kFarRow}, {"far below", -1e300, 549 + kFarRow},
        {"infinitely below", -inf, 549 + kFarRow}, {"no number", nan, 549},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpeedRow(c.value), c.row) << "speed " << c.what;
        EXPECT_EQ(RpmRow(c.value, 0, 15000), c.row) << "rpm " << c.what;
        EXPECT_EQ(PowerRow(c.value, 150), c.row) << "power " << c.what;
    }
}

TEST(AnalogTrace, DelayedSampleIsAlwaysAfterTheSample) {
    std::vector<double> time(1600, 0.0);
    for (int i = 0; i <= 200; ++i) time[i] = 0.05 * i;
    EXPECT_EQ(DelayedSample(time, 10, 0.0), 11) << "even a zero delay takes the next sample";
    EXPECT_EQ(DelayedSample(time, 10, 0.12), 13);
    EXPECT_EQ(DelayedSample(time, 150, 100.0), 1599) << "a delay past the run";
    EXPECT_EQ(DelayedSample(time, 1599, 0.0), 1599);
}

TEST(AnalogTrace, ChannelConversion) {
    std::vector<std::uint16_t> run(1600, 745);
    run[1598] = 0;
    run[1599] = 1490;
    struct Case {
        const char* what;
        int j;
        ChannelConversion c;
        double row;
    };
    const Case cases[] = {
        {"745 / 7.45 = 100, upright", 5, {}, 449.0},
        {"factor 2, offset 10", 5, {2.0, true, 10.0, true, false, 0}, 549.0 - 210.0},
        {"divide and subtract", 5, {2.0, false, 10.0, false, false, 0}, 549.0 - 40.0},
        {"inverted", 5, {1.0, true, 0.0, true, true, 0}, 100.0},
        {"smoothing 2 at the run's end: samples 1597, 1598, 1599", 1597, {1.0, true, 0.0, true, false, 2},
         549.0 - (745 + 0 + 1490) / 3 * 0.1342281879194631},
        {"smoothing past the end takes the last sample again", 1599, {1.0, true, 0.0, true, false, 5},
         549.0 - 1490 * 0.1342281879194631},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(ChannelRow(run, c.j, c.c), c.row, 1e-9);
    }
}

}  // namespace
}  // namespace evaluation
