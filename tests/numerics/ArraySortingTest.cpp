// Comb sort, sorted insertion and insertion at a position, typed and generic.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/ArraySorting.h"

namespace {

// Checks the array helpers on small arrays whose results can be worked out by hand. The fixture
// hooks the global progress callback and collects each reported value, so a sort's passes can be
// counted; the insertion tests need no hook. Typed functions take the last index, while the
// generic ones take an element count and a kind tag.
class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        MathFeedBackProc = [this](std::int32_t v) { seen.push_back(v); };
    }
    // The callback captures this fixture, so it must be cleared before the fixture is destroyed.
    void TearDown() override { MathFeedBackProc = nullptr; }
    std::vector<std::int32_t> seen;
};

TEST_F(Progress, SortsBothWaysAndReportsEachPass) {
    double a[] = {5, 3, 9, 1};
    // ProcStat is compared with its value before the sort, so the count holds whatever it started
    // at.
    const std::int32_t start = ProcStat;
    SortArrayDouble(a, 3, true);
    EXPECT_EQ(std::vector<double>(a, a + 4), (std::vector<double>{1, 3, 5, 9}));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), ProcStat);
    EXPECT_EQ(static_cast<std::int32_t>(seen.size()), ProcStat - start);
    SortArrayDouble(a, 3, false);
    EXPECT_EQ(std::vector<double>(a, a + 4), (std::vector<double>{9, 5, 3, 1}));

    seen.clear();
    double one[] = {4};
    // The bound is the last index: 0 means one element, -1 none.
    SortArrayDouble(one, 0, true);
    SortArrayDouble(one, -1, true);
    EXPECT_TRUE(seen.empty()) << "one element or none: no pass";
}

TEST_F(Progress, GenericSortHandlesEachKind) {
    float f[] = {2.5f, -1, 0};
    SortArray(f, 3, snum, true);
    EXPECT_EQ(std::vector<float>(f, f + 3), (std::vector<float>{-1, 0, 2.5f}));
    std::int32_t n[] = {3, -7, 100, 0, 5};
    SortArray(n, 5, lnum, false);
    EXPECT_EQ(std::vector<std::int32_t>(n, n + 5), (std::vector<std::int32_t>{100, 5, 3, 0, -7}));
    // The strg kind is not sorted: 3 stays ahead of 1 although ascending order was asked for.
    std::int32_t untouched[] = {3, 1};
    SortArray(untouched, 2, strg, true);
    EXPECT_EQ(untouched[0], 3);
    std::vector<double> big(1000);
    // 7919 shares no factor with 1000, so the values are 0 to 999 once each and the sorted value
    // equals its index.
    for (int i = 0; i < 1000; ++i) big[i] = (i * 7919) % 1000;
    SortArray(big.data(), 1000, dnum, true);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(big[i], i);
}

// The array keeps its length, so an insertion pushes the last element out: 4 goes to index 2 and 7
// drops off. A refused duplicate, or a value past the end such as 9, gives -1 and changes nothing.
TEST(SortedInsertion, TypedAndGeneric) {
    struct {
        std::int32_t value;
        bool duplicates;
        int result;
        std::vector<std::int32_t> after;
    } const cases[] = {
        {4, false, 2, {1, 3, 4, 5}}, {9, false, -1, {1, 3, 5, 7}}, {3, false, -1, {1, 3, 5, 7}},
        {3, true, 1, {1, 3, 3, 5}},  {0, false, 0, {0, 1, 3, 5}},  {7, true, 3, {1, 3, 5, 7}},
    };
    for (const auto& c : cases) {
        std::int32_t a[] = {1, 3, 5, 7};
        EXPECT_EQ(SortIntoArrayInteger(a, 3, c.value, true, c.duplicates), c.result) << c.value;
        EXPECT_EQ(std::vector<std::int32_t>(a, a + 4), c.after) << c.value;
    }
    std::int32_t a[] = {1, 3, 5, 7};
    const std::int32_t four = 4;
    // The generic form returns a 1-based position, 3 where the typed one gives 2, and 0 when
    // nothing is inserted.
    EXPECT_EQ(SortIntoArray(a, 4, inum, &four, true, false), 3);
    double d[] = {9, 5, 1};
    EXPECT_EQ(SortIntoArrayDouble(d, 2, 6, false, false), 1);
    EXPECT_EQ(std::vector<double>(d, d + 3), (std::vector<double>{9, 6, 5}));
    EXPECT_EQ(SortIntoArray(d, 3, strg, &four, true, true), 0);
}

TEST(PositionInsertion, ShiftsUpAndIgnoresPositionsOutside) {
    double a[] = {1, 2, 3};
    InsertIntoArrayDouble(a, 2, 9, 0);
    EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{9, 1, 2}));
    // With last index 2, positions 3 and -1 both fall outside and leave the array as it was.
    InsertIntoArrayDouble(a, 2, 7, 3);
    InsertIntoArrayDouble(a, 2, 7, -1);
    EXPECT_EQ(std::vector<double>(a, a + 3), (std::vector<double>{9, 1, 2}));
    std::int32_t n[] = {1, 2, 3};
    const std::int32_t v = 5;
    // Position 3 is the last element, so 5 replaces it with nothing to shift.
    InsertIntoArray(n, 3, inum, &v, 3);
    EXPECT_EQ(std::vector<std::int32_t>(n, n + 3), (std::vector<std::int32_t>{1, 2, 5}));
    InsertIntoArray(n, 3, inum, &v, 0);  // positions are 1-based: nothing happens
    EXPECT_EQ(std::vector<std::int32_t>(n, n + 3), (std::vector<std::int32_t>{1, 2, 5}));
}

}  // namespace
