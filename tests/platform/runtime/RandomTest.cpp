/*
 * Checks that RandSeed alone fixes the sequence Random gives, and that results stay in range and
 * spread about evenly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/Random.h"

TEST(Random, SameSeedSameSequenceWithinRange) {
    RandSeed = 12345;
    std::vector<double> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random());
    RandSeed = 12345;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random(), first[static_cast<std::size_t>(i)]);

    int counts[10] = {};
    for (int i = 0; i < 100000; ++i) {
        const double u = Random();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        const int k = Random(10);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 10);
        ++counts[k];
    }
    for (int c : counts) EXPECT_NEAR(c, 10000, 600);  // roughly uniform
    // A zero or negative limit gives 0, so the result can equal the limit here.
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(Random(-5), 0);
}
