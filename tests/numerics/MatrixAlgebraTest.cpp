// The matrix algebra: arithmetic and its dimension checks, the product, trace, LU
// decomposition, determinant and inverse against known results and against the
// residuals of random well-conditioned systems, and the distance matrices.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/Matrix.h"

namespace matrix_algebra_test {

// Rows of values in the usual notation: a(i, j) = rows[i-1][j-1] = element (j, i).
void LoadRows(TMatrix& m, const std::vector<std::vector<double>>& rows) {
    // The width comes from the first row, so all rows must have the same length.
    m.Resize(rows.empty() ? 0 : static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            m.SetVal(static_cast<int>(j + 1), static_cast<int>(i + 1), rows[i][j]);
}

// Takes row before column as in textbooks, while GetVal wants the column first: A(m, 2, 1) reads
// GetVal(1, 2).
double A(const TMatrix& m, int i, int j) {
    return m.GetVal(j, i);
}

// A diagonally dominant matrix of order n from a fixed pseudo-random sequence.
void RandomWellConditioned(TMatrix& m, int n, std::uint32_t seed) {
    m.Resize(n, n);
    std::uint32_t x = seed;
    for (int c = 1; c <= n; ++c)
        for (int r = 1; r <= n; ++r) {
            x = x * 1664525u + 1013904223u;
            // The upper 24 bits scaled to the range from -1 up to, but not including, 1.
            const double v = static_cast<double>(x >> 8) / (1 << 24) * 2 - 1;
            // Moving the diagonal away from 0 by n makes it at least n in size, while the other n
            // - 1 elements of a row add up to at most n - 1. That dominance lets the decomposition
            // without row exchanges work on these matrices.
            m.SetVal(c, r, c == r ? v + n * (v < 0 ? -1 : 1) : v);
        }
}

// Returns the largest absolute difference, so a single bad element shows.
double MaxDeviationFromIdentity(const TMatrix& p) {
    double worst = 0;
    for (int c = 1; c <= p.NrOfColumns(); ++c)
        for (int r = 1; r <= p.NrOfRows(); ++r) worst = std::max(worst, std::fabs(p.GetVal(c, r) - (c == r ? 1 : 0)));
    return worst;
}

TEST(MatrixAlgebra, ElementWiseArithmeticChecksDimensions) {
    TMatrix a(nullptr), b(nullptr), wide(nullptr);
    LoadRows(a, {{1, 2}, {3, 4}});
    LoadRows(b, {{10, 20}, {30, 40}});
    LoadRows(wide, {{1, 2, 3}, {4, 5, 6}});
    int changes = 0;
    // Attached after loading, so only the arithmetic is counted.
    a.OnChange = [&](TObject*) { ++changes; };
    EXPECT_TRUE(a.Add(&b));
    EXPECT_EQ(A(a, 2, 1), 33);
    EXPECT_TRUE(a.Subtract(&b));
    EXPECT_EQ(A(a, 2, 1), 3);
    a.SMult(-2);
    EXPECT_EQ(A(a, 1, 2), -4);
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(a.Add(&wide));
    EXPECT_FALSE(a.Subtract(nullptr));
    // Refused calls fire no event and leave the values alone.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(A(a, 2, 2), -8);
    EXPECT_EQ(b.Trace(), 50);
    EXPECT_EQ(wide.Trace(), 0.0);
}

TEST(MatrixAlgebra, MultiplyChecksEveryDimensionAndMayWriteIntoAnOperand) {
    TMatrix a(nullptr), b(nullptr), res(nullptr);
    LoadRows(a, {{1, 2, 3}, {4, 5, 6}});      // 2 x 3
    LoadRows(b, {{7, 8}, {9, 10}, {11, 12}});  // 3 x 2
    res.Resize(2, 2);
    ASSERT_TRUE(a.Multiply(&b, &res));
    // Row 1 of a times column 1 of b: 1*7 + 2*9 + 3*11 = 58.
    EXPECT_EQ(A(res, 1, 1), 58);
    EXPECT_EQ(A(res, 1, 2), 64);
    EXPECT_EQ(A(res, 2, 1), 139);
    EXPECT_EQ(A(res, 2, 2), 154);

    struct {
        const char* what;
        int resCols, resRows;
        bool nullB;
    } const refused[] = {{"result too wide", 3, 2, false},
                         {"result too tall", 2, 3, false},
                         {"no operand", 2, 2, true}};
    for (const auto& c : refused) {
        TMatrix r(nullptr);
        r.Resize(c.resCols, c.resRows);
        // The fill shows whether a refused product wrote anything: a 3 by 2 result must still sum
        // to -6, with the bounds of 9 cut to its size.
        r.Fill(-1);
        EXPECT_FALSE(a.Multiply(c.nullB ? nullptr : &b, &r)) << c.what;
        EXPECT_EQ(r.Sum(1, 1, 9, 9), -c.resCols * c.resRows) << c.what;
    }
    // Both operands are 2 by 3, so the 3 columns of the first meet only 2 rows.
    EXPECT_FALSE(a.Multiply(&a, &res)) << "inner dimensions differ";
    EXPECT_FALSE(a.Multiply(&b, nullptr));

    TMatrix sq(nullptr), twice(nullptr);
    LoadRows(sq, {{1, 2}, {3, 4}});
    twice.Clone(&sq);
    // The product has to be built apart from the operands, since writing 7 over the leading 1
    // would spoil the elements still to be computed.
    ASSERT_TRUE(sq.Multiply(&sq, &sq)) << "the square into itself";
    EXPECT_EQ(A(sq, 1, 1), 7);
    EXPECT_EQ(A(sq, 1, 2), 10);
    EXPECT_EQ(A(sq, 2, 1), 15);
    EXPECT_EQ(A(sq, 2, 2), 22);
}

TEST(MatrixAlgebra, InverseAndDeterminantOfKnownMatrices) {
    TMatrix m(nullptr);
    LoadRows(m, {{4, 7}, {2, 6}});
    EXPECT_DOUBLE_EQ(m.Determinant(), 10);
    // The inverse is (6 -7; -2 4) divided by the determinant 10. It also relies on Determinant
    // having left the matrix as it was.
    ASSERT_TRUE(m.Invert());
    EXPECT_NEAR(A(m, 1, 1), 0.6, 1e-15);
    EXPECT_NEAR(A(m, 1, 2), -0.7, 1e-15);
    EXPECT_NEAR(A(m, 2, 1), -0.2, 1e-15);
    EXPECT_NEAR(A(m, 2, 2), 0.4, 1e-15);

    LoadRows(m, {{0, 1}, {1, 0}});
    EXPECT_DOUBLE_EQ(m.Determinant(), -1) << "a zero leading element needs a row exchange, not a 0";
    ASSERT_TRUE(m.Invert());
    EXPECT_EQ(A(m, 1, 2), 1);
    EXPECT_EQ(A(m, 2, 1), 1);
    EXPECT_EQ(A(m, 1, 1), 0);

    LoadRows(m, {{2, -3, 1}, {2, 0, -1}, {1, 4, 5}});
    EXPECT_NEAR(m.Determinant(), 49, 1e-12);
    LoadRows(m, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The rows are dependent, but rounding during elimination may leave a tiny remainder, hence
    // the tolerance.
    EXPECT_NEAR(m.Determinant(), 0.0, 1e-12);
    LoadRows(m, {{5}});
    EXPECT_EQ(m.Determinant(), 5);
    ASSERT_TRUE(m.Invert());
    EXPECT_DOUBLE_EQ(A(m, 1, 1), 0.2);
}

TEST(MatrixAlgebra, SingularAndNonSquareMatricesAreLeftAsTheyWere) {
    struct {
        const char* what;
        std::vector<std::vector<double>> rows;
        // Events expected from the failing Invert: none for a matrix that is not square, one for a
        // singular matrix even though its values end up unchanged.
        int changes;
    } const cases[] = {
        {"not square", {{1, 2, 3}, {4, 5, 6}}, 0},
        {"a zero row", {{1, 2}, {0, 0}}, 1},
        {"dependent rows", {{1, 2}, {2, 4}}, 1},
        {"dependent rows found late", {{1, 1, 1}, {1, 2, 3}, {2, 3, 4}}, 1},
    };
    for (const auto& c : cases) {
        TMatrix m(nullptr);
        LoadRows(m, c.rows);
        int changes = 0;
        m.OnChange = [&](TObject*) { ++changes; };
        EXPECT_FALSE(m.Invert()) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
        // Compared exactly, so the old values must come back as they were and not as the rounded
        // result of undoing steps.
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            for (std::size_t j = 0; j < c.rows[i].size(); ++j)
                EXPECT_EQ(A(m, static_cast<int>(i + 1), static_cast<int>(j + 1)), c.rows[i][j]) << c.what;
        EXPECT_EQ(m.Determinant(), 0.0) << c.what;
    }
}

TEST(MatrixAlgebra, LUDecompositionWithoutRowExchanges) {
    TMatrix a(nullptr), l(nullptr), u(nullptr), lu(nullptr);
    LoadRows(a, {{2, -1, 0}, {-1, 2, -1}, {0, -1, 2}});
    ASSERT_TRUE(a.LUdecomposition(&l, &u));
    // The product needs a result of the right size beforehand, while l and u were sized by the
    // decomposition.
    lu.Resize(3, 3);
    ASSERT_TRUE(l.Multiply(&u, &lu));
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            EXPECT_NEAR(A(lu, i, j), A(a, i, j), 1e-14);
            if (j > i) {
                EXPECT_EQ(A(l, i, j), 0.0);
            }
            if (j < i) {
                EXPECT_EQ(A(u, i, j), 0.0);
            }
        }
    // The diagonal of l is 1, so the determinant is the product of u's diagonal: 2 * 1.5 * 4/3 =
    // 4.
    EXPECT_EQ(A(l, 2, 2), 1.0);
    EXPECT_NEAR(A(u, 1, 1) * A(u, 2, 2) * A(u, 3, 3), a.Determinant(), 1e-13);

    LoadRows(a, {{0, 1}, {1, 0}});
    EXPECT_FALSE(a.LUdecomposition(&l, &u)) << "zero leading element";
    // The second pivot is 4 - 2 * 2 = 0. The determinant is -1, so the matrix is invertible and
    // fails only for want of a row exchange.
    LoadRows(a, {{1, 2, 3}, {2, 4, 5}, {3, 5, 6}});
    EXPECT_FALSE(a.LUdecomposition(&l, &u)) << "zero pivot further down";
    LoadRows(a, {{1, 2, 3}});
    EXPECT_FALSE(a.LUdecomposition(&l, &u));
    EXPECT_FALSE(a.LUdecomposition(nullptr, &u));
}

TEST(MatrixAlgebra, RandomWellConditionedSystemsHaveSmallResiduals) {
    for (int n : {1, 2, 3, 7, 16, 33, 60}) {
        TMatrix a(nullptr), inv(nullptr), product(nullptr), l(nullptr), u(nullptr);
        RandomWellConditioned(a, n, 12345u + static_cast<std::uint32_t>(n));
        // Invert works in place, so it runs on a copy and a stays available for the products.
        inv.Clone(&a);
        ASSERT_TRUE(inv.Invert()) << n;
        product.Resize(n, n);
        ASSERT_TRUE(a.Multiply(&inv, &product));
        EXPECT_LT(MaxDeviationFromIdentity(product), 1e-12) << "A inv(A), n = " << n;
        // Multiplied from both sides, as errors of an approximate inverse can differ between the
        // two.
        ASSERT_TRUE(inv.Multiply(&a, &product));
        EXPECT_LT(MaxDeviationFromIdentity(product), 1e-12) << "inv(A) A, n = " << n;

        // x = inv(A) b solves A x = b.
        TMatrix b(nullptr), x(nullptr), ax(nullptr);
        b.Resize(1, n);
        for (int r = 1; r <= n; ++r) b.SetVal(1, r, std::sin(r));
        x.Resize(1, n);
        ax.Resize(1, n);
        ASSERT_TRUE(inv.Multiply(&b, &x));
        ASSERT_TRUE(a.Multiply(&x, &ax));
        for (int r = 1; r <= n; ++r) EXPECT_NEAR(ax.GetVal(1, r), b.GetVal(1, r), 1e-12) << n;

        // The pivoted determinant agrees with the plain decomposition of a dominant matrix.
        ASSERT_TRUE(a.LUdecomposition(&l, &u));
        double diag = 1;
        for (int k = 1; k <= n; ++k) diag *= u.GetVal(k, k);
        // A ratio is compared because the determinant grows roughly like n to the power n, which
        // makes an absolute tolerance useless.
        EXPECT_NEAR(a.Determinant() / diag, 1.0, 1e-12) << n;
        EXPECT_NEAR(a.Determinant() * inv.Determinant(), 1.0, 1e-12) << n;
    }
}

TEST(MatrixAlgebra, DistanceMatrices) {
    TMatrix data(nullptr), d(nullptr);
    LoadRows(data, {{0, 0}, {3, 4}});
    d.Resize(2, 2);
    // The 9s show that the diagonal is written as 0 and not merely left untouched.
    d.Fill(9);
    ASSERT_EQ(data.CalcDistMat(dmEuclid, &d), 0);
    EXPECT_EQ(d.GetVal(1, 2), 5.0);
    EXPECT_EQ(d.GetVal(2, 1), 5.0);
    EXPECT_EQ(d.GetVal(1, 1), 0.0);
    EXPECT_EQ(d.GetVal(2, 2), 0.0);

    LoadRows(data, {{1, 0}, {1, 2}, {3, 4}});
    // Rows are the points. With p1 = (1, 0) and p2 = (1, 2), the dot product is 1 and the squared
    // lengths are 1 and 5, so Jaccard gives 1 / (1 + 5 - 1) and Dice 2 / (1 + 5). Both grow with
    // likeness instead of distance. Without a handler the user-defined mode yields 0.
    struct {
        TDistMode mode;
        double d12, d13;
    } const modes[] = {
        {dmManhattan, 2, 6},
        {dmEuclid, 2, std::sqrt(20.0)},
        {dmEuclidSqr, 4, 20},
        {dmJaccard, 1.0 / (1 + 5 - 1), 3.0 / (1 + 25 - 3)},
        {dmDice, 2.0 / 6, 6.0 / 26},
        {dmUserDef, 0, 0},
    };
    d.Resize(3, 3);
    for (const auto& m : modes) {
        ASSERT_EQ(data.CalcDistMat(m.mode, &d), 0) << DistModeId[m.mode];
        EXPECT_DOUBLE_EQ(d.GetVal(1, 2), m.d12) << DistModeId[m.mode];
        // Read from the mirrored place, which checks the symmetry along with the value.
        EXPECT_DOUBLE_EQ(d.GetVal(3, 1), m.d13) << DistModeId[m.mode];
    }
    // The value tells the order of the arguments: 23 in both places means that the pair was passed
    // with the lower row first and then mirrored.
    data.OnCalcDistance = [](TObject*, int r1, int r2, double& dist) { dist = r1 * 10 + r2; };
    ASSERT_EQ(data.CalcDistMat(dmUserDef, &d), 0);
    EXPECT_EQ(d.GetVal(2, 3), 23);
    EXPECT_EQ(d.GetVal(3, 2), 23);

    TMatrix notSquare(nullptr);
    notSquare.Resize(3, 2);
    // Three wide but not square gives -1, as does a missing result; a width other than the number
    // of data rows gives -2 and is tested first.
    EXPECT_EQ(data.CalcDistMat(dmEuclid, &notSquare), -1);
    notSquare.Resize(2, 3);
    EXPECT_EQ(data.CalcDistMat(dmEuclid, &notSquare), -2) << "not square and not 3 wide";
    TMatrix small(nullptr);
    small.Resize(2, 2);
    small.Fill(9);
    EXPECT_EQ(data.CalcDistMat(dmEuclid, &small), -2);
    EXPECT_EQ(small.GetVal(1, 1), 9);
    EXPECT_EQ(data.CalcDistMat(dmEuclid, nullptr), -1);

    LoadRows(data, {{0, 0}, {1, 1}, {0, 0}});
    d.Fill(9);
    // Rows 1 and 3 are zero, so the denominator for that pair is 0 + 0 - 0.
    EXPECT_THROW(data.CalcDistMat(dmJaccard, &d), EZelMatrixError) << "two all-zero rows";
    EXPECT_THROW(data.CalcDistMat(dmDice, &d), EZelMatrixError);
    // Nine elements of 9 each. The pair of rows 1 and 2 has a valid result, so values must not be
    // stored before all pairs have passed.
    EXPECT_EQ(d.Sum(1, 1, 3, 3), 81) << "nothing written";
}

}  // namespace matrix_algebra_test
