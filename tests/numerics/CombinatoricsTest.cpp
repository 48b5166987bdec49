// Combinations, permutations and the nearest array element.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/Combinatorics.h"

namespace {

using Entries = std::vector<std::uint8_t>;

// Element 0 holds the count k and the next k elements the chosen numbers, ascending, so {2, 1, 2}
// is the first pair out of 1..4. The starting pair goes into the list before the loop, which gives
// C(4, 2) = 6 entries, and the refused last call must leave {2, 3, 4} in place.
TEST(Combinatorics, CombinationsInLexicographicOrder) {
    Entries c{2, 1, 2};
    std::vector<Entries> seen{c};
    while (NextCombination(c, 4)) seen.push_back(c);
    const std::vector<Entries> expected{{2, 1, 2}, {2, 1, 3}, {2, 1, 4}, {2, 2, 3}, {2, 2, 4}, {2, 3, 4}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(c, (Entries{2, 3, 4}));
    Entries five{3, 1, 2, 3};
    // Starts at 1 for the combination already in the array; the loop adds the 34 others of C(7, 3)
    // = 35.
    int count = 1;
    while (NextCombination(five, 7)) ++count;
    EXPECT_EQ(count, 35);
}

TEST(Combinatorics, PermutationsInTheSuitesOrder) {
    Entries p{3, 1, 2, 3};
    std::vector<Entries> seen;
    while (NextPermutation(p)) seen.push_back(p);
    // Five of the 3! = 6 orders, as the starting one is not recorded. 231 comes before 132 here,
    // so std::next_permutation, which steps in lexicographic order, cannot stand in for this
    // routine.
    const std::vector<Entries> expected{{3, 2, 1, 3}, {3, 2, 3, 1}, {3, 1, 3, 2}, {3, 3, 1, 2}, {3, 3, 2, 1}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(p, (Entries{3, 3, 2, 1}));
    Entries six{6, 1, 2, 3, 4, 5, 6};
    int count = 1;
    while (NextPermutation(six)) ++count;
    EXPECT_EQ(count, 720);
    EXPECT_EQ(six, (Entries{6, 6, 5, 4, 3, 2, 1}));
}

TEST(Combinatorics, ArraysThatDoNotHoldWhatTheyPromiseAreLeftAlone) {
    // In turn: no count element, a count of 3 with two numbers, a count of 0, numbers above
    // maxNum, a maxNum that a uint8 entry cannot hold, and the last combination, which has no
    // successor.
    const struct {
        Entries entries;
        int maxNum;
    } combinations[] = {{{}, 4}, {{3, 1, 2}, 4}, {{0}, 4}, {{3, 1, 2, 3}, 2}, {{1, 1}, 300}, {{2, 3, 4}, 4}};
    for (auto c : combinations) {
        const Entries before = c.entries;
        EXPECT_FALSE(NextCombination(c.entries, c.maxNum));
        EXPECT_EQ(c.entries, before);
    }
    // In turn: no count, a count of 0, a count above the numbers present, a single number with no
    // second order, repeated numbers, and numbers outside 1..3.
    const Entries permutations[] = {{}, {0}, {4, 1, 2}, {1, 1}, {3, 1, 1, 1}, {3, 9, 9, 9}};
    for (auto p : permutations) {
        const Entries before = p;
        EXPECT_FALSE(NextPermutation(p));
        EXPECT_EQ(p, before);
    }
}

TEST(Combinatorics, NearestArrayValue) {
    // 2.5 lies as far from 2 as from 3, and the lower index wins the tie.
    EXPECT_EQ(IndexOfNearestArrayValue(2.5, std::vector<double>{1, 2, 3}), 1);
    EXPECT_EQ(IndexOfNearestArrayValue(2.9, std::vector<double>{1, 2, 3}), 2);
    EXPECT_EQ(IndexOfNearestArrayValue(0.0, std::vector<double>{}), -1);
    EXPECT_EQ(IndexOfNearestArrayValue(-7, std::vector<int>{5, -6, -8}), 1);
    // The distance to the smallest int is 4294967295. In 32-bit arithmetic it would wrap to -1 and
    // make index 0 look nearest.
    EXPECT_EQ(IndexOfNearestArrayValue(2147483647, std::vector<int>{-2147483647 - 1, 0}), 1);
    EXPECT_EQ(IndexOfNearestArrayValue(0, std::vector<int>{}), -1);
}

}  // namespace
