// The vectors of doubles and integers: resizing, element access, events, arithmetic,
// statistics over ranges, sorting, shuffling and the histogram.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/IntVector.h"
#include "numerics/Vector.h"

namespace vector_test {

// Copies the elements, numbered from 1 in the vector, into a zero-based std::vector so that one
// comparison covers both size and contents.
std::vector<double> Elements(const TVector& v) {
    std::vector<double> out;
    for (int i = 1; i <= v.NrOfElem(); ++i) out.push_back(v.GetVal(i));
    return out;
}

// Goes through Resize and SetVal, so a watched vector would fire events while loading; the tests
// that count events load first. An empty list would leave the old elements, since Resize refuses
// 0.
void Load(TVector& v, const std::vector<double>& values) {
    v.Resize(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) v.SetVal(static_cast<int>(i + 1), values[i]);
}

// The handlers set by Watch hold a pointer to this object, so it must stay at its address for as
// long as the watched vector can fire. Assigning `{}` clears the records but keeps the address.
struct Counting {
    int changes = 0;
    std::vector<std::vector<int>> exchanges;
    template <typename V>
    void Watch(V& v) {
        v.OnChange = [this](TObject*) { ++changes; };
        v.OnSortExchange = [this](TObject*, std::uint8_t what, int i1, int i2, int f, int l) {
            exchanges.push_back({what, i1, i2, f, l});
        };
    }
};

TEST(Vector, ResizeKeepsTheHeadAndRefusesSizesBelowOne) {
    TVector v(nullptr);
    EXPECT_EQ(v.NrOfElem(), 1);
    EXPECT_EQ(v.GetVal(1), 0.0);
    EXPECT_EQ(v.GetVal(0), 0.0);
    EXPECT_EQ(v.GetVal(2), 0.0);
    Load(v, {1, 2});
    Counting seen;
    seen.Watch(v);
    EXPECT_TRUE(v.Resize(3));
    EXPECT_EQ(Elements(v), (std::vector<double>{1, 2, 0}));
    EXPECT_EQ(seen.changes, 1);
    EXPECT_TRUE(v.Resize(3)) << "same size: true, no event";
    EXPECT_FALSE(v.Resize(0));
    EXPECT_FALSE(v.Resize(-5));
    // SetVecSize returns nothing, so its refusal shows only in the unchanged elements and event
    // count.
    v.SetVecSize(0);
    EXPECT_EQ(Elements(v), (std::vector<double>{1, 2, 0}));
    EXPECT_EQ(seen.changes, 1);
    v.SetVal(4, 9.0);
    v.SetVal(0, 9.0);
    // The extreme indexes matter because computing an offset such as i - 1 from the smallest int
    // would overflow before a range check could reject it.
    v.SetVal(std::numeric_limits<int>::min(), 9.0);
    EXPECT_EQ(seen.changes, 1) << "writes outside are dropped without an event";
    EXPECT_EQ(v.GetVal(std::numeric_limits<int>::max()), 0.0);
}

TEST(Vector, ArithmeticAndLengthsAndTheirRefusals) {
    TVector a(nullptr), b(nullptr), c(nullptr);
    a.SetName("A");
    Load(a, {3, 4});
    Load(b, {1, -2});
    Load(c, {1, 2, 3});
    EXPECT_DOUBLE_EQ(a.CalcVecLeng(), 5.0);
    // 3 * 1 + 4 * -2 = -5.
    EXPECT_DOUBLE_EQ(a.DotProduct(&b), -5.0);
    EXPECT_DOUBLE_EQ(a.Correlate(&b, 1), 3 * -2.0) << "a[1] * b[2]; a[2] * b[3] reads 0";
    EXPECT_EQ(a.DotProduct(nullptr), 0.0);
    a.Add(&b);
    EXPECT_EQ(Elements(a), (std::vector<double>{4, 2}));
    a.Subtract(&b);
    // Subtract has brought back {3, 4}, so doubling gives {6, 8}. Its length is 10, and scaling to
    // length 1 yields 0.6 and 0.8.
    a.SMult(2);
    EXPECT_EQ(Elements(a), (std::vector<double>{6, 8}));
    a.SetVecLeng(1);
    EXPECT_NEAR(a.GetVal(1), 0.6, 1e-15);
    EXPECT_NEAR(a.GetVal(2), 0.8, 1e-15);
    try {
        a.Add(&c);
        FAIL() << "sizes differ";
    } catch (const EZelVectorError& e) {
        EXPECT_STREQ(e.what(), "Component \"A\": vectors have different dimensions");
    }
    EXPECT_THROW(a.DotProduct(&c), EZelVectorError);
    a.Fill(0);
    // A zero vector has no direction, and scaling it would divide by its length 0.
    EXPECT_THROW(a.SetVecLeng(1), EZelVectorError) << "zero length";
}

TEST(Vector, StatisticsOverRanges) {
    TVector v(nullptr);
    Load(v, {1, 2, 3, 4});
    double q1, q2, q3;
    // Quartiles interpolate between sorted neighbours: the first lies at position 1 + 0.25 * (4 -
    // 1) = 1.75, between the values 1 and 2, which gives 1.75.
    ASSERT_TRUE(v.Quartiles(1, 4, q1, q2, q3));
    EXPECT_DOUBLE_EQ(q1, 1.75);
    EXPECT_DOUBLE_EQ(q2, 2.5);
    EXPECT_DOUBLE_EQ(q3, 3.25);
    ASSERT_TRUE(v.Quartiles(3, 3, q1, q2, q3));
    EXPECT_EQ(q1, 3);
    EXPECT_EQ(q3, 3);
    EXPECT_EQ(Elements(v), (std::vector<double>{1, 2, 3, 4})) << "the quartiles sort a copy";

    Load(v, {5, 1, 4, 2, 3});
    EXPECT_DOUBLE_EQ(v.Percentile(50, 1, 5), 3);
    EXPECT_DOUBLE_EQ(v.Percentile(150, 5, 1), 5) << "above 100 counts as 100; range reversed";
    EXPECT_DOUBLE_EQ(v.Percentile(-5, 1, 5), 1);
    EXPECT_DOUBLE_EQ(v.Percentile(std::nan(""), 1, 5), 1) << "no number counts as 0";
    // Sorted, the values are 1 to 5, and position 1 + 0.25 * 4 = 2 falls exactly on the value 2.
    EXPECT_DOUBLE_EQ(v.Percentile(25, 1, 5), 2);
    EXPECT_DOUBLE_EQ(v.Sum(-10, 99), 15) << "range clamped into the vector";
    EXPECT_DOUBLE_EQ(v.Sum(2, 3), 5);

    // The squared deviations are divided by n - 1: {1, 3, 5} has mean 3 and deviations -2, 0, 2,
    // so 8 / 2 = 4. One value would divide by 0 and is defined as 0 instead.
    struct {
        std::vector<double> x;
        double mean, variance;
    } const meanVar[] = {
        {{1, 3}, 2, 2},       // the sample variance of two values, not a fixed 1.0
        {{1, 2, 3}, 2, 1},
        {{1, 3, 5}, 3, 4},
        {{7}, 7, 0},          // one value has no spread
    };
    for (const auto& c : meanVar) {
        Load(v, c.x);
        // The start values of -1 match no expected result, so an output that was never written is
        // noticed.
        double m = -1, var = -1;
        v.MeanVar(1, v.NrOfElem(), m, var);
        EXPECT_DOUBLE_EQ(m, c.mean);
        EXPECT_DOUBLE_EQ(var, c.variance) << c.x.size() << " values";
    }

    Load(v, {2, 8});
    EXPECT_DOUBLE_EQ(v.GeometricMean(1, 2), 4);
    Load(v, {0, 4});
    EXPECT_EQ(v.GeometricMean(1, 2), 0.0);
    // The zero comes first on purpose: it must not end the calculation with 0 before the negative
    // value is seen.
    Load(v, {0, -1});
    EXPECT_THROW(v.GeometricMean(1, 2), EZelVectorError);
    Load(v, {1, 3});
    // 2 / (1/1 + 1/3) = 1.5. A zero element has no reciprocal, hence the exception below.
    EXPECT_DOUBLE_EQ(v.HarmonicMean(1, 2), 1.5);
    Load(v, {1, 0});
    EXPECT_THROW(v.HarmonicMean(1, 2), EZelVectorError);
}

TEST(Vector, SkewnessAndKurtosisAgainstHandComputedMoments) {
    TVector v(nullptr);
    // A skewed sample; the moments are worked out plainly beside it.
    const std::vector<double> x{1, 2, 3, 4, 10};
    Load(v, x);
    // The deviations are -3, -2, -1, 0 and 6, which makes the sums of their powers 50, 180 and
    // 1394.
    const double n = 5, mean = 4;
    double s2 = 0, s3 = 0, s4 = 0;
    for (double e : x) {
        s2 += (e - mean) * (e - mean);
        s3 += std::pow(e - mean, 3);
        s4 += std::pow(e - mean, 4);
    }
    // The standard deviation divides by n - 1 while the third and fourth moments divide by n.
    // Mixing them this way is part of the expected definition; using n throughout would change
    // both results.
    const double sd = std::sqrt(s2 / (n - 1));
    const double g1 = s3 / n / std::pow(sd, 3), g2 = s4 / n / std::pow(sd, 4) - 3;
    double skew, kurt;
    v.SkewKurt(1, 5, skew, kurt);
    EXPECT_NEAR(skew, g1, 1e-12);
    EXPECT_NEAR(kurt, g2, 1e-12);
    v.SkewKurtSample(1, 5, skew, kurt);
    EXPECT_NEAR(skew, g1 * n * n / ((n - 1) * (n - 2)), 1e-12);
    // With n = 5 this is 1.78432 * 6.25 - 8 = 3.152. The factor n - 3 in the divisors is why three
    // values cannot be evaluated and give 0.
    const double sampleKurt =
        (g2 + 3) * n * n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
    EXPECT_NEAR(kurt, sampleKurt, 1e-12);
    v.SkewKurt(1, 3, skew, kurt);
    EXPECT_EQ(skew, 0.0) << "three values or fewer";
    v.SkewKurtSample(1, 3, skew, kurt);
    EXPECT_EQ(kurt, 0.0);
}

TEST(Vector, SortingNotifiesEachExchangeAndShufflingPermutes) {
    TVector v(nullptr);
    Load(v, {5, 1, 4, 2, 3});
    Counting seen;
    seen.Watch(v);
    v.SortElems(true, 1, 5);
    EXPECT_EQ(Elements(v), (std::vector<double>{1, 2, 3, 4, 5}));
    ASSERT_FALSE(seen.exchanges.empty());
    // An exchange is reported with its lower index first, whichever way the sort came upon the
    // pair. The change event, in contrast, fires once for the whole sort.
    for (const auto& e : seen.exchanges) {
        EXPECT_EQ(e[0], 0);
        EXPECT_LT(e[1], e[2]);
    }
    EXPECT_EQ(seen.changes, 1);
    // The reversed range 4 to 2 means 2 to 4: only 2, 3, 4 are put in descending order, and the 1
    // and 5 at the ends stay.
    v.SortElems(false, 4, 2);
    EXPECT_EQ(Elements(v), (std::vector<double>{1, 4, 3, 2, 5}));
    seen = {};
    seen.Watch(v);
    v.SortElems(true, 3, 3);
    EXPECT_EQ(seen.changes, 0);
    EXPECT_TRUE(seen.exchanges.empty()) << "one element: nothing to do";

    Load(v, std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8});
    bool moved = false;
    // A shuffle may by chance return the starting order, so one differing round out of five is
    // enough. Sorting the copy checks that no element was lost or doubled.
    for (int round = 0; round < 5; ++round) {
        v.ShuffleElems();
        std::vector<double> e = Elements(v);
        moved = moved || e != std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8};
        std::sort(e.begin(), e.end());
        EXPECT_EQ(e, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
    EXPECT_TRUE(moved);
}

TEST(Vector, HistogramCountsEveryValueOnce) {
    TVector v(nullptr);
    TIntVector hist(nullptr);
    // With bins of width 1 from 0 to 10, 0.5 falls into bin 1 and 9.5 into bin 10. The -0.5 guards
    // against rounding toward zero, which would move it from underflow into bin 1.
    Load(v, {0.5, 9.5, 10.5, -1, 11, -0.5});
    int under = -1, over = -1, most = -1;
    ASSERT_TRUE(v.Histogram(1, 6, 0, 10, 1, &hist, under, over, most));
    ASSERT_EQ(hist.NrOfElem(), 10);
    EXPECT_EQ(hist.GetVal(1), 1);
    EXPECT_EQ(hist.GetVal(10), 1);
    EXPECT_EQ(under, 2);
    EXPECT_EQ(over, 2) << "10.5 lies above the last bin and is overflow, not lost";
    EXPECT_EQ(most, 1);
    int total = under + over;
    for (int i = 1; i <= 10; ++i) total += hist.GetVal(i);
    EXPECT_EQ(total, 6);

    ASSERT_TRUE(v.Histogram(1, 99, 0, 10, 1, &hist, under, over, most));
    // Reading positions 7 to 99 as 0 would add 93 values to the first bin.
    EXPECT_EQ(under + over + hist.Sum(1, 10), 6) << "the range is clamped: no phantom zeros";

    hist.Resize(3);
    hist.Fill(7);
    struct {
        // Refused are 501 bins, a width that is zero, negative or no number, and a span of 0.2
        // that does not fill one bin of width 1. The old histogram and the -9 must survive a
        // refusal.
        double low, high, width;
    } const refused[] = {{0, 501, 1}, {0, 10, 0}, {0, 10, -1}, {0, 10, std::nan("")}, {0, 0.2, 1}};
    for (const auto& r : refused) {
        under = over = most = -9;
        EXPECT_FALSE(v.Histogram(1, 6, r.low, r.high, r.width, &hist, under, over, most)) << r.high << " " << r.width;
        EXPECT_EQ(hist.NrOfElem(), 3);
        EXPECT_EQ(hist.GetVal(1), 7);
        EXPECT_EQ(under, -9);
    }
}

TEST(Vector, CloneAndCopyFromFireAsDocumented) {
    TVector src(nullptr), dst(nullptr);
    Load(src, {1, 2, 3});
    Counting seen;
    seen.Watch(dst);
    dst.Clone(&src);
    EXPECT_EQ(Elements(dst), (std::vector<double>{1, 2, 3}));
    // The sum fits one event for the resize from 1 to 3, one for each of the three elements and
    // one at the end.
    EXPECT_EQ(seen.changes, 1 + 3 + 1);
    dst.Clone(nullptr);
    dst.Clone(&dst);
    EXPECT_EQ(Elements(dst), (std::vector<double>{1, 2, 3}));

    dst.Fill(0);
    dst.CopyFrom(&src, 3, 2, 2);  // elements 2..3 to 2..3
    EXPECT_EQ(Elements(dst), (std::vector<double>{0, 2, 3}));
    // The targets start at the largest int minus 1, so the third would lie beyond the int range;
    // the sum has to be formed without overflow.
    dst.CopyFrom(&src, 1, 3, std::numeric_limits<int>::max() - 1);
    EXPECT_EQ(Elements(dst), (std::vector<double>{0, 2, 3})) << "targets beyond the vector are dropped";
    // The targets are -1, 0 and 1, so only the third source element lands inside, at position 1.
    dst.CopyFrom(&src, 1, 3, -1);
    EXPECT_EQ(Elements(dst), (std::vector<double>{3, 2, 3}));
}

TEST(IntVector, WrapsLikeThirtyTwoBitArithmetic) {
    TIntVector v(nullptr), w(nullptr);
    v.Resize(3);
    v.SetVal(1, 2147483647);
    v.SetVal(2, 1);
    v.SetVal(3, -5);
    // 2147483647 + 1 wraps to -2147483648; adding -5 wraps again to 2147483643.
    EXPECT_EQ(v.Sum(1, 2), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(v.Sum(1, 3), 2147483643);
    w.Clone(&v);
    w.SMult(2);
    EXPECT_EQ(w.GetVal(1), -2);
    // The square of 2147483647 leaves 1 modulo 2^32, so the wrapped sum is 1 + 1 + 25 = 27.
    EXPECT_EQ(v.DotProduct(&v), static_cast<std::int32_t>(static_cast<std::uint32_t>(1) + 1 + 25));
    // The vector is its own argument here, so each element must be doubled once: -2, 2 and -10,
    // the values MinMax sees next.
    v.Add(&v);
    EXPECT_EQ(v.GetVal(1), -2);
    std::int32_t lo, hi;
    v.MinMax(1, 3, lo, hi);
    EXPECT_EQ(lo, -10);
    EXPECT_EQ(hi, 2);
    v.Fill(std::numeric_limits<std::int32_t>::min());
    v.MinMax(1, 3, lo, hi);
    EXPECT_EQ(hi, std::numeric_limits<std::int32_t>::min()) << "the true maximum, not the start value";
    // Each square is 2^62, which would wrap to 0 in 32 bits. The sum of the three exceeds even the
    // signed 64-bit range.
    EXPECT_NEAR(v.CalcVecLeng(), std::sqrt(3.0) * 2147483648.0, 1.0) << "squares in 64 bits";
    double q1, q2, q3;
    v.Resize(4);
    for (int i = 1; i <= 4; ++i) v.SetVal(i, i);
    v.Quartiles(1, 4, q1, q2, q3);
    EXPECT_DOUBLE_EQ(q1, 1.75);
    EXPECT_DOUBLE_EQ(q3, 3.25);
    double mean, var;
    v.MeanVar(1, 4, mean, var);
    EXPECT_DOUBLE_EQ(mean, 2.5);
    // The deviations from 2.5 are 1.5, 0.5, 0.5 and 1.5 in size; their squares add up to 5,
    // divided by n - 1 = 3.
    EXPECT_NEAR(var, 5.0 / 3, 1e-15);
}

}  // namespace vector_test
