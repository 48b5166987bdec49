// Tick layouts of axes and the 1-2-5 roundings, by tables of cases.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "numerics/AxisScaling.h"

namespace {

// Checks the tick layout that CalcScalePars computes for an axis, then the 1-2-5 roundings, the
// integer roundings and the value swap. Each TickCase is one parameter of the TickLayout test: a
// tick count and two axis ends go in, and the first tick, the signed step and the number of short
// intervals are compared with the row. The TickLayoutEnds tests cover ends and counts that allow
// no ordinary division, where the function must still return.
struct TickCase {
    const char* what;
    // A target and not a promise: 0..10 with 5 gives a step of 1, hence eleven ticks.
    int numTicks;
    long double low, high;
    // The step has the sign of high - low, and first is the first multiple of it met when going
    // from low to high: 0.05..1 with step 0.1 starts at 0.1. With equal ends the step is 0 and
    // first is that end.
    long double first, dist;
    // Intervals between two neighbouring ticks: 5 for steps that begin with 1 or 5, 4 for those
    // that begin with 2, and 1 when there is no step.
    int shortTicks;
};

class TickLayout : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickLayout, GivesTheFirstTickTheStepAndTheShortIntervals) {
    const TickCase& c = GetParam();
    // Values that no case expects, so an output left unassigned shows up.
    long double first = -999, dist = -999;
    std::uint16_t nShort = 99;
    CalcScalePars(c.numTicks, c.low, c.high, first, dist, nShort);
    // The allowed error grows with the first tick but stays at least 1e-12, because a tick
    // expected at 0 would otherwise have to match exactly.
    const long double tol = 1e-12L * std::max<long double>(1, std::fabs(c.first));
    EXPECT_NEAR(static_cast<double>(dist), static_cast<double>(c.dist), 1e-15 * std::fabs(static_cast<double>(c.dist)))
        << c.what;
    EXPECT_NEAR(static_cast<double>(first), static_cast<double>(c.first), static_cast<double>(tol)) << c.what;
    EXPECT_EQ(nShort, c.shortTicks) << c.what;
}

// Here q is the span divided by the tick count. The step is the largest of 1, 2 or 5 times a power
// of ten that lies below q, so 3 gives 2 and 5 also gives 2. Powers of ten are the exception: q =
// 10 gives 10 itself, and 999.99999999 is taken as 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, TickLayout,
    ::testing::Values(
        TickCase{"0..10 in 5: q = 2 takes the smaller step 1", 5, 0, 10, 0, 1, 5},
        TickCase{"10..0 in 5: the step carries the direction", 5, 10, 0, 10, -1, 5},
        TickCase{"0.05..1 in 5: q = 0.19, step 0.1, first 0.1", 5, 0.05L, 1, 0.1L, 0.1L, 5},
        TickCase{"-7..-3 in 2: negative range", 2, -7, -3, -7, 1, 5},
        TickCase{"0..35 in 5: q = 7 gives 5", 5, 0, 35, 0, 5, 5},
        TickCase{"0..15 in 5: q = 3 gives 2 with four short intervals", 5, 0, 15, 0, 2, 4},
        TickCase{"0..25 in 5: q = 5 takes the smaller step 2", 5, 0, 25, 0, 2, 4},
        TickCase{"0..100 in 3: the scale's default, step 20", 3, 0, 100, 0, 20, 4},
        TickCase{"100..0 in 3: reversed", 3, 100, 0, 100, -20, 4},
        TickCase{"q = 10 exactly takes 10", 2, 0, 20, 0, 10, 5},
        TickCase{"q just below 1000 snaps to the decade", 1, 0, 999.99999999L, 0, 1000, 5},
        TickCase{"q just above 0.01 snaps to the decade", 1, 0, 0.0100000000001L, 0, 0.01L, 5},
        TickCase{"Low 0.0005 past a multiple counts as on it", 5, 10.0005L, 22, 10, 2, 4},
        TickCase{"Low 0.003 past a multiple goes to the next", 5, 10.003L, 22, 12, 2, 4},
        TickCase{"reversed, Low just before a multiple", 5, 19.9995L, 8, 20, -2, 4},
        TickCase{"equal ends", 5, 3.5L, 3.5L, 3.5L, 0, 1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct Degenerate {
    const char* what;
    int numTicks;
    long double low, high;
};

// The layout returns for any input, and then gives no step or a usable one.
TEST(TickLayoutEnds, ReturnsForEndsThatCannotBeDividedIntoSteps) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const Degenerate cases[] = {
        {"NaN low", 5, nan, 10},
        {"NaN high", 5, 0, nan},
        {"infinite high", 5, 0, inf},
        {"minus infinite low", 5, -inf, 0},
        {"span beyond the largest value", 5, -std::numeric_limits<long double>::max(),
         std::numeric_limits<long double>::max()},
    };
    // In the last row both ends are finite, but their difference overflows to infinity. All rows
    // must end like equal ends do, with step 0 and one short interval.
    for (const auto& c : cases) {
        long double first = 0, dist = 1;
        std::uint16_t nShort = 0;
        CalcScalePars(c.numTicks, c.low, c.high, first, dist, nShort);
        EXPECT_EQ(dist, 0) << c.what;
        EXPECT_EQ(nShort, 1) << c.what;
    }
}

TEST(TickLayoutEnds, ATinySpanAtALargeOffsetEndsWithAStepNearTheStart) {
    // Steps of 2e5 are lost in 7.77e24: adding one does not move the tick.
    long double first = 0, dist = 0;
    std::uint16_t nShort = 0;
    // Where long double has a 64-bit mantissa, neighbouring values here are 2^19 = 524288 apart.
    // Then low + 1e6 is stored as low + 1048576, a fifth of that is about 209715, and the step
    // becomes 2e5, less than half the spacing.
    const long double low = 7.77e24L;
    CalcScalePars(5, low, low + 1e6L, first, dist, nShort);
    EXPECT_NEAR(static_cast<double>(dist), 2e5, 1e-6);
    EXPECT_NEAR(static_cast<double>(first / low), 1.0, 1e-15);
}

TEST(TickLayoutEnds, NoTickCountBelowOneDividesByZero) {
    long double first = 0, dist = 0;
    std::uint16_t nShort = 0;
    // Counts of 0 and -3 give the layout of a single interval: q = 10 and step 10.
    CalcScalePars(0, 0, 10, first, dist, nShort);
    EXPECT_NEAR(static_cast<double>(dist), 10, 1e-12);
    CalcScalePars(-3, 0, 10, first, dist, nShort);
    EXPECT_NEAR(static_cast<double>(dist), 10, 1e-12);
}

struct RoundCase {
    double (*fn)(double);
    // Printed on failure, since the pointer does not tell which function was called.
    const char* name;
    double x, expected;
};

TEST(SeriesRounding, RoundsOntoOneTwoFive) {
    const RoundCase cases[] = {
        {Round125, "Round125", 0, 0},          {RoundPos125, "RoundPos125", 0, 0},
        {RoundNeg125, "RoundNeg125", 0, 0},    {Round125, "Round125", 1.49, 1},
        {Round125, "Round125", 2.9, 2},        {Round125, "Round125", 7.9, 5},
        {Round125, "Round125", 9, 10},         {Round125, "Round125", -0.0031, -0.005},
        {Round125, "Round125", 1000, 1000},    {RoundPos125, "RoundPos125", 3, 5},
        {RoundPos125, "RoundPos125", -3, -2},  {RoundNeg125, "RoundNeg125", 3, 2},
        {RoundNeg125, "RoundNeg125", -3, -5},  {RoundPos125, "RoundPos125", 1000, 1000},
        {RoundPos125, "RoundPos125", 5.01, 10}, {RoundNeg125, "RoundNeg125", 0.0199, 0.01},
    };
    // Round125 does not pick the nearest value: 7.9 goes to 5 although 10 is closer, and -0.0031
    // goes to -0.005 although -0.002 is closer. RoundPos125 and RoundNeg125 go up and down by
    // value, not by magnitude, so -3 becomes -2 and -5.
    for (const auto& c : cases)
        EXPECT_NEAR(c.fn(c.x), c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected))) << c.name << "(" << c.x << ")";
    EXPECT_TRUE(std::isnan(Round125(std::nan(""))));
    EXPECT_EQ(RoundPos125(-HUGE_VAL), -HUGE_VAL);
}

TEST(IntegerRounding, FloorCeilingAndSign) {
    EXPECT_EQ(IntNeg(-2.5), -3);
    EXPECT_EQ(IntNeg(2.5), 2);
    EXPECT_EQ(IntPos(2.5), 3);
    EXPECT_EQ(IntPos(-2.5), -2);
    EXPECT_EQ(IntNeg(3), 3);
    EXPECT_EQ(IntPos(3), 3);
    EXPECT_EQ(IntNeg(3.5), 3);
    EXPECT_EQ(IntPos(-3.5), -3);
    // beyond the 32-bit range the ends of the range, not its low bits
    EXPECT_EQ(IntNeg(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(IntPos(-1e12), std::numeric_limits<int>::min());
    // Rounding up reaches the largest int exactly, which is still in range.
    EXPECT_EQ(IntPos(2147483646.5), 2147483647);
    // Zero counts as positive, and NaN falls on the negative side.
    EXPECT_EQ(Signum(0), 1);
    EXPECT_EQ(Signum(-0.1), -1);
    EXPECT_EQ(Signum(std::nan("")), -1);
}

TEST(ExChangeValues, SwapsTypedAndUntypedValues) {
    long double a = 1.5L, b = -2.25L;
    ExChange(a, b);
    EXPECT_EQ(a, -2.25L);
    EXPECT_EQ(b, 1.5L);
    char x[3] = {'a', 'b', 'c'}, y[3] = {'x', 'y', 'z'};
    // The count limits the swap to the first two bytes, so c and z stay where they are.
    ExChange(x, y, 2);
    EXPECT_EQ(std::string(x, 3), "xyc");
    EXPECT_EQ(std::string(y, 3), "abz");
    ExChange(x, y, 0);
    EXPECT_EQ(std::string(x, 3), "xyc");
}

}  // namespace
