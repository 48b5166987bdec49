// The roller constant table, the lambda expansion and look-up, and the port numbers
// of the zovi electronics.
#include <gtest/gtest.h>

#include <cmath>

#include "state/HardwareState.h"
#include "state/LambdaTable.h"
#include "state/RollerConstants.h"
#include "state/Settings.h"

using namespace state;

namespace {

// Each constant is a number with two decimals divided by 4780, to the last binary
// digit; codes 0-19 and 50-69 carry the offset +11, the eddy-brake rows -10.
TEST(RollerConstants, EveryCodeIsItsHundredthsOver4780) {
    // The code is base plus the place in hundredths: the third value at base 30 makes code 32,
    // 166.28 / 4780.
    struct Row {
        int base;
        double hundredths[4];
        int offset;
    };
    // In the rows at 30 and 80 the second value exceeds the third, so the values must not be
    // sorted.
    const Row rows[] = {
        {0, {100.00, 100.74, 101.44, 102.18}, 11},  {10, {136.70, 137.72, 138.66, 139.70}, 11},
        {20, {125.12, 125.94, 126.72, 127.58}, -10}, {30, {165.54, 166.96, 166.28, 167.72}, -10},
        {50, {113.94, 114.78, 115.58, 116.42}, 11},  {60, {156.60, 157.60, 158.54, 159.54}, 11},
        {70, {138.44, 139.26, 140.02, 140.84}, -10}, {80, {186.64, 188.06, 187.38, 188.82}, -10},
    };
    for (const Row& row : rows)
        for (int extras = 0; extras < 4; ++extras) {
            auto constant = RollerConstantOf(row.base + extras);
            ASSERT_TRUE(constant.has_value()) << row.base + extras;
            const double expected = row.hundredths[extras] / 4780.0;
            // The tolerance is the gap to the next larger double: one unit in the last binary
            // digit.
            EXPECT_LE(std::fabs(constant->k - expected), std::nextafter(expected, 1.0) - expected)
                << "code " << row.base + extras;
            EXPECT_EQ(constant->speedOffset, row.offset) << "code " << row.base + extras;
        }
}

TEST(RollerConstants, CodesOutsideTheTableHaveNone) {
    for (int code : {-1, 4, 14, 40, 45, 49, 84, 90, 95, 1000}) EXPECT_FALSE(RollerConstantOf(code)) << code;
}

TEST(LambdaTable, ExpandsToEntriesEvery25Millivolts) {
    ClearLambdaTables();
    for (int n = 0; n < kLambdaFileValues; ++n) lambda_file_values[n] = 10.0 + n;
    lambda_file_values[0] = 10.0;
    // Breaks the even steps of 1, so that entry 1 must be the mean of its neighbours, (10 + 20) /
    // 2 = 15.
    lambda_file_values[1] = 20.0;
    BuildLambdaTables();
    EXPECT_DOUBLE_EQ(lambda_afr[0], 10.0);
    EXPECT_DOUBLE_EQ(lambda_afr[1], 15.0);
    EXPECT_DOUBLE_EQ(lambda_afr[2], 20.0);
    EXPECT_DOUBLE_EQ(lambda_volts[0], 0.0);
    EXPECT_DOUBLE_EQ(lambda_volts[1], 0.025);
    EXPECT_DOUBLE_EQ(lambda_volts[2], 0.05);
    EXPECT_DOUBLE_EQ(lambda_volts[200], 5.0);
    EXPECT_DOUBLE_EQ(lambda_afr[200], lambda_file_values[100]);
    // File value n lands in entry 2n and an odd entry is the mean of its neighbours: entry 199 is
    // (109 + 110) / 2 = 109.5.
    EXPECT_DOUBLE_EQ(lambda_afr[199], (lambda_file_values[99] + lambda_file_values[100]) * 0.5);
}

TEST(LambdaTable, LookUpStaysWithinTheTable) {
    ClearLambdaTables();
    EXPECT_EQ(LambdaIndexOf(0.0), 0);    // tables never built: every entry is 0 V
    EXPECT_EQ(LambdaIndexOf(2.0), 200);  // ... and nothing lies above 0 V
    BuildLambdaTables();
    EXPECT_EQ(LambdaIndexOf(0.0), 0);
    EXPECT_EQ(LambdaIndexOf(0.025), 1);
    // A voltage between two entries takes the upper one: 0.026 lies above entry 1 at 0.025, so
    // entry 2 at 0.05 is found.
    EXPECT_EQ(LambdaIndexOf(0.026), 2);
    EXPECT_EQ(LambdaIndexOf(4095 * 0.001221), 200);
    EXPECT_EQ(LambdaIndexOf(6.0), 200);
}

TEST(PortIndex, AbsolutePortsFollowTheZoviRange) {
    // Marks in the two entries SetAbsolutePorts leaves alone, checked after the first call.
    port_index[4] = 0x1234;
    port_index[5] = 0x5678;
    SetAbsolutePorts(0);
    // Entry order[k] holds the base port + k, so entry 8 is 0x1B4 and entry 7 is 0x1BB.
    const int order[12] = {0, 1, 2, 3, 8, 9, 10, 6, 11, 12, 13, 7};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(port_index[order[k]], 0x1B0 + k) << "entry " << order[k];
    EXPECT_EQ(port_index[4], 0x1234);
    EXPECT_EQ(port_index[5], 0x5678);
    SetAbsolutePorts(1);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(port_index[order[k]], 0x1F0 + k);
    // The same array now holds small offsets: the setter called last decides its contents.
    SetPortOffsets();
    EXPECT_EQ(port_index[piSpeedAHigh], 9);
    EXPECT_EQ(port_index[piIgnitionLow], 4);
}

}  // namespace
