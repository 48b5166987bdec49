// What a zoom rectangle does to the graph's ranges, which table entries the read-out
// cursors look up wherever the pointer goes, and the step rules of the maximum speed
// and power spin edits.
#include <gtest/gtest.h>

#include <climits>

#include "evaluation/core/GraphInteraction.h"

namespace evaluation {
namespace {

// The ranges stand in the order power, speed, rpm, as in every row of the table below.
constexpr GraphRanges kStandard{{0, 150}, {0, 300}, {0, 15000}};

TEST(GraphInteraction, ZoomRectangles) {
    struct Case {
        const char* what;
        GraphRanges before;
        PixelRect rect;
        // Chooses which horizontal range the rectangle's x limits change: speed when true, rpm
        // when false. The other one must come back as it was.
        bool xIsSpeed;
        GraphRanges after;
    };
    // Speed limits are truncated to tens like the power limits: pixels 213 and 427 are speeds 79.9
    // and 160.1, giving 70 and 160. Rpm differs: pixel 315 is 5906 rpm and gives 6000. When both
    // limits fall on the same step, the upper one is moved up by the least span, 10 or 500: a
    // click at x 405 is speed 151.9, so 150 to 160.
    const Case cases[] = {
        // py = 3.667: a = 122.7, b = 68.2; the top is trunc(12.77) x 10, the bottom trunc(6.82) x 10.
        {"drag y 100 to 300 on 0-150", kStandard, {0, 100, 800, 300}, true, {{60, 120}, {0, 300}, {0, 15000}}},
        {"dragged upwards: the same", kStandard, {800, 300, 0, 100}, true, {{60, 120}, {0, 300}, {0, 15000}}},
        {"speed 80-160 of 0-300 (px 2.667)", kStandard, {213, 0, 427, 550}, true,
         {{0, 150}, {70, 160}, {0, 15000}}},
        {"rpm 3094-5906 of 0-15000 (px 0.0533)", kStandard, {165, 0, 315, 550}, false,
         {{0, 150}, {0, 300}, {3000, 6000}}},
        {"rpm rectangle narrower than 500 keeps a span of 500", kStandard, {170, 0, 172, 550}, false,
         {{0, 150}, {0, 300}, {3000, 3500}}},
        {"a click without a drag: power and speed spans of 10", kStandard, {405, 270, 405, 270}, true,
         {{70, 80}, {150, 160}, {0, 15000}}},
        {"a zoom from an offset range", {{50, 100}, {100, 200}, {0, 15000}}, {400, 0, 800, 275}, true,
         {{70, 100}, {150, 200}, {0, 15000}}},
        // Spans of zero would divide by zero: those axes keep their ranges, widened to the least span.
        {"power span 0", {{100, 100}, {0, 300}, {0, 15000}}, {0, 100, 400, 300}, true,
         {{100, 110}, {0, 150}, {0, 15000}}},
        {"speed span 0", {{0, 150}, {80, 80}, {0, 15000}}, {0, 100, 400, 300}, true,
         {{60, 120}, {80, 90}, {0, 15000}}},
        {"rpm span 0", {{0, 150}, {0, 300}, {5000, 5000}}, {0, 100, 400, 300}, false,
         {{60, 120}, {0, 300}, {5000, 5500}}},
        {"a pointer far outside the graph stays within an int", {{0, 2000000000}, {0, 300}, {0, 15000}},
         {0, -30000, 800, 30000}, true, {{INT_MIN, INT_MAX}, {0, 300}, {0, 15000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three ranges are compared in each case, so a zoom that disturbs the axis it was not
        // meant for fails as well.
        const GraphRanges got = ZoomedRanges(c.before, c.rect, c.xIsSpeed);
        EXPECT_EQ(got.power, c.after.power) << got.power.min << ".." << got.power.max;
        EXPECT_EQ(got.speed, c.after.speed) << got.speed.min << ".." << got.speed.max;
        EXPECT_EQ(got.rpm, c.after.rpm) << got.rpm.min << ".." << got.rpm.max;
    }
}

TEST(GraphInteraction, ReadoutIndexesStayWithinTheirTables) {
    struct Column {
        int x, column;
    };
    // The column is the pointer's x held within 0..909; 909 and 910 test the upper limit from both
    // sides.
    for (const Column& c : {Column{0, 0}, {400, 400}, {909, 909}, {-40, 0}, {910, 909}, {INT_MAX, 909}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(ReadoutColumn(c.x), c.column);
    }
    struct Sample {
        const char* what;
        int x, zoom, shift, scroll, sample;
    };
    // The sample is x / zoom + shift + scroll, held within 0..1599: 300 / 2 = 150, and with 100
    // and 50 added 300. The sum 799 + 800 reaches 1599 without being held, while 899 + 800 + 800 =
    // 2499 is cut back. With x at INT_MAX the plain int sum would overflow, so the limit must take
    // effect without it.
    const Sample samples[] = {
        {"zoom 2", 300, 2, 0, 0, 150},
        {"shift and scroll add", 300, 2, 100, 50, 300},
        {"zoom 0 counts as 1", 300, 0, 0, 0, 300},
        {"left of the box", -50, 1, 0, 0, 0},
        {"shift and scroll at their ends", 899, 1, 800, 800, 1599},
        {"last sample", 799, 1, 800, 0, 1599},
        {"far right with a wide zoom", INT_MAX, 1, 800, 800, 1599},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(AnalogReadoutSample(s.x, s.zoom, s.shift, s.scroll), s.sample);
    }
}

TEST(GraphInteraction, MaximumSpinEditSteps) {
    struct Case {
        const char* what;
        // The rule under test is part of the row, so one loop serves both the speed and the power
        // edit.
        SpinStep (*rule)(int);
        int value;
        SpinStep step;
    };
    // Each expected pair is the corrected value and the step to use from there. Up to 200 for
    // speed and 150 for power the step is 10; above that it is 25 and the value goes up to the
    // next multiple of 25. Rounding to the nearest would send 205 back to 200, where the step is
    // 10 again. Power also rounds up at the low end, so 0 becomes 10.
    const Case cases[] = {
        {"speed 190 stays, by 10", MaxSpeedStep, 190, {190, 10}},
        {"speed 200 stays, by 10", MaxSpeedStep, 200, {200, 10}},
        {"speed 201 becomes 225", MaxSpeedStep, 201, {225, 25}},
        {"speed 205 becomes 225", MaxSpeedStep, 205, {225, 25}},
        {"speed 210 becomes 225", MaxSpeedStep, 210, {225, 25}},
        {"speed 250 stays, by 25", MaxSpeedStep, 250, {250, 25}},
        {"power 140 stays, by 10", MaxPowerStep, 140, {140, 10}},
        {"power 150 stays, by 10", MaxPowerStep, 150, {150, 10}},
        {"power 151 becomes 175", MaxPowerStep, 151, {175, 25}},
        {"power 160 becomes 175", MaxPowerStep, 160, {175, 25}},
        {"power 200 stays, by 25", MaxPowerStep, 200, {200, 25}},
        {"power 9 becomes 10", MaxPowerStep, 9, {10, 10}},
        {"power 0 becomes 10", MaxPowerStep, 0, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.rule(c.value), c.step);
    }
}

}  // namespace
}  // namespace evaluation
