/*
 * Pins down how doubles become integers: ties go to the even neighbour, truncation goes toward
 * zero, and what does not fit the target type gives that type's lowest value instead of an
 * exception.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/Numbers.h"
#include "support/NonFiniteDoubles.h"

// The last row is 2^52 + 1, where adding 0.5 and cutting off would give 4503599627370498, since
// the sum itself rounds to even.
TEST(Numbers, RoundGoesToEvenOnTies) {
    struct Case { double x; std::int64_t rounded; };
    const Case cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
        {2.4999999, 2}, {2.5000001, 3}, {-7.6, -8}, {1e15 + 0.5, 1000000000000000},
        {4503599627370497.0, 4503599627370497},
    };
    for (const Case& c : cases) EXPECT_EQ(Round(c.x), c.rounded) << c.x;
}

TEST(Numbers, TruncIntFracTowardZero) {
    EXPECT_EQ(Trunc(2.9), 2);
    EXPECT_EQ(Trunc(-2.9), -2);
    EXPECT_DOUBLE_EQ(Int(-2.75), -2.0);
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    EXPECT_NEAR(Frac(370.0 / 360), 10.0 / 360, 1e-15);
    EXPECT_EQ(Floor(-0.5), -1);
    EXPECT_EQ(Ceil(-0.5), 0);
    EXPECT_EQ(Ceil(2.0001), 3);
    EXPECT_TRUE(std::isnan(Frac(kInf)));
}

TEST(Numbers, UnrepresentableValuesGiveTheIndefiniteInteger) {
    struct Case { double x; std::int32_t i32; std::int16_t i16; std::int64_t i64; };
    // The range is judged after truncation: 2147483647.9 still fits 32 bits as 2147483647, while
    // 2147483648.0 does not.
    const Case cases[] = {
        {kNaN, INT32_MIN, INT16_MIN, INT64_MIN},
        {kInf, INT32_MIN, INT16_MIN, INT64_MIN},
        {-kInf, INT32_MIN, INT16_MIN, INT64_MIN},
        {3e9, INT32_MIN, INT16_MIN, 3000000000},
        {-2147483648.9, INT32_MIN, INT16_MIN, -2147483648},
        {-2147483649.0, INT32_MIN, INT16_MIN, -2147483649},
        {2147483647.9, INT32_MAX, INT16_MIN, 2147483647},
        {2147483648.0, INT32_MIN, INT16_MIN, 2147483648},
        {32767.5, 32767, 32767, 32767},
        {32768.0, 32768, INT16_MIN, 32768},
        {-32768.7, -32768, -32768, -32768},
        {9.3e18, INT32_MIN, INT16_MIN, INT64_MIN},
        {-9223372036854775808.0, INT32_MIN, INT16_MIN, INT64_MIN},
        {-1.9, -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TruncToInt(c.x), c.i32) << c.x;
        EXPECT_EQ(TruncToInt16(c.x), c.i16) << c.x;
        EXPECT_EQ(TruncToInt64(c.x), c.i64) << c.x;
    }
    EXPECT_EQ(Round(kNaN), INT64_MIN);
    EXPECT_EQ(Round(1e30), INT64_MIN);
    EXPECT_EQ(RoundToInt(2147483647.4), INT32_MAX);
    // The tie goes to the even 2147483648, one past the 32-bit range, so the lowest value comes
    // back; 2147483647.4 above still rounds down into range.
    EXPECT_EQ(RoundToInt(2147483647.5), INT32_MIN);
    EXPECT_EQ(Floor(kNaN), INT32_MIN);
}
