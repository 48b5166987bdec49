// Scalar functions, their failures, and the random generators, by tables of cases.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/runtime/Random.h"
#include "platform/runtime/SysUtils.h"
#include "numerics/RandomNumbers.h"
#include "numerics/ScalarFunctions.h"
#include "numerics/ZelError.h"

namespace {

// Compares scalar helpers with tables of known results, within 1e-12 for real values and exactly
// for integers and bits, then checks failures by the text of their exceptions. The random
// generators are tested by replaying seeds, by a formula worked out beside them and by sample
// averages. They keep state between calls: LongRand continues its sequence when given 0, and the
// last test sets RandSeed first so that its samples repeat. The order of calls inside those tests
// therefore matters.
constexpr double pi = std::numbers::pi;

TEST(ScalarFunctions, AnglesBoundsAndDistances) {
    // The calls run while the table is being initialised, so the text in what is the only link
    // from a failure to its call. A canonical angle in degrees keeps 180 itself, while -190 gains
    // a full turn and becomes 170.
    struct {
        const char* what;
        double got, expected;
    } const cases[] = {
        {"AngleToXAxis(0, 0)", AngleToXAxis(0, 0), 3 * pi / 2},
        {"AngleToXAxis(0, 1)", AngleToXAxis(0, 1), pi / 2},
        {"AngleToXAxis(-1, 0)", AngleToXAxis(-1, 0), pi},
        {"AngleToXAxis(1, -1)", AngleToXAxis(1, -1), 7 * pi / 4},
        {"AngleToXAxis(1, 1)", AngleToXAxis(1, 1), pi / 4},
        {"CanonicalAngleDegrees(370)", CanonicalAngleDegrees(370), 10},
        {"CanonicalAngleDegrees(-190)", CanonicalAngleDegrees(-190), 170},
        {"CanonicalAngleDegrees(180)", CanonicalAngleDegrees(180), 180},
        {"CanonicalAngleDegrees(-720.5)", CanonicalAngleDegrees(-720.5), -0.5},
        {"CanonicalAngleRadians(3 pi)", CanonicalAngleRadians(3 * pi), pi},
        {"EuclideanDistance", EuclideanDistance(1, 2, 4, 6), 5},
        {"Min(2, 1)", Min(2, 1), 1},
        {"Max(2, 1)", Max(2, 1), 2},
        {"lg(1000)", lg(1000), 3},
        {"ld(8)", ld(8), 3},
        {"sinh(1)", zel::sinh(1), std::sinh(1.0)},
        {"cosh(-2)", zel::cosh(-2), std::cosh(-2.0)},
        {"tgh(0.5)", tgh(0.5), std::tanh(0.5)},
        {"tg(pi/4)", tg(pi / 4), 1},
        {"cot(pi/4)", cot(pi / 4), 1},
        {"Factorial(0)", static_cast<double>(Factorial(0)), 1},
        {"Factorial(10)", static_cast<double>(Factorial(10)), 3628800},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-12) << c.what;
    // The bounds may be given in either order, and the upper end counts as inside.
    EXPECT_TRUE(WithinBounds(5, 10, 0));
    EXPECT_TRUE(WithinBounds(10, 0, 10));
    EXPECT_FALSE(WithinBounds(10.0001, 0, 10));
    // 1000! lies far beyond a double and within the extended range
    EXPECT_TRUE(std::isfinite(Factorial(1000)));
    // 1000! is about 4.02e2567. The bound needs its L suffix, as a double literal of that size
    // would overflow.
    EXPECT_GT(Factorial(1000), 1e2567L);
}

TEST(ScalarFunctions, IntegerAndBitFunctions) {
    EXPECT_TRUE(IsPrime(2));
    EXPECT_TRUE(IsPrime(3));
    EXPECT_FALSE(IsPrime(9));
    EXPECT_TRUE(IsPrime(-7));
    // This is 2^31 - 1, the largest int and a prime, so a test divisor squared in int arithmetic
    // would overflow before the search could end.
    EXPECT_TRUE(IsPrime(2147483647));
    // neither 0 nor a unit is a prime
    EXPECT_FALSE(IsPrime(0));
    EXPECT_FALSE(IsPrime(1));
    EXPECT_FALSE(IsPrime(-1));
    // The smallest int is written as a difference because 2147483648 is no int literal. Its
    // absolute value does not fit an int either.
    EXPECT_FALSE(IsPrime(-2147483647 - 1));

    // 12/-18 is divided by 6 and keeps its sign in the denominator, giving 2/-3. A zero on either
    // side leaves the pair alone, so 0/5 does not become 0/1. The large pairs must reduce without
    // overflowing.
    struct {
        int num, den, wantNum, wantDen;
    } const fractions[] = {{12, -18, 2, -3}, {0, 5, 0, 5}, {7, 0, 7, 0}, {-1000000007, 1000000007, -1, 1},
                           {1073741824, 1073741824, 1, 1}, {9, 7, 9, 7}};
    for (const auto& f : fractions) {
        int n = f.num, d = f.den;
        // Both arguments are changed in place, hence the copies of the constant row.
        CancelFraction(n, d);
        EXPECT_EQ(n, f.wantNum) << f.num << "/" << f.den;
        EXPECT_EQ(d, f.wantDen) << f.num << "/" << f.den;
    }
    // The result is the number of the set bit: 8 is 2^3 and gives 3. Zero has no set bit and
    // shares the result 31 with the smallest int, so 31 alone does not tell them apart.
    EXPECT_EQ(EncodeLong(0), 31);
    EXPECT_EQ(EncodeLong(8), 3);
    EXPECT_EQ(EncodeLong(-2147483647 - 1), 31);
    // A bit number outside the range gives 0: bit 8 is past a byte, and -1 is refused by
    // DecodeLong in the same way.
    EXPECT_EQ(DecodeBit(8), 0);
    EXPECT_EQ(DecodeBit(7), 128);
    EXPECT_EQ(DecodeLong(31), -2147483647 - 1);
    EXPECT_EQ(DecodeLong(-1), 0);
    // The Gray code is n xor (n shr 1): 2 xor 1 = 3, and 0x8000 xor 0x4000 = 0xC000, where a zero
    // must move in at the top.
    EXPECT_EQ(GrayCode(2), 3);
    EXPECT_EQ(GrayCode(0x8000), 0xC000);
    EXPECT_EQ(BitReversal(0x01), 0x80);
    // 10110000 read backwards is 00001101, which is 0x0D.
    EXPECT_EQ(BitReversal(0xB0), 0x0D);
    EXPECT_EQ(CountBits(0xFF), 8);
    EXPECT_EQ(CountBits(0x12), 2);
    // The whole text has to be a number; leading digits are not enough, so "12x" gives the default
    // and not 12.
    EXPECT_EQ(StrToIntDefault("12x", 7), 7);
    EXPECT_EQ(StrToIntDefault("", 7), 7);
    EXPECT_EQ(StrToIntDefault("-42", 7), -42);
}

TEST(ScalarFunctions, DegreeConversions) {
    // Fields that the source format does not use are ignored and those the target does not use
    // become 0: with dfDegMin as source the 5 seconds play no part. 10 degrees, 30 minutes and 36
    // seconds give 10 + 0.5 + 0.01 = 10.51. Only the degrees carry the sign of -10.25. dfNumeric
    // leaves all three values untouched.
    struct {
        TDegreeFormat from, to;
        double deg, min, sec;
        double wantDeg, wantMin, wantSec;
    } const cases[] = {
        {dfDeg, dfDegMinSec, 10.5, 0, 0, 10, 30, 0},
        {dfDeg, dfDegMin, -10.25, 0, 0, -10, 15, 0},
        {dfDegMin, dfDeg, 10, 30, 5, 10.5, 0, 0},
        {dfDegMinSec, dfDeg, 10, 30, 36, 10.51, 0, 0},
        {dfDegMinSec, dfDegMin, 10, 30, 30, 10, 30.5, 0},
        {dfDegMin, dfDegMinSec, 10, 30.5, 0, 10, 30, 30},
        {dfDeg, dfDeg, 10.5, 3, 4, 10.5, 0, 0},
        {dfNumeric, dfDeg, 10.5, 3, 4, 10.5, 3, 4},
    };
    for (const auto& c : cases) {
        double d = c.deg, m = c.min, s = c.sec;
        ConvertDegrees(d, m, s, c.from, c.to);
        EXPECT_NEAR(d, c.wantDeg, 1e-9) << c.from << "->" << c.to;
        EXPECT_NEAR(m, c.wantMin, 1e-9) << c.from << "->" << c.to;
        EXPECT_NEAR(s, c.wantSec, 1e-9) << c.from << "->" << c.to;
    }
}

// Turns the outcome of f into text, so that a missing exception shows up as a mismatch too. The
// pointer form of dynamic_cast yields null for other classes, which leaves off the suffix.
// Exceptions not derived from Exception pass through.
template <typename F>
std::string MessageOf(F f) {
    try {
        f();
    } catch (const Exception& e) {
        return std::string(e.Message.c_str()) + (dynamic_cast<const EZelError*>(&e) ? " [zel]" : "");
    }
    return "no exception";
}

TEST(ScalarFunctions, FailuresNameTheRoutine) {
    // Minutes and seconds are both out of range here, and the minutes are reported first. They are
    // checked even though dfDeg does not use them. With m = 60, which is still accepted, the
    // seconds fail.
    double d = 1, m = 61, s = -1;
    EXPECT_EQ(MessageOf([] { Factorial(-1); }), "Factorial: negative argument [zel]");
    EXPECT_EQ(MessageOf([] { Factorial(1001); }), "Factorial: argument too big [zel]");
    EXPECT_EQ(MessageOf([&] { ConvertDegrees(d, m, s, dfDeg, dfDegMin); }),
              "ConvertDegrees: invalid range of minutes [zel]");
    m = 60;
    EXPECT_EQ(MessageOf([&] { ConvertDegrees(d, m, s, dfDeg, dfDegMin); }),
              "ConvertDegrees: invalid range of seconds [zel]");
    // These errors carry no suffix, because they are not of the EZelError family.
    EXPECT_EQ(MessageOf([] { lg(0); }), "logarithm: invalid argument");
    EXPECT_EQ(MessageOf([] { ld(-1); }), "logarithm: invalid argument");
    EXPECT_EQ(MessageOf([] { cot(0); }), "cotangens overflow");
}

TEST(RandomNumbers, LongRandRestartsOnASeedAndStaysInTheUnitInterval) {
    const double first = LongRand(12345);
    const double second = LongRand(0);
    // The second value must repeat as well, which shows that a seed resets the whole state and not
    // just the next result.
    EXPECT_EQ(LongRand(12345), first);
    EXPECT_EQ(LongRand(0), second);
    EXPECT_NE(first, second);
    // seed 12345: s1 = 12345, s2 = |(12345 shl 8) xor 12345| mod 990923, s3 likewise with shl 16
    const long long s1 = 12345LL * 1187 % 1000491;
    const long long s2 = ((12345LL << 8) ^ 12345) % 990923 * 983 % 990923;
    const long long s3 = ((12345LL << 16) ^ 12345) % 990923 * 1283 % 1400423;
    const double x = s1 / 1001003.0 + s2 / 990923.0 + s3 / 1400423.0;
    // The sum of the three fractions can exceed 1, so only its fractional part is the result.
    EXPECT_DOUBLE_EQ(first, x - std::trunc(x));
    // Every seventh call passes -i, so negative seeds must stay in the interval too. For i = 0
    // that is still 0, which just continues the sequence.
    for (int i = 0; i < 1000; ++i) {
        const double v = LongRand(i % 7 == 0 ? -i : 0);
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
}

TEST(RandomNumbers, NormalVariatesComeInPairsAndBernoulliDrawsFollowP) {
    RandSeed = 77;
    double sum = 0, sumSq = 0;
    constexpr int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double g = GRandom();
        sum += g;
        sumSq += g * g;
    }
    // The mean of 20000 standard normal values has a standard error of about 0.007 and their mean
    // square one of 0.01, so 0.05 leaves ample room for chance.
    EXPECT_NEAR(sum / n, 0.0, 0.05);
    EXPECT_NEAR(sumSq / n, 1.0, 0.05);
    const std::uint32_t before = RandSeed;
    EXPECT_TRUE(BRandom(1.0));
    EXPECT_EQ(RandSeed, before) << "p = 1 draws nothing";
    int hits = 0;
    for (int i = 0; i < n; ++i) hits += BRandom(0.25) ? 1 : 0;
    // The standard error here is sqrt(0.25 * 0.75 / 20000), about 0.003.
    EXPECT_NEAR(hits / double(n), 0.25, 0.02);
    EXPECT_FALSE(BRandom(0.0));
}

}  // namespace
