// The integer matrix, dense and sparse: the sparse list's order and growth, resizing
// in both modes, conversion between them, arithmetic, statistics and the refusal of
// positions and sizes that have no place.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/IntMatrix.h"
#include "numerics/IntVector.h"

namespace int_matrix_test {

// Exercises TIntMatrix in its two storage modes, which the constructor selects: without a second
// argument the matrix is dense, with one it is sparse and the number sets the step by which the
// entry list grows. Indices count from 1, column before row. Entries copies the sparse list into
// plain values, so order and content can be compared at once, and LoadDense fills a dense matrix
// through SetVal. Refusals appear as a false result, as EZelMatrixError or as a call without
// effect, and the tests check that the old contents survive them.
struct Entry {
    int col, row, value;
    // Compares column, row and value, which lets EXPECT_EQ work on whole vectors of entries.
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> Entries(const TIntMatrix& m) {
    std::vector<Entry> out;
    // The list counts from 1 and is read only up to the entries in use, since more may be
    // allocated.
    for (int i = 1; i <= m.NumElemsUsed(); ++i) {
        const TSpMatElemInt& e = m.SparseEntry(i);
        out.push_back({e.col, e.row, e.value});
    }
    return out;
}

void LoadDense(TIntMatrix& m, const std::vector<std::vector<std::int32_t>>& cols) {
    // The outer vector holds columns: {{0, 5}, {0, 7}} puts 5 at column 1, row 2. It must not be
    // empty, because the height comes from its first column.
    m.Resize(static_cast<int>(cols.size()), static_cast<int>(cols[0].size()));
    for (std::size_t c = 0; c < cols.size(); ++c)
        for (std::size_t r = 0; r < cols[c].size(); ++r)
            m.SetVal(static_cast<int>(c + 1), static_cast<int>(r + 1), cols[c][r]);
}

TEST(IntMatrixSparse, InsertionKeepsTheListOrdered) {
    TIntMatrix m(nullptr, 0);
    EXPECT_TRUE(m.IsSparse());
    // A growth step of 0 is raised to 1; with 0 the list could not grow.
    EXPECT_EQ(m.AllocInc(), 1);
    EXPECT_EQ(m.NumAllocated(), 1);
    EXPECT_EQ(m.NumElemsUsed(), 0);
    EXPECT_EQ(m.NrOfColumns(), 0);
    EXPECT_EQ(m.NrOfRows(), 0);
    EXPECT_EQ(m.GetVal(1, 1), 0);

    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    m.SetVal(5, 2, 7);
    m.SetVal(1, 9, 3);
    m.SetVal(5, 1, 4);
    // Sorted by column and then by row, whatever the order of insertion.
    EXPECT_EQ(Entries(m), (std::vector<Entry>{{1, 9, 3}, {5, 1, 4}, {5, 2, 7}}));
    // The size follows the highest column and the highest row written, even if they come from
    // different entries.
    EXPECT_EQ(m.NrOfColumns(), 5);
    EXPECT_EQ(m.NrOfRows(), 9);
    EXPECT_EQ(m.NumAllocated(), 3);
    m.SetVal(5, 1, 8);
    EXPECT_EQ(m.NumElemsUsed(), 3) << "replaced in place";
    EXPECT_EQ(m.GetVal(5, 1), 8);
    EXPECT_EQ(m.GetVal(5, 3), 0);
    EXPECT_EQ(m.GetVal(2, 2), 0);
    m.SetVal(3, 3, 0);
    EXPECT_EQ(m.NumElemsUsed(), 4) << "a 0 is stored like any value";
    // One event for each SetVal: three insertions, one replacement and the stored 0.
    EXPECT_EQ(changes, 5);

    m.Fill(6);
    EXPECT_EQ(m.GetVal(1, 9), 6);
    EXPECT_EQ(m.GetVal(2, 2), 0) << "places without an entry stay 0";
    // Unlike SetVal with 0, filling with 0 empties the list and shrinks it to one growth step.
    m.Fill(0);
    EXPECT_EQ(m.NumElemsUsed(), 0);
    EXPECT_EQ(m.NumAllocated(), 1);
    // With no entries the lowest column is the largest int, the neutral start for a minimum.
    EXPECT_EQ(m.LowestColumn(), 2147483647);
    EXPECT_EQ(m.GetVal(1, 9), 0);
}

TEST(IntMatrixSparse, ManyInsertionsInAnyOrderReadBack) {
    TIntMatrix m(nullptr, 7);
    std::uint32_t x = 99;
    std::vector<Entry> written;
    for (int k = 0; k < 500; ++k) {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on any platform.
        x = x * 1103515245u + 12345u;
        // After the shift the value fits a non-negative int, so the remainder plus 1 lies in 1 to
        // 40 and 1 to 30.
        const int c = static_cast<int>(x >> 16) % 40 + 1, r = static_cast<int>(x >> 8) % 30 + 1;
        m.SetVal(c, r, k);
        written.push_back({c, r, k});
    }
    for (const Entry& e : written) {
        bool later = false;
        // Both elements live in one vector, so a higher address means a later write. Only the last
        // write to a place can be read back.
        for (const Entry& f : written)
            if (&f > &e && f.col == e.col && f.row == e.row) later = true;
        if (!later) {
            EXPECT_EQ(m.GetVal(e.col, e.row), e.value);
        }
    }
    // The order is strict, so this also rules out two entries for one place.
    const std::vector<Entry> list = Entries(m);
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_TRUE(list[i - 1].col < list[i].col || (list[i - 1].col == list[i].col && list[i - 1].row < list[i].row));
    // The list grows in whole steps of 7.
    EXPECT_EQ(m.NumAllocated() % 7, 0);
    EXPECT_GE(m.NumAllocated(), m.NumElemsUsed());
}

TEST(IntMatrixSparse, PositionsBelowOneAreRefused) {
    TIntMatrix m(nullptr, 4);
    m.SetName("S");
    m.SetVal(2, 2, 5);
    // The smallest int is included because subtracting 1 from it would overflow.
    for (auto [c, r] : {std::pair{0, 1}, {1, 0}, {-3, 4}, {std::numeric_limits<int>::min(), 2}}) {
        try {
            m.SetVal(c, r, 1);
            ADD_FAILURE() << c << "," << r;
        } catch (const EZelMatrixError& e) {
            EXPECT_NE(std::string(e.what()).find("Component \"S\": position"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(Entries(m), (std::vector<Entry>{{2, 2, 5}}));
    EXPECT_EQ(m.GetVal(0, 2), 0);
}

TEST(IntMatrixSparse, ResizeDropsEntriesBeyondAndFiresNothing) {
    TIntMatrix m(nullptr, 2);
    m.SetVal(5, 1, 1);
    m.SetVal(2, 2, 2);
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    // False does not mean refused here: the entry in column 5 is dropped and the width becomes 4.
    EXPECT_FALSE(m.Resize(4, 4));
    EXPECT_EQ(Entries(m), (std::vector<Entry>{{2, 2, 2}}));
    EXPECT_EQ(m.NrOfColumns(), 4);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(m.GetVal(5, 1), 0);
}

TEST(IntMatrix, DenseResizeAndConversionRoundTrip) {
    TIntMatrix m(nullptr);
    EXPECT_FALSE(m.IsSparse());
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    EXPECT_FALSE(m.Resize(1, 1));
    EXPECT_FALSE(m.Resize(0, 3));
    EXPECT_EQ(changes, 0);
    LoadDense(m, {{0, 5}, {0, 7}});
    // Only the values other than 0 become entries, so row 1 leaves none, yet the matrix keeps its
    // two columns.
    m.ArrayToSparse(1);
    EXPECT_TRUE(m.IsSparse());
    EXPECT_EQ(Entries(m), (std::vector<Entry>{{1, 2, 5}, {2, 2, 7}}));
    EXPECT_EQ(m.NrOfColumns(), 2);
    EXPECT_EQ(m.GetVal(2, 2), 7);
    m.SparseToArray();
    EXPECT_FALSE(m.IsSparse());
    EXPECT_EQ(m.NrOfColumns(), 2);
    EXPECT_EQ(m.NrOfRows(), 2);
    EXPECT_EQ(m.GetVal(1, 1), 0);
    EXPECT_EQ(m.GetVal(1, 2), 5);
    EXPECT_EQ(m.GetVal(2, 2), 7);
    EXPECT_EQ(m.NumElemsUsed(), 0);

    TIntMatrix far(nullptr, 1);
    // One entry is enough in sparse mode, but a dense array of this size would need about 2^62
    // elements.
    far.SetVal(std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1);
    EXPECT_THROW(far.SparseToArray(), EZelMatrixError) << "no dense place for it";
    // The conversion has to fail before it gives up the list, so mode and entry are still there
    // afterwards.
    EXPECT_TRUE(far.IsSparse());
    EXPECT_EQ(far.GetVal(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()), 1);
    EXPECT_THROW(m.Resize(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()), EZelMatrixError);
    EXPECT_EQ(m.GetVal(2, 2), 7);
}

TEST(IntMatrix, TransposeInBothModes) {
    TIntMatrix d(nullptr);
    LoadDense(d, {{1, 2, 3}, {4, 5, 6}});
    ASSERT_TRUE(d.Transpose());
    EXPECT_EQ(d.NrOfColumns(), 3);
    EXPECT_EQ(d.GetVal(3, 1), 3);
    EXPECT_EQ(d.GetVal(1, 2), 4);

    TIntMatrix s(nullptr, 3);
    s.SetVal(5, 2, 7);
    s.SetVal(1, 9, 3);
    s.SetVal(5, 1, 4);
    ASSERT_TRUE(s.Transpose());
    // Swapping column and row alone would give (9, 1), (1, 5), (2, 5), so the list has to be put
    // in order again.
    EXPECT_EQ(Entries(s), (std::vector<Entry>{{1, 5, 4}, {2, 5, 7}, {9, 1, 3}}));
    EXPECT_EQ(s.NrOfColumns(), 9);
    EXPECT_EQ(s.NrOfRows(), 5);
    EXPECT_EQ(s.GetVal(9, 1), 3);
    s.SparseToArray();
    EXPECT_EQ(s.GetVal(9, 1), 3) << "nothing lost on the way back";
}

TEST(IntMatrix, ArithmeticRespectsModesAndWraps) {
    TIntMatrix a(nullptr), b(nullptr), res(nullptr);
    LoadDense(a, {{1, 2}, {3, 4}});
    LoadDense(b, {{2147483647, 0}, {0, 1}});
    ASSERT_TRUE(a.Add(&b));
    // 1 + 2147483647 wraps to the smallest value, and the subtraction below wraps back to 1.
    EXPECT_EQ(a.GetVal(1, 1), std::numeric_limits<std::int32_t>::min());
    ASSERT_TRUE(a.Subtract(&b));
    EXPECT_EQ(a.GetVal(1, 1), 1);
    EXPECT_TRUE(a.SMult(3));
    EXPECT_EQ(a.GetVal(2, 2), 12);
    res.Resize(2, 2);
    ASSERT_TRUE(a.Multiply(&a, &res));  // a = (3 9; 6 12) in rows
    EXPECT_EQ(res.GetVal(1, 1), 3 * 3 + 9 * 6);
    EXPECT_EQ(res.GetVal(2, 1), 3 * 9 + 9 * 12);
    EXPECT_EQ(a.Trace(), 15);

    TIntMatrix sp(nullptr, 2);
    sp.SetVal(2, 1, 100);
    ASSERT_TRUE(a.Add(&sp));
    EXPECT_EQ(a.GetVal(2, 1), 109);
    // This entry widens the sparse matrix to three columns, so the whole addition is refused,
    // including the entry at (2, 1) that would fit.
    sp.SetVal(3, 1, 1);
    EXPECT_FALSE(a.Add(&sp)) << "B reaches beyond this matrix";
    EXPECT_EQ(a.GetVal(2, 1), 109);
    EXPECT_FALSE(sp.Add(&a)) << "no sparse target";
    EXPECT_FALSE(sp.Subtract(&sp));
    EXPECT_FALSE(sp.SMult(2));
    EXPECT_EQ(sp.GetVal(2, 1), 100);
    EXPECT_FALSE(sp.Multiply(&sp, &sp));
    TIntMatrix wide(nullptr);
    wide.Resize(3, 2);
    EXPECT_FALSE(a.Subtract(&wide));
    EXPECT_FALSE(a.Multiply(&a, &wide));
}

TEST(IntMatrix, StatisticsInBothModes) {
    TIntMatrix d(nullptr);
    LoadDense(d, {{1, 2}, {3, 4}});
    std::int32_t lo, hi;
    // Bounds outside the matrix are cut to it, so 0 to 9 covers all four values.
    d.MinMax(0, 0, 9, 9, lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 4);
    EXPECT_EQ(d.Sum(2, 2, 1, 1), 10);
    double q1, q2, q3;
    ASSERT_TRUE(d.Quartiles(1, 1, 2, 2, q1, q2, q3));
    // Interpolated between sorted values: for 1, 2, 3, 4 the lower quartile sits at position 1 +
    // 0.25 * 3 = 1.75.
    EXPECT_DOUBLE_EQ(q1, 1.75);
    EXPECT_DOUBLE_EQ(d.Percentile(50, 1, 1, 2, 2), 2.5);
    // Column 1 holds 1 and 2, so the result is 2 / (1 + 1/2).
    EXPECT_DOUBLE_EQ(d.HarmonicMean(1, 1, 1, 2), 4.0 / 3);
    d.SetVal(1, 1, -1);
    EXPECT_THROW(d.GeometricMean(1, 1, 2, 2), EZelMatrixError);
    int notices = 0;
    // An exchange code other than 2 adds 100, so the later count of 1 checks both the number of
    // exchanges and their kind.
    d.OnSortExchange = [&](TObject*, std::uint8_t what, int, int, int, int) { notices += what == 2 ? 1 : 100; };
    d.SortRows(2, false, 1, 1, 2, 2);  // rows by column 2 descending: (2, 4) before (-1, 3)
    EXPECT_EQ(d.GetVal(1, 1), 2);
    EXPECT_EQ(d.GetVal(2, 1), 4);
    EXPECT_EQ(d.GetVal(1, 2), -1);
    EXPECT_EQ(notices, 1);
    EXPECT_THROW(d.SortCols(3, true, 1, 1, 2, 2), EZelMatrixError);

    TIntMatrix s(nullptr, 4);
    s.MinMax(1, 1, 9, 9, lo, hi);
    // With nothing stored, the bounds stay at their starting values; the upper one is -2147483647,
    // one above the smallest int.
    EXPECT_EQ(lo, 2147483647);
    EXPECT_EQ(hi, -2147483647);
    s.SetVal(1, 1, 6);
    s.SetVal(3, 2, -2);
    s.SetVal(2, 2, 9);
    EXPECT_EQ(s.Sum(3, 2, 1, 1), 13) << "stored entries only, bounds ordered";
    s.MinMax(2, 1, 99, 99, lo, hi);
    EXPECT_EQ(lo, -2);
    EXPECT_EQ(hi, 9);
    EXPECT_EQ(s.Trace(), 0) << "highest row 2, highest column 3";
    double mean, var;
    s.MeanVar(1, 1, 3, 2, mean, var);
    // The range has 3 * 2 = 6 places, though only three of them are stored.
    EXPECT_DOUBLE_EQ(mean, 13.0 / 6) << "places without an entry count as 0";
    EXPECT_FALSE(s.Quartiles(1, 1, 3, 2, q1, q2, q3)) << "dense only";
    EXPECT_EQ(s.GeometricMean(1, 1, 3, 2), 0.0);
    // Sorting leaves a sparse matrix alone. Column 1 reads 6 and 0, so a real ascending sort would
    // have moved -2 up to row 1.
    s.SortRows(1, true, 1, 1, 3, 2);
    EXPECT_EQ(s.GetVal(3, 2), -2);
}

TEST(IntMatrix, CopiesAndVectorsInBothModes) {
    TIntMatrix d(nullptr), s(nullptr, 2), c(nullptr, 2);
    LoadDense(d, {{1, 2}, {3, 4}});
    // The block from (1, 1) to (2, 2) lands with its corner at (3, 3), so element (2, 2) arrives
    // at (4, 4) and the sparse target grows to hold it.
    s.CopyFrom(&d, 1, 1, 2, 2, 3, 3);
    EXPECT_EQ(s.GetVal(4, 4), 4);
    EXPECT_EQ(s.NrOfColumns(), 4);
    c.Clone(&s);
    EXPECT_EQ(Entries(c), Entries(s));
    d.Clone(&s);
    EXPECT_EQ(d.GetVal(1, 1), 1) << "modes differ: nothing copied";
    TIntVector v(nullptr);
    v.Resize(3);
    s.CopyColToVec(&v, 4, 1, 4);
    EXPECT_EQ(v.GetVal(2), 0);
    // This is element (4, 3), which came from (2, 1) of the dense matrix.
    EXPECT_EQ(v.GetVal(3), 3);
    d.CopyRowToVec(&v, 2, 1, 2);
    EXPECT_EQ(v.GetVal(1), 2);
    EXPECT_EQ(v.GetVal(2), 4);
    // Two values were copied into three places, and the 3 left from the column copy is gone.
    EXPECT_EQ(v.GetVal(3), 0);
}

}  // namespace int_matrix_test
