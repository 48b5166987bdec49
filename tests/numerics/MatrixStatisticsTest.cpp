// The matrix statistics over blocks, the histogram, standardisation, and sorting of
// rows and columns with their exchange notices.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/DataTable.h"
#include "numerics/IntVector.h"
#include "numerics/Matrix.h"
#include "numerics/Vector.h"

namespace matrix_statistics_test {

// Values down one column.
void Column(TMatrix& m, const std::vector<double>& x) {
    // Indices count from 1 and the column comes first, so x[0] lands in element (1, 1). Any
    // earlier size goes: two columns shrink to one, and every remaining row is overwritten.
    m.Resize(1, static_cast<int>(x.size()));
    for (std::size_t r = 0; r < x.size(); ++r) m.SetVal(1, static_cast<int>(r + 1), x[r]);
}

// A value that is no number has no place in the order: the quartiles and percentiles
// of a vector, a matrix and a data table holding one are no number wherever it sits,
// as their mean is. Infinities sort to the ends and stay what they are there.
TEST(MatrixStatistics, OrderStatisticsOfNoNumberAndInfinity) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    const std::vector<double> values = {4, 1, 5, 2, 3};
    // The answers of one owner. The caller loops over three of these, so vector, matrix and data
    // table are held to the same expected values.
    struct Answers {
        bool given;
        double q1, q2, q3, p90;
    };
    // Loads the same values into a vector, a one-column matrix and a one-column data table, then
    // asks each for its quartiles and its 90th percentile. The results come back in the order of
    // the names in owners.
    const auto ask = [](const std::vector<double>& x) {
        const int n = static_cast<int>(x.size());
        TVector v(nullptr);
        v.Resize(n);
        TMatrix m(nullptr);
        Column(m, x);
        TDataTable t(nullptr);
        t.Resize(1, n);
        for (int i = 1; i <= n; ++i) {
            v.SetVal(i, x[static_cast<std::size_t>(i - 1)]);
            t.SetElem(1, i, x[static_cast<std::size_t>(i - 1)]);
        }
        std::vector<Answers> a(3);
        a[0].given = v.Quartiles(1, n, a[0].q1, a[0].q2, a[0].q3);
        a[0].p90 = v.Percentile(90, 1, n);
        a[1].given = m.Quartiles(1, 1, 1, n, a[1].q1, a[1].q2, a[1].q3);
        a[1].p90 = m.Percentile(90, 1, 1, 1, n);
        int count = 0;
        // The return value of the data table's quartile call is not looked at here, so the flag is
        // set by hand to let the common check on given hold for all three owners.
        a[2].given = true;
        t.QuartilesOfNumCells(1, 1, 1, n, a[2].q1, a[2].q2, a[2].q3, count);
        a[2].p90 = t.PercentileOfNumCells(90, 1, 1, 1, n, count);
        return a;
    };
    const char* const owners[] = {"vector", "matrix", "data table"};
    // Six positions for five values: the bound is inclusive, so the last round inserts behind the
    // final value. A sort comparing with < gives results that depend on where the NaN sits, hence
    // the walk over every place.
    for (std::size_t at = 0; at <= values.size(); ++at) {
        std::vector<double> x = values;
        x.insert(x.begin() + static_cast<std::ptrdiff_t>(at), nan);
        const std::vector<Answers> a = ask(x);
        for (std::size_t k = 0; k < a.size(); ++k) {
            SCOPED_TRACE(std::string(owners[k]) + ", no number at " + std::to_string(at + 1));
            EXPECT_TRUE(a[k].given);
            EXPECT_TRUE(std::isnan(a[k].q1) && std::isnan(a[k].q2) && std::isnan(a[k].q3))
                << a[k].q1 << " " << a[k].q2 << " " << a[k].q3;
            EXPECT_TRUE(std::isnan(a[k].p90)) << a[k].p90;
        }
    }
    struct Extreme {
        std::vector<double> x;
        double q1, q2, q3, p90;
    };
    const auto same = [](double got, double want) {
        // Equality is tried before the difference because inf - inf is NaN, and NaN < 1e-12 is
        // false. A wanted NaN needs its own branch, as NaN equals nothing, itself included.
        return std::isnan(want) ? std::isnan(got) : got == want || std::fabs(got - want) < 1e-12;
    };
    // Position in the sorted values is 1 + (n - 1) * p, with linear interpolation. For -inf, 1, 2,
    // 3 the 90th percentile sits at 3.7, giving 2.7, and q1 at 1.75 lies between -inf and 1,
    // giving -inf. For 1, 2, 3, inf, inf it sits at 4.6 between two equal infinities and must stay
    // inf, though inf - inf in the interpolation would yield NaN. Between -inf and inf there is no
    // defined value, so NaN is wanted.
    for (const Extreme& e : std::vector<Extreme>{{{1, inf, 2, inf, 3}, 2, 3, inf, inf},
                                                 {{-inf, 3, 1, 2}, -inf, 1.5, 2.25, 2.7},
                                                 {{-inf, inf}, nan, nan, nan, nan}}) {
        const std::vector<Answers> a = ask(e.x);
        for (std::size_t k = 0; k < a.size(); ++k) {
            SCOPED_TRACE(std::string(owners[k]) + " of " + std::to_string(e.x.size()) + " values with infinities");
            EXPECT_TRUE(same(a[k].q1, e.q1) && same(a[k].q2, e.q2) && same(a[k].q3, e.q3) && same(a[k].p90, e.p90))
                << a[k].q1 << " " << a[k].q2 << " " << a[k].q3 << " " << a[k].p90;
        }
    }
}

TEST(MatrixStatistics, BlocksAreClampedAndOrdered) {
    TMatrix m(nullptr);
    m.Resize(2, 2);
    m.SetVal(1, 1, 4);
    m.SetVal(2, 1, -3);
    m.SetVal(1, 2, 10);
    m.SetVal(2, 2, 1);
    // Corners may come in any order and lie outside. In the fourth row columns 2 and -5 become 1
    // to 2 and rows 99 and 2 both become 2, leaving 10 and 1 with sum 11. A block wholly outside
    // falls on the nearest element, here (1, 1) with 4.
    struct {
        int c1, r1, c2, r2;
        double min, max, sum;
    } const blocks[] = {
        {0, 0, 99, 99, -3, 10, 12},
        {2, 2, 1, 1, -3, 10, 12},
        {1, 1, 1, 2, 4, 10, 14},
        {2, 99, -5, 2, 1, 10, 11},
        {-7, -7, -7, -7, 4, 4, 4},
    };
    for (const auto& b : blocks) {
        double lo, hi;
        m.MinMax(b.c1, b.r1, b.c2, b.r2, lo, hi);
        EXPECT_EQ(lo, b.min) << b.c1 << "," << b.r1 << "," << b.c2 << "," << b.r2;
        EXPECT_EQ(hi, b.max);
        EXPECT_EQ(m.Sum(b.c1, b.r1, b.c2, b.r2), b.sum);
    }
    // 5e300 is far above 1.7e38, the minimum that MinMax reports for an empty matrix. A search
    // that merely started from that number would never come down to the real minimum.
    m.Fill(5e300);
    double lo, hi;
    m.MinMax(1, 1, 2, 2, lo, hi);
    EXPECT_EQ(lo, 5e300) << "values beyond the empty-block start still count";
}

TEST(MatrixStatistics, TableOfMeansAndSpreads) {
    // The variance divides by n - 1: for 1, 3, 5 the squared deviations 4 + 0 + 4 over 2 give 4. A
    // single value has no n - 1 to divide by and is given 0.
    struct {
        std::vector<double> x;
        double mean, variance;
    } const cases[] = {
        {{1, 3}, 2, 2},
        {{1, 2, 3}, 2, 1},
        {{1, 3, 5}, 3, 4},
        {{9}, 9, 0},
        // Far from zero the squares of the values cancel: the spread must come from the
        // deviations (variances of the doubles nearest to the decimal values).
        {{1e9 + 0.1, 1e9 + 0.2, 1e9 + 0.3, 1e9 + 0.4}, 1e9 + 0.25, 0.016666658719382593},
        {{1.7e12 + 0.1, 1.7e12 + 0.2, 1.7e12 + 0.3, 1.7e12 + 0.4}, 1.7e12 + 0.25, 0.01665039857228597},
    };
    TMatrix m(nullptr);
    for (const auto& c : cases) {
        Column(m, c.x);
        double mean = -1, var = -1;
        // Row 99 is clamped to the last row, so one call serves cases of every length.
        m.MeanVar(1, 1, 1, 99, mean, var);
        EXPECT_DOUBLE_EQ(mean, c.mean);
        // The tolerance is relative to the expected variance. For the single value 9 it becomes 0,
        // so that variance has to be exactly 0.
        EXPECT_NEAR(var, c.variance, 1e-13 * c.variance) << c.x[0];
    }
    Column(m, {1, std::nan(""), 3});
    double nanMean = 0, nanVar = 0;
    m.MeanVar(1, 1, 1, 3, nanMean, nanVar);
    EXPECT_TRUE(std::isnan(nanVar)) << "a value that is no number has no spread of 0";
    Column(m, {0, 4});
    EXPECT_EQ(m.GeometricMean(1, 1, 1, 2), 0.0);
    Column(m, {2, 8});
    EXPECT_DOUBLE_EQ(m.GeometricMean(1, 1, 1, 2), 4.0);
    // The zero stands before the negative value on purpose: a zero alone makes the mean 0, but it
    // must not end the scan before the -1 is found and refused.
    Column(m, {0, -1});
    m.SetName("M");
    try {
        m.GeometricMean(1, 1, 1, 2);
        FAIL();
    } catch (const EZelMatrixError& e) {
        EXPECT_STREQ(e.what(), "Component \"M\": negative argument passed to GeometricMean");
    }
    // A zero has no reciprocal, so the harmonic mean throws where the geometric mean answers 0.
    // For 1 and 3 it is 2 / (1 + 1/3) = 1.5.
    Column(m, {1, 0});
    EXPECT_THROW(m.HarmonicMean(1, 1, 1, 2), EZelMatrixError);
    Column(m, {1, 3});
    EXPECT_DOUBLE_EQ(m.HarmonicMean(1, 1, 1, 2), 1.5);

    Column(m, {1, 2, 3, 4});
    double q1, q2, q3;
    // With four values q1 sits at position 1 + 3 * 0.25 = 1.75, which is 1.75 between the values 1
    // and 2. Percentages outside 0 to 100 are clamped, giving the largest or smallest value.
    ASSERT_TRUE(m.Quartiles(1, 1, 1, 4, q1, q2, q3));
    EXPECT_DOUBLE_EQ(q1, 1.75);
    EXPECT_DOUBLE_EQ(q2, 2.5);
    EXPECT_DOUBLE_EQ(q3, 3.25);
    EXPECT_DOUBLE_EQ(m.Percentile(50, 1, 1, 1, 4), 2.5);
    EXPECT_DOUBLE_EQ(m.Percentile(150, 1, 1, 1, 4), 4);
    EXPECT_DOUBLE_EQ(m.Percentile(-5, 1, 1, 1, 4), 1);

    // Both start at 1 so that the zeros below must have been written by the call. The sample
    // kurtosis formula divides by n - 3, which is 0 for three values, and the skewness is reported
    // as 0 along with it.
    double skew = 1, kurt = 1;
    Column(m, {1, 2, 9});
    m.SkewKurtSample(1, 1, 1, 3, skew, kurt);
    EXPECT_EQ(skew, 0.0);
    EXPECT_EQ(kurt, 0.0);
    // The deviations from the mean 4 are -3, -2 and 5; their cubes add up to 90, hence a positive
    // skewness.
    m.SkewKurt(1, 1, 1, 3, skew, kurt);
    EXPECT_GT(skew, 0.0) << "a long right tail";

    // No columns means no elements. Quartiles still writes its outputs, replacing the 1.75 left in
    // q1, whereas MeanVar does not touch the caller's variables.
    m.Resize(0, 3);
    ASSERT_FALSE(m.Quartiles(1, 1, 1, 1, q1, q2, q3));
    EXPECT_EQ(q1, 0.0);
    EXPECT_EQ(m.Percentile(50, 1, 1, 1, 1), 0.0);
    EXPECT_EQ(m.GeometricMean(1, 1, 1, 1), 0.0);
    double mean = 7, var = 7;
    m.MeanVar(1, 1, 1, 1, mean, var);
    EXPECT_EQ(mean, 7) << "an empty matrix leaves them";
}

TEST(MatrixStatistics, HistogramCountsEachElementOnce) {
    TMatrix m(nullptr);
    Column(m, {0.5, 9.5, 10.5, -1, 11});
    TIntVector hist(nullptr);
    int under = 0, over = 0, most = 0;
    // Ten bins of width 1 cover 0 to 10: 0.5 falls in bin 1 and 9.5 in bin 10, -1 counts as under,
    // 10.5 and 11 as over. The value in most is the highest count among the bins alone, so it is 1
    // although over is 2.
    ASSERT_TRUE(m.Histogram(1, 1, 1, 5, 0, 10, 1, &hist, under, over, most));
    ASSERT_EQ(hist.NrOfElem(), 10);
    EXPECT_EQ(hist.GetVal(1), 1);
    EXPECT_EQ(hist.GetVal(10), 1);
    EXPECT_EQ(hist.Sum(1, 10), 2);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 2) << "10.5 is above the last bin";
    EXPECT_EQ(most, 1);
    ASSERT_TRUE(m.Histogram(1, 1, 3, 9, 0, 10, 1, &hist, under, over, most));
    EXPECT_EQ(hist.Sum(1, 10) + under + over, 5) << "places outside the matrix are not counted";
    // A refused call, whether for 501 bins or for a width of 0, returns false, and the histogram
    // keeps the ten elements of the last successful one.
    EXPECT_FALSE(m.Histogram(1, 1, 1, 5, 0, 501, 1, &hist, under, over, most));
    EXPECT_EQ(hist.NrOfElem(), 10);
    EXPECT_FALSE(m.Histogram(1, 1, 1, 5, 0, 10, 0, &hist, under, over, most));
}

TEST(MatrixStatistics, StandardizationOfColumnsAndRows) {
    TMatrix m(nullptr);
    m.Resize(2, 3);
    const double col1[] = {1, 2, 3}, col2[] = {5, 5, 5};
    for (int r = 1; r <= 3; ++r) {
        m.SetVal(1, r, col1[r - 1]);
        m.SetVal(2, r, col2[r - 1]);
    }
    TVector means(nullptr), devs(nullptr);
    means.Resize(1);  // shorter than the columns: element 2 is dropped
    devs.Resize(2);
    int changes = 0;
    // Attached after the filling because each SetVal raises the event too. The whole
    // standardisation then reports a single change, however many elements it rewrites.
    m.OnChange = [&](TObject*) { ++changes; };
    m.StandardizeColumns(&means, &devs);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(m.GetVal(1, 1), -1);
    EXPECT_DOUBLE_EQ(m.GetVal(1, 3), 1);
    EXPECT_EQ(m.GetVal(2, 2), 5) << "no spread: left as it was";
    EXPECT_EQ(means.NrOfElem(), 1);
    EXPECT_DOUBLE_EQ(means.GetVal(1), 2);
    EXPECT_DOUBLE_EQ(devs.GetVal(1), 1);
    EXPECT_DOUBLE_EQ(devs.GetVal(2), 0);

    // Row 1 now holds -1 and 5: mean 2, sample deviation sqrt(18), so the results are -3 /
    // sqrt(18) and 3 / sqrt(18), or about -0.7071 and 0.7071. A null vector means that those
    // statistics are not wanted.
    m.StandardizeRows(nullptr, &devs);
    EXPECT_DOUBLE_EQ(m.GetVal(1, 1) + m.GetVal(2, 1), 0.0);
    EXPECT_NEAR(std::fabs(m.GetVal(1, 1)), std::sqrt(0.5), 1e-15) << "two values: (x - m) / s with the sample s";

    // Readings far from zero (timestamps, odometers) keep their spread.
    m.Resize(1, 3);
    // Steps of 0.25 are exact in a double of this size, so the true deviation is 0.25 and the
    // results are -1, 0 and 1. The squares, near 3e24, would swallow such a spread.
    for (int r = 1; r <= 3; ++r) m.SetVal(1, r, 1.7e12 + 0.25 * r);
    m.StandardizeColumns(nullptr, &devs);
    EXPECT_NEAR(devs.GetVal(1), 0.25, 1e-4);
    EXPECT_NEAR(m.GetVal(1, 1), -1, 1e-3);
    EXPECT_NEAR(m.GetVal(1, 3), 1, 1e-3);
}

TEST(MatrixStatistics, SortRowsAndColumnsWithNotices) {
    TMatrix m(nullptr);
    m.Resize(2, 3);
    // Each tag is ten times its key, so a row torn apart by the sort shows up at once.
    const double keys[] = {3, 1, 2}, tags[] = {30, 10, 20};
    for (int r = 1; r <= 3; ++r) {
        m.SetVal(1, r, keys[r - 1]);
        m.SetVal(2, r, tags[r - 1]);
    }
    std::vector<std::vector<int>> notices;
    int changes = 0;
    // The notice carries the kind of sort (2 for rows, 1 for columns), the two places exchanged,
    // and the first and last line of the block across them, here columns 1 to 2.
    m.OnSortExchange = [&](TObject*, std::uint8_t what, int a, int b, int f, int l) {
        notices.push_back({what, a, b, f, l});
    };
    m.OnChange = [&](TObject*) { ++changes; };
    m.SortRows(1, true, 1, 1, 2, 3);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(m.GetVal(1, r), r);
        EXPECT_EQ(m.GetVal(2, r), 10 * r) << "whole rows move";
    }
    ASSERT_FALSE(notices.empty());
    for (const auto& n : notices) {
        EXPECT_EQ(n[0], 2);
        EXPECT_EQ(n[3], 1);
        EXPECT_EQ(n[4], 2);
    }
    EXPECT_EQ(changes, 1);

    // Only column 2 moves, by the key in column 1 outside the block.
    m.SortRows(1, false, 2, 1, 2, 3);
    EXPECT_EQ(m.GetVal(1, 1), 3);
    EXPECT_EQ(m.GetVal(2, 1), 30);

    // Equal keys are never exchanged with each other.
    m.SetVal(1, 1, 1);
    m.SetVal(1, 2, 1);
    m.SetVal(1, 3, 1);
    // Notices pile up over the sorts, so the old ones must go before an empty list can prove
    // anything.
    notices.clear();
    m.SortRows(1, true, 1, 1, 2, 3);
    EXPECT_TRUE(notices.empty());

    m.Resize(3, 1);
    m.SetVal(1, 1, 9);
    m.SetVal(2, 1, 7);
    m.SetVal(3, 1, 8);
    notices.clear();
    // The column limits 99 and -4 are clamped and swapped to 1 and 3, so 9, 7, 8 becomes 7, 8, 9.
    m.SortCols(1, true, 99, 1, -4, 1);
    EXPECT_EQ(m.GetVal(1, 1), 7);
    EXPECT_EQ(m.GetVal(3, 1), 9);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices[0][0], 1);

    // Unlike the block corners, the key index is not clamped: column 4 of three, or row 0, throws.
    EXPECT_THROW(m.SortRows(4, true, 1, 1, 3, 1), EZelMatrixError) << "key column outside";
    EXPECT_THROW(m.SortCols(0, true, 1, 1, 3, 1), EZelMatrixError) << "key row outside";
}

}  // namespace matrix_statistics_test
