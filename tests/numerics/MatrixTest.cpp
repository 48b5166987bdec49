// The matrix of doubles: construction, resizing with the overlap kept, element
// access and its events, copies between matrices and vectors, transposing, and the
// refusal of sizes that do not fit.
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/Matrix.h"
#include "numerics/Vector.h"

namespace matrix_test {

// Columns of values; element (c, r) = cols[c-1][r-1].
void Load(TMatrix& m, const std::vector<std::vector<double>>& cols) {
    // The first column sets the number of rows. Values of a longer column would be dropped, since
    // SetVal ignores places outside.
    m.Resize(static_cast<int>(cols.size()), cols.empty() ? 0 : static_cast<int>(cols[0].size()));
    for (std::size_t c = 0; c < cols.size(); ++c)
        for (std::size_t r = 0; r < cols[c].size(); ++r)
            m.SetVal(static_cast<int>(c + 1), static_cast<int>(r + 1), cols[c][r]);
}

std::vector<std::vector<double>> Columns(const TMatrix& m) {
    // Reads the matrix back through GetVal in the layout Load takes, so one comparison covers both
    // the size and every element. Columns without rows come back as empty vectors.
    std::vector<std::vector<double>> out(static_cast<std::size_t>(m.NrOfColumns()));
    for (int c = 1; c <= m.NrOfColumns(); ++c)
        for (int r = 1; r <= m.NrOfRows(); ++r) out[static_cast<std::size_t>(c - 1)].push_back(m.GetVal(c, r));
    return out;
}

TEST(Matrix, NewMatrixAndAccessOutside) {
    TMatrix m(nullptr);
    EXPECT_EQ(m.NrOfColumns(), 1);
    EXPECT_EQ(m.NrOfRows(), 1);
    EXPECT_EQ(m.GetFPrecis(1), 15);
    EXPECT_EQ(m.GetFPrecis(2), -1);
    EXPECT_EQ(m.GetVal(1, 1), 0.0);
    EXPECT_EQ(m.GetVal(2, 1), 0.0);
    EXPECT_EQ(m.GetVal(1, 2), 0.0);
    // Filled with 3 so that a stray read inside the storage cannot pass for the 0 that places
    // outside must give. The handler is attached afterwards to leave the set-up uncounted.
    m.Resize(2, 2);
    m.Fill(3);
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    struct {
        // The extreme ints are there because index arithmetic done before the range check, such as
        // c - 1, would overflow on them.
        int c, r;
    } const outside[] = {{0, 1}, {3, 1}, {1, 3}, {1, 0}, {-1, -1},
                         {std::numeric_limits<int>::min(), 1}, {1, std::numeric_limits<int>::max()}};
    for (const auto& p : outside) {
        EXPECT_EQ(m.GetVal(p.c, p.r), 0.0);
        m.SetVal(p.c, p.r, 5.0);
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Columns(m), (std::vector<std::vector<double>>{{3, 3}, {3, 3}}));
    m.SetVal(2, 2, 5.0);
    EXPECT_EQ(changes, 1);
}

TEST(Matrix, ResizeKeepsTheOverlap) {
    TMatrix m(nullptr);
    Load(m, {{1, 2}, {3, 4}});
    m.Resize(3, 3);
    EXPECT_EQ(Columns(m), (std::vector<std::vector<double>>{{1, 2, 0}, {3, 4, 0}, {0, 0, 0}}));
    // Shrinking discards for good: after growing again the former 2, 3 and 4 are zeros, not
    // leftovers from the old storage.
    m.Resize(1, 1);
    EXPECT_EQ(Columns(m), (std::vector<std::vector<double>>{{1}}));
    m.Resize(2, 2);
    EXPECT_EQ(Columns(m), (std::vector<std::vector<double>>{{1, 0}, {0, 0}}));
    // SetNCols and SetNRows raise anything below 1 to 1, whereas Resize accepts 0 and throws on
    // negative sizes.
    m.SetNCols(0);
    EXPECT_EQ(m.NrOfColumns(), 1);
    m.SetNCols(-4);
    EXPECT_EQ(m.NrOfColumns(), 1);
    m.SetNRows(-4);
    EXPECT_EQ(m.NrOfRows(), 1);

    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    EXPECT_TRUE(m.Resize(0, 5));
    EXPECT_EQ(changes, 1);
    m.Fill(7);
    EXPECT_EQ(changes, 1) << "no storage: Fill does nothing";
    EXPECT_EQ(m.GetVal(1, 1), 0.0);
    double lo, hi;
    m.MinMax(1, 1, 5, 5, lo, hi);
    // With no elements the minimum stays at its starting value, 1.7e38, so callers must not take
    // it for data.
    EXPECT_EQ(lo, 1.7e38);
    EXPECT_EQ(m.Sum(1, 1, 9, 9), 0.0);
    m.Resize(4, 0);
    EXPECT_EQ(m.Sum(1, 1, 9, 9), 0.0) << "columns without rows are empty";
    // Sorting and transposing must cope with a matrix that has columns but no rows; transposing
    // still swaps the sizes, 4 by 0 becoming 0 by 4.
    m.SortRows(1, true, 1, 1, 4, 4);
    m.Transpose();
    EXPECT_EQ(m.NrOfColumns(), 0);
    EXPECT_EQ(m.NrOfRows(), 4);
}

TEST(Matrix, SizesThatDoNotFitAreRefusedAndChangeNothing) {
    TMatrix m(nullptr);
    m.SetName("Grid");
    Load(m, {{1, 2}, {3, 4}});
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    struct {
        // Two to the 30th squared is 2^60 elements, which fits 64 bits, but at 8 bytes each it
        // makes 2^63 bytes, one more than a signed 64-bit size can hold. Both the element count
        // and the byte count have to be checked.
        int c, r;
    } const refused[] = {{-1, 2}, {2, -1}, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
                         {1 << 30, 1 << 30}, {std::numeric_limits<int>::min(), 3}};
    for (const auto& s : refused) {
        try {
            m.Resize(s.c, s.r);
            ADD_FAILURE() << s.c << " x " << s.r << " accepted";
        } catch (const EZelMatrixError& e) {
            EXPECT_STREQ(e.what(), "Component \"Grid\": not enough memory on heap");
        }
        // The size must be judged and the storage obtained before the old elements are given up,
        // or a refused call would lose them.
        EXPECT_EQ(Columns(m), (std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
    }
    EXPECT_EQ(changes, 0);
}

TEST(Matrix, FPrecisIsClampedIntoItsRange) {
    TMatrix m(nullptr);
    // The upper limit is 25 and the lower one -1. An index below 1 means entry 1 for writing as
    // well as for reading.
    m.SetFPrecis(1, 40);
    EXPECT_EQ(m.GetFPrecis(1), 25);
    m.SetFPrecis(7, -9);
    EXPECT_EQ(m.GetFPrecis(2), -1);
    EXPECT_EQ(m.GetFPrecis(0), 25) << "an index below 1 reads entry 1";
    m.SetFPrecis(-3, 4);
    EXPECT_EQ(m.GetFPrecis(1), 4);
}

TEST(Matrix, CopiesBetweenMatricesAndVectors) {
    TMatrix src(nullptr), dst(nullptr);
    Load(src, {{1, 2}, {3, 4}, {5, 6}});
    int changes = 0;
    dst.OnChange = [&](TObject*) { ++changes; };
    dst.Clone(&src);
    // The 6 is the number of elements in the 3 by 2 source. A handler on the target thus runs
    // eight times for one Clone.
    EXPECT_EQ(changes, 1 + 6 + 1);
    EXPECT_EQ(Columns(dst), Columns(src));

    TMatrix big(nullptr);
    Load(big, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    dst.Resize(4, 4);
    dst.Fill(0);
    // The source corners 5, 5 and 0, 0 are clamped and swapped to the whole 3 by 3 block, which is
    // placed with its first element at (2, 2).
    dst.CopyFrom(&big, 5, 5, 0, 0, 2, 2);
    EXPECT_EQ(Columns(dst), (std::vector<std::vector<double>>{{0, 0, 0, 0}, {0, 1, 2, 3}, {0, 4, 5, 6}, {0, 7, 8, 9}}));
    dst.Fill(0);
    // Adding the offset of the second source column to the largest int would overflow, so targets
    // need checking without that sum.
    dst.CopyFrom(&big, 2, 2, 3, 3, std::numeric_limits<int>::max(), 1);
    dst.CopyFrom(&big, 2, 2, 3, 3, std::numeric_limits<int>::min(), 1);
    EXPECT_EQ(dst.Sum(1, 1, 4, 4), 0.0) << "targets outside are dropped";
    // Source and target share element (2, 2). Copied in place from the front, it would turn into 1
    // before being read, and (3, 3) would get 1 instead of 5.
    big.CopyFrom(&big, 1, 1, 2, 2, 2, 2);
    EXPECT_EQ(Columns(big), (std::vector<std::vector<double>>{{1, 2, 3}, {4, 1, 2}, {7, 4, 5}}))
        << "a copy within the matrix reads the block as it was";

    TVector v(nullptr);
    v.Resize(3);
    v.SetVal(1, 10);
    v.SetVal(2, 20);
    v.SetVal(3, 30);
    dst.Fill(0);
    // Elements 3 to 1 are taken as 1 to 3 and go down column 4 from row 3. The 30 would need row 5
    // and is dropped.
    dst.CopyFromVec(&v, 3, 1, 4, 3);
    EXPECT_EQ(Columns(dst)[3], (std::vector<double>{0, 0, 10, 20}));

    TMatrix row(nullptr);
    Load(row, {{1}, {2}, {3}, {4}, {5}});
    TVector two(nullptr);
    two.Resize(2);
    // The vector is not grown to fit: it takes the first two of the five values. In the next call
    // columns 4 to 2 of three become 2 to 3.
    row.CopyRowToVec(&two, 1, 1, 5);
    EXPECT_EQ(two.GetVal(1), 1);
    EXPECT_EQ(two.GetVal(2), 2);
    row.Resize(3, 1);
    row.CopyRowToVec(&two, 1, 4, 2);
    EXPECT_EQ(two.GetVal(1), 2);
    EXPECT_EQ(two.GetVal(2), 3);
    TVector five(nullptr);
    five.Resize(5);
    five.Fill(9);
    // Rows 3 to -7 become 1 to 3 of column 3, which holds 7, 4, 5 after the overlapping copy
    // above.
    big.CopyColToVec(&five, 3, 3, -7);
    EXPECT_EQ(five.GetVal(1), 7);
    EXPECT_EQ(five.GetVal(3), 5);
    EXPECT_EQ(five.GetVal(4), 0) << "the rest of the vector is cleared";
}

TEST(Matrix, TransposeSwapsPlaces) {
    TMatrix m(nullptr);
    // A matrix that is not square makes the sizes change too: the 5 at column 3, row 1 must end at
    // column 1, row 3.
    Load(m, {{1, 2}, {3, 4}, {5, 6}});
    int changes = 0;
    m.OnChange = [&](TObject*) { ++changes; };
    EXPECT_TRUE(m.Transpose());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(m.NrOfColumns(), 2);
    EXPECT_EQ(m.NrOfRows(), 3);
    EXPECT_EQ(Columns(m), (std::vector<std::vector<double>>{{1, 3, 5}, {2, 4, 6}}));
}

}  // namespace matrix_test
