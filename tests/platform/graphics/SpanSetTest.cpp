// The span set behind every filled figure: once normalised its rows come in order,
// each row's intervals left to right, apart and covering exactly the pixels added,
// whatever order the intervals were added in.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "platform/graphics/Raster.h"

namespace {

using fw::detail::SpanSet;
using Pixels = std::set<std::pair<int, int>>;  // (row, column)

struct Interval {
    int y, x0, x1;
};

std::vector<Interval> RandomIntervals(std::mt19937& rng, int count, int top, int rows, int width) {
    std::uniform_int_distribution<int> row(top, top + rows - 1), column(-width, width), length(0, 12);
    std::vector<Interval> out;
    for (int i = 0; i < count; ++i) {
        const int x = column(rng);
        out.push_back({row(rng), x, x + length(rng)});
    }
    return out;
}

// Dots of a grid: rows of dots left to right, then columns of dots top to bottom.
std::vector<Interval> GridDots() {
    std::vector<Interval> out;
    for (int y = 36; y < 548; y += 36)
        for (int x = 0; x < 800; x += 6) out.push_back({y, x, x + 1});
    for (int x = 60; x < 800; x += 60)
        for (int y = 0; y < 549; y += 3) out.push_back({y, x, x + 1});
    return out;
}

struct Case {
    const char* name;
    std::vector<Interval> intervals;
};

std::vector<Case> Cases() {
    std::mt19937 rng(7);
    std::vector<Case> cases;
    cases.push_back({"grid dots", GridDots()});
    cases.push_back({"random on a few rows", RandomIntervals(rng, 3000, 0, 40, 200)});
    cases.push_back({"random above the surface", RandomIntervals(rng, 500, -300, 600, 50)});
    auto far = RandomIntervals(rng, 50, 0, 3, 30);
    far.push_back({2000000000, 1, 5});
    far.push_back({-2000000000, 3, 9});
    far.push_back({-2000000000, 1, 4});
    cases.push_back({"rows far apart", far});
    auto reversed = GridDots();
    std::reverse(reversed.begin(), reversed.end());
    cases.push_back({"added bottom to top", reversed});
    return cases;
}

// The set's rows come in order, each row's intervals left to right and apart, and
// they cover exactly `expected`.
void ExpectNormalisedCover(const SpanSet& spans, const Pixels& expected) {
    Pixels covered;
    bool first = true;
    Interval last{};
    spans.ForEachSpan([&](int y, int x0, int x1) {
        ASSERT_LT(x0, x1);
        if (!first) {
            ASSERT_TRUE(y > last.y || (y == last.y && x0 > last.x1)) << "row " << y << " at " << x0;
        }
        first = false;
        last = {y, x0, x1};
        for (int x = x0; x < x1; ++x) covered.insert({y, x});
    });
    EXPECT_EQ(covered, expected);
}

Pixels AddAll(SpanSet& spans, const std::vector<Interval>& intervals) {
    Pixels added;
    for (const Interval& i : intervals) {
        spans.Add(i.y, i.x0, i.x1);
        for (int x = i.x0; x < i.x1; ++x) added.insert({i.y, x});
    }
    return added;
}

TEST(SpanSet, NormalisedRowsAreOrderedApartAndCoverThePixelsAdded) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        SpanSet spans;
        const Pixels added = AddAll(spans, c.intervals);
        spans.Normalize();
        ExpectNormalisedCover(spans, added);
    }
}

// One set cleared and filled again for every case, large after small and small after
// large, normalised and then cut by the grid: each time it holds the pixels of its
// own case only, nothing of an earlier one.
TEST(SpanSet, ASetClearedAndFilledAgainHoldsOnlyItsNewPixels) {
    const std::vector<Case> cases = Cases();
    SpanSet grid;
    const Pixels gridPixels = AddAll(grid, GridDots());
    grid.Normalize();
    SpanSet spans;
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[round == 0 ? k : cases.size() - 1 - k];
            SCOPED_TRACE(c.name);
            spans.Clear();
            const Pixels added = AddAll(spans, c.intervals);
            spans.Normalize();
            ExpectNormalisedCover(spans, added);
            spans.Subtract(grid);
            Pixels left;
            std::set_difference(added.begin(), added.end(), gridPixels.begin(), gridPixels.end(),
                                std::inserter(left, left.end()));
            ExpectNormalisedCover(spans, left);
        }
}

}  // namespace
