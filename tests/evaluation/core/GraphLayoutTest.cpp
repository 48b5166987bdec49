// The result graph's geometry by tables: axis divisions and labels for the ranges the
// operator can set, the guarded pixel mapping, the spline's points and the column
// tables of the cursor read-out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "evaluation/core/GraphLayout.h"
#include "platform/runtime/Numbers.h"

namespace evaluation {
namespace {

TEST(GraphLayout, AxisDivisions) {
    struct Case {
        const char* what;
        // The three axes share one signature, so the function is part of the row. Power divides a
        // height of 550 pixels, rpm and speed a width of 800.
        AxisDivisions (*divide)(int, int);
        int min, max;
        int count, labelStep;
        double pixelStep;
    };
    // The count is the span divided by the label step, truncated and at least 1: 0-25 by 2 gives
    // 12 divisions of 550 / 12 pixels. Where only one division is left, the label step is the
    // whole span, which is why a range of 100 gives 100 and the reversed one gives -15000. The
    // span -2000000000 to 2000000000 is 4000000000, more than an int holds, so it has to be
    // computed in a wider type.
    const Case cases[] = {
        {"power 0-150", PowerDivisions, 0, 150, 10, 15, 55.0},
        {"power range 40", PowerDivisions, 20, 60, 8, 5, 68.75},
        {"power 0-300", PowerDivisions, 0, 300, 10, 30, 55.0},
        {"power 0-200", PowerDivisions, 0, 200, 8, 25, 68.75},
        {"power 0-100", PowerDivisions, 0, 100, 10, 10, 55.0},
        {"power 0-25", PowerDivisions, 0, 25, 12, 2, 550.0 / 12},
        {"power 0-10", PowerDivisions, 0, 10, 10, 1, 55.0},
        {"power range 0: one division", PowerDivisions, 50, 50, 1, 0, 550.0},
        {"rpm 0-15000", RpmDivisions, 0, 15000, 15, 1000, 800.0 / 15},
        {"rpm 0-6000: by 500", RpmDivisions, 0, 6000, 12, 500, 800.0 / 12},
        {"rpm 0-1000: by 250", RpmDivisions, 0, 1000, 4, 250, 200.0},
        {"rpm range 100: one division", RpmDivisions, 3000, 3100, 1, 100, 800.0},
        {"speed 0-300", SpeedDivisions, 0, 300, 12, 25, 800.0 / 12},
        {"speed 0-200", SpeedDivisions, 0, 200, 10, 20, 80.0},
        {"speed 50-150", SpeedDivisions, 50, 150, 10, 10, 80.0},
        {"speed range 5: one division", SpeedDivisions, 0, 5, 1, 5, 800.0},
        {"power span beyond an int", PowerDivisions, -2000000000, 2000000000, 133333333, 30, 550.0 / 133333333},
        {"a reversed span: one division", RpmDivisions, 15000, 0, 1, -15000, 800.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AxisDivisions d = c.divide(c.min, c.max);
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.labelStep, c.labelStep);
        EXPECT_DOUBLE_EQ(d.pixelStep, c.pixelStep);
    }
    // Cut to whole pixels, 800 / 15 = 53.33 becomes 53 and 800 / 12 = 66.67 becomes 66; fifteen
    // steps of 53 cover 795 of the 800 pixels.
    EXPECT_EQ(static_cast<int>(RpmDivisions(0, 15000).pixelStep), 53);
    EXPECT_EQ(static_cast<int>(SpeedDivisions(0, 300).pixelStep), 66);
}

TEST(GraphLayout, AxisLabels) {
    EXPECT_EQ(AxisLabels(0, 15, 3), (std::vector<std::string>{"0", "15", "30"}));
    // The arguments are first value, step and number of labels; the optional fourth divides the
    // printed value, so 1000 is written as 10.
    EXPECT_EQ(AxisLabels(0, 1000, 3, 100), (std::vector<std::string>{"0", "10", "20"}));
    EXPECT_EQ(AxisLabels(-20, 10, 3), (std::vector<std::string>{"-20", "-10", "0"}));
}

TEST(GraphLayout, MappingIsGuardedAgainstZeroSpansAndWildValues) {
    // The horizontal range comes first, then the vertical one. Rows count downwards from 549: 75
    // of 150 is 275 pixels up, row 274, and the top value 150 lands on row -1, just above the
    // plot.
    const PlotMapping map = MappingOf(0, 15000, 0, 150);
    EXPECT_EQ(map.Column(7500), 400);
    EXPECT_EQ(map.Row(0), 549);
    EXPECT_EQ(map.Row(150), -1);
    EXPECT_EQ(map.Row(75), 274);
    const PlotMapping flat = MappingOf(100, 100, 40, 40);
    EXPECT_EQ(flat.Column(101), 800) << "a zero span counts as one unit";
    EXPECT_EQ(flat.Row(41), -1);
    // INT32_MIN stands for no number as well as for a value too large, so a caller cannot tell
    // from it on which side the value lay.
    EXPECT_EQ(map.Row(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
    EXPECT_EQ(map.Column(1e300), INT32_MIN);
}

TEST(GraphLayout, SplinePoints) {
    const std::vector<PixelPoint> controls = {{0, 0}, {60, 120}, {120, 0}, {180, 120}};
    // One segment gives six points, for t from 0 to 1 in steps of 0.2.
    const auto path = SplinePath(controls, 1);
    ASSERT_EQ(path.size(), 6u);
    EXPECT_EQ(path[0], (PixelPoint{0, 0})) << "the pen moves to the first control point itself";
    // t = 0.2: b0 = 0.08533, b1 = 0.63467 (rounded), b2 = 0.27467, b3 = 0.00133.
    const double t = 0.2;
    const double b[4] = {(1 - t) * (1 - t) * (1 - t) / 6, t * t * t / 2 - t * t + 2.0 / 3,
                         (-t * t * t + t * t + t) / 2 + 1.0 / 6, t * t * t / 6};
    EXPECT_EQ(path[1].x, static_cast<int>(b[0] * 0 + b[1] * 60 + b[2] * 120 + b[3] * 180));
    EXPECT_EQ(path[1].y, static_cast<int>(b[1] * 120 + b[3] * 120));
    // At t = 1 the weights are 0, 1/6, 2/3 and 1/6, so x is 10 + 80 + 30 = 120. The expected value
    // is computed instead of written out because rounding just below 120 would truncate to 119.
    const double w[4] = {0.0, 0.5 - 1.0 + 2.0 / 3, (-1.0 + 1.0 + 1.0) / 2 + 1.0 / 6, 1.0 / 6};
    EXPECT_EQ(path[5].x, static_cast<int>(w[1] * 60 + w[2] * 120 + w[3] * 180)) << "t reaches 1.0 exactly";
    EXPECT_EQ(path[5].y, static_cast<int>(w[1] * 120 + w[3] * 120));
    // Rows below 546 go under the area.
    const std::vector<PixelPoint> low = {{0, 548}, {10, 548}, {20, 548}, {30, 548}};
    const auto under = SplinePath(low, 1);
    // The check starts at 1 because point 0 is the first control point itself.
    for (std::size_t k = 1; k < under.size(); ++k) EXPECT_EQ(under[k].y, 550);
    // Control points past the copied ones repeat the last one: two points, two segments.
    const std::vector<PixelPoint> two = {{0, 100}, {60, 100}};
    const auto ends = SplinePath(two, 2);
    ASSERT_EQ(ends.size(), 12u);
    // A tolerance of 1 is needed because a mean that rounds to just under 100 is truncated to 99.
    for (const PixelPoint& p : ends) EXPECT_NEAR(p.y, 100, 1);
    EXPECT_NEAR(ends.back().x, 60, 1) << "the curve ends at its last point, nothing read past it";
    EXPECT_TRUE(SplinePath({}, 3).empty());
    EXPECT_TRUE(SplinePath(two, 0).empty());
}

// Every point of a spline is the weighted mean of its segment's four control points,
// x and y each computed on its own and truncated: for curves on the plot, far off it
// and across the edge where the conversion needs its guard.
TEST(GraphLayout, SplinePointsAreTheWeightedMeansOfTheirControlPoints) {
    std::vector<double> steps;
    for (double t = 0.0; t <= 1.0; t += 0.2) steps.push_back(t);
    // The steps are summed up, so rounding decides whether the last one still passes the loop's
    // test. With only five of them, steps[5] below would be read past the end.
    ASSERT_EQ(steps.size(), 6u);
    const auto expected = [](double t, PixelPoint p0, PixelPoint p1, PixelPoint p2, PixelPoint p3, bool x) {
        const double t2 = t * t, t3 = t2 * t;
        const double b0 = (1 - t) * (1 - t) * (1 - t) / 6, b1 = t3 / 2 - t2 + 2.0 / 3.0,
                     b2 = (-t3 + t2 + t) / 2 + 1.0 / 6.0, b3 = t3 / 6;
        const auto c = [x](PixelPoint p) { return static_cast<double>(x ? p.x : p.y); };
        // Truncation makes the comparison sensitive to the last bit: a sum rounded differently
        // near a whole number would differ by one pixel.
        return TruncToInt(b0 * c(p0) + b1 * c(p1) + b2 * c(p2) + b3 * c(p3));
    };
    struct Range {
        const char* what;
        int low, high;
    } ranges[] = {{"on the plot", -5, 900},
                  {"far off it", -1'000'000'000, 1'000'000'000},
                  {"at the guard's edge", (1 << 30) - 3, (1 << 30) + 3},
                  {"at the int range's end", 2'147'483'000, 2'147'483'647}};
    // A fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 rng(11);
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.what);
        std::uniform_int_distribution<int> coordinate(range.low, range.high);
        std::vector<PixelPoint> controls(40);
        for (PixelPoint& p : controls) p = {coordinate(rng), coordinate(rng)};
        const int segments = 40;
        const auto path = SplineCurve(controls, segments);
        ASSERT_EQ(path.size(), static_cast<std::size_t>(segments) * 6);
        // With as many segments as control points, the last segment asks for points 39 to 42.
        // Indexes past 39 take the last point again, the same rule the curve follows at its end.
        const auto at = [&](int k) { return controls[std::min<std::size_t>(k, controls.size() - 1)]; };
        // Segment 0 skips step 0, since a spline's first entry is its first control point and no
        // weighted mean.
        for (int i = 0; i < segments; ++i)
            for (int s = i == 0 ? 1 : 0; s < 6; ++s) {
                const PixelPoint got = path[static_cast<std::size_t>(i) * 6 + s];
                ASSERT_EQ(got.x, expected(steps[s], at(i), at(i + 1), at(i + 2), at(i + 3), true)) << i << " " << s;
                ASSERT_EQ(got.y, expected(steps[s], at(i), at(i + 1), at(i + 2), at(i + 3), false)) << i << " " << s;
            }
    }
}

// Control points at the ends of the int range (a mapped NaN or a value far off the
// plot): the weighted means of such points are held as the guarded conversion holds
// them, never cast out of range.
TEST(GraphLayout, SplineThroughFarControlPoints) {
    for (const int v : {INT32_MAX, INT32_MIN, 2'147'483'000, -2'147'483'000}) {
        const std::vector<PixelPoint> far = {{v, 10}, {v, 20}, {v, 30}, {v, 40}};
        const auto path = SplineCurve(far, 3);
        ASSERT_EQ(path.size(), 18u);
        for (const PixelPoint& p : path) {
            // Either the point stays within 1 of v, the allowance for truncation, or it became the
            // guard's INT32_MIN. The subtraction is done in long long because INT32_MIN -
            // INT32_MAX does not fit an int.
            const bool held = std::abs(static_cast<long long>(p.x) - v) <= 1 || p.x == INT32_MIN;
            EXPECT_TRUE(held) << v << " became " << p.x;
            // The far x must not disturb y: weights that add up to 1 keep each y between the
            // smallest and largest control value.
            EXPECT_GE(p.y, 10);
            EXPECT_LE(p.y, 40);
        }
    }
}

TEST(GraphLayout, ColumnTables) {
    // The tables start with 7.0 and 9 so that a cleared entry can be told from one never touched.
    std::vector<double> values(910, 7.0);
    std::vector<std::uint32_t> flags(910, 9);
    const std::vector<std::int32_t> columns = {10, 10, 14, 30, -3, 805, 40, 16};
    const std::vector<double> curve = {5.0, 8.0, 4.0, 6.0, 9.0, 9.0, -2.0, 2.0};
    // Points 0 to 7 are entered, the end 8 being exclusive. Column -3 lies outside the table and
    // must not be written.
    FillColumnTable(columns, curve, 0, 8, values, flags);
    EXPECT_EQ(values[10], 8.0) << "the largest value of a column";
    EXPECT_EQ(flags[10], 1u);
    EXPECT_EQ(values[12], 6.0) << "r = 2 (column 14) before r = 4 (column 16): (4 + 8) / 2";
    EXPECT_EQ(flags[12], 0u) << "a filled column is no neighbour";
    EXPECT_EQ(values[15], 3.0) << "(2 + 4) / 2";
    // Column 11 lies between column 10 with 8 and column 14 with 4 and gets (8 + 4) / 2 = 6, the
    // same as column 12: the mean is not weighted by distance.
    EXPECT_EQ(values[11], 6.0);
    // Column 30 is only 5 away on the right, but the nearest on the left is 16, 9 away, and one
    // neighbour is not enough to fill a gap.
    EXPECT_EQ(values[25], 0.0) << "no measured neighbour within 6 columns on the left";
    EXPECT_EQ(values[40], 0.0) << "negative values are not stored";
    EXPECT_EQ(values[809], 0.0) << "cleared";
    EXPECT_EQ(values[850], 7.0) << "columns past 809 are not touched";
    // An empty range gives an all-zero table.
    FillColumnTable(columns, curve, 0, 0, values, flags);
    for (int c = 0; c < 800; ++c) ASSERT_EQ(values[c], 0.0);
}

}  // namespace
}  // namespace evaluation
