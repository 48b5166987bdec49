// Covariance matrices, the Jacobi eigen system and principal components: small exact
// cases, degenerate inputs, and random data checked against direct sums and the
// defining equation A v = lambda v.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/Covariance.h"
#include "numerics/Matrix.h"
#include "numerics/ZelTypes.h"

namespace covariance_test {

// Takes the data column by column, while SetVal counts columns and rows from 1, hence the + 1. The
// first column sets the number of rows, so cols must not be empty and a later column must not be
// longer than the first.
TMatrix* Data(TMatrix& m, const std::vector<std::vector<double>>& cols) {
    m.Resize(static_cast<int>(cols.size()), static_cast<int>(cols[0].size()));
    for (std::size_t c = 0; c < cols.size(); ++c)
        for (std::size_t r = 0; r < cols[c].size(); ++r) m.SetVal(static_cast<int>(c) + 1, static_cast<int>(r) + 1, cols[c][r]);
    return &m;
}

TEST(Covariance, ModesOnCorrelatedAndConstantColumns) {
    TMatrix in(nullptr), cov(nullptr);
    cov.Resize(3, 3);
    Data(in, {{1, 2, 3, 4}, {2, 4, 6, 8}, {-1, -2, -3, -4}});
    // Expected entries for columns x, 2x and -x with x = 1..4, where n - 1 = 3. Mode 0 sums raw
    // products (2 + 8 + 18 + 32 = 60), mode 1 centres first, mode 2 gives the correlation, and
    // mode 3 loses its sign. Mode 4 sums squared differences: x - 2x gives 1 + 4 + 9 + 16 = 30, x
    // - (-x) gives 4 + 16 + 36 + 64 = 120, and a column against itself 0.
    struct {
        int mode;
        double v12, v13, v11;
    } const cases[] = {
        {0, 60.0 / 3, -30.0 / 3, 30.0 / 3},
        {1, 10.0 / 3, -5.0 / 3, 5.0 / 3},
        {2, 1, -1, 1},
        {3, 1, 1, 1},
        {4, 30.0 / 3, 120.0 / 3, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(CalcCovar(&in, &cov, 1, 3, 1, 4, c.mode)) << c.mode;
        // Both (2, 1) and (1, 2) are read because callers may use either half of the symmetric
        // matrix.
        EXPECT_NEAR(cov.GetVal(2, 1), c.v12, 1e-12) << c.mode;
        EXPECT_NEAR(cov.GetVal(1, 2), c.v12, 1e-12) << c.mode;
        EXPECT_NEAR(cov.GetVal(3, 1), c.v13, 1e-12) << c.mode;
        EXPECT_NEAR(cov.GetVal(1, 1), c.v11, 1e-12) << c.mode;
    }
    // The second column has no spread, so its correlation would be 0 / 0. The defined answers are
    // 0 against another column and 1 on the diagonal. The 3 x 3 result matrix is larger than two
    // variables need, and that is accepted.
    Data(in, {{1, 2, 3}, {5, 5, 5}});
    ASSERT_TRUE(CalcCovar(&in, &cov, 1, 2, 1, 3, 2));
    EXPECT_EQ(cov.GetVal(1, 2), 0.0);
    EXPECT_EQ(cov.GetVal(2, 2), 1.0);
}

TEST(Covariance, RefusedInputsLeaveTheMatrixUntouched) {
    TMatrix in(nullptr), small(nullptr);
    Data(in, {{1, 2, 3}, {4, 5, 7}, {0, 1, 0}});
    small.Resize(2, 2);
    // The 9 marks the cells, so that a refused call which had written part of its result would
    // show up in the loop below.
    small.Fill(9);
    EXPECT_FALSE(CalcCovar(&in, &small, 1, 3, 1, 3, 1));  // 3 variables, 2 x 2
    EXPECT_FALSE(CalcCovar(&in, &small, 1, 2, 2, 2, 1));  // one observation
    EXPECT_FALSE(CalcCovar(&in, &small, 2, 4, 1, 3, 1));  // beyond the data
    // Rows count from 1, so a first row of 0 lies outside the data.
    EXPECT_FALSE(CalcCovar(&in, &small, 1, 2, 0, 3, 1));
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 2; ++r) EXPECT_EQ(small.GetVal(c, r), 9.0);
    // The squared distance of 1 and 3 is 4. Spreads of 1 and 1 give 4 / 2 = 2, while two zero
    // spreads give 4e6, the value a denominator of 1e-6 yields, and not an infinity.
    EXPECT_DOUBLE_EQ(CalcFishQ(1, 3, 0, 0), 4e6);
    EXPECT_DOUBLE_EQ(CalcFishQ(1, 3, 1, 1), 2.0);
}

TEST(Covariance, CovarianceAgreesWithDirectSumsOnRandomData) {
    std::mt19937 gen(3);
    std::normal_distribution<double> u(10, 2);
    TMatrix in(nullptr), cov(nullptr);
    in.Resize(4, 200);
    // Columns 2 and 3 share a and b, so their covariance is clearly not zero: in expectation var b
    // - 2 var a = 4 - 8 = -4. Column 4 is drawn independently of them.
    for (int r = 1; r <= 200; ++r) {
        const double a = u(gen), b = u(gen);
        in.SetVal(1, r, a);
        in.SetVal(2, r, a + b);
        in.SetVal(3, r, b - 2 * a);
        in.SetVal(4, r, u(gen));
    }
    cov.Resize(3, 3);
    // Starts at column 2 and row 11 so that a routine ignoring its lower bounds would give other
    // sums. Rows 11 to 190 are the 180 observations used below.
    ASSERT_TRUE(CalcCovar(&in, &cov, 2, 4, 11, 190, 1));
    const int n = 180;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            long double mi = 0, mj = 0, s = 0;
            for (int r = 11; r <= 190; ++r) {
                mi += in.GetVal(2 + i, r);
                mj += in.GetVal(2 + j, r);
            }
            mi /= n;
            mj /= n;
            for (int r = 11; r <= 190; ++r) s += (in.GetVal(2 + i, r) - mi) * (in.GetVal(2 + j, r) - mj);
            // The result is indexed from 1 whatever the first data column was: data column 2 + j
            // lands in column j + 1.
            EXPECT_NEAR(cov.GetVal(j + 1, i + 1), s / (n - 1), 1e-10);
        }
}

TEST(Eigen, DiagonalAndTwoByTwo) {
    // The eigen results are kept outside the matrix and shared by the whole process, so an earlier
    // test may have left some. After the removal a query answers 0.
    RemoveEigenMatrix();
    EXPECT_EQ(GetEigenResult(1, 0), 0.0);
    TMatrix a(nullptr);
    Data(a, {{4, 0, 0}, {0, -1, 0}, {0, 0, 2}});
    ASSERT_TRUE(CalcEigVec(&a));
    EXPECT_EQ(GetEigenSize(), 3);
    // A diagonal matrix needs no rotation, which is why exact comparison works and the eigenvalues
    // stay in diagonal order. In GetEigenResult(k, j), j = 0 is the k-th eigenvalue and j = 1..n
    // the components of its vector.
    const double diag[] = {4, -1, 2};
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(GetEigenResult(k, 0), diag[k - 1]);
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(GetEigenResult(k, j), j == k ? 1.0 : 0.0);
    }
    // Indices past the size answer 0, for the vector number as well as for the component.
    EXPECT_EQ(GetEigenResult(4, 0), 0.0);
    EXPECT_EQ(GetEigenResult(1, 4), 0.0);
    // Trace 4 and determinant 3 give the eigenvalues 1 and 3. They arrive smallest first here
    // although CalcEigVec does not sort, so the order belongs to the method.
    Data(a, {{2, 1}, {1, 2}});
    ASSERT_TRUE(CalcEigVec(&a));
    EXPECT_NEAR(GetEigenResult(1, 0), 1, 1e-14);
    EXPECT_NEAR(GetEigenResult(2, 0), 3, 1e-14);
    EXPECT_EQ(a.GetVal(2, 1), 1.0);  // the input is not changed
    RemoveEigenMatrix();
    EXPECT_EQ(GetEigenResult(1, 0), 0.0);
    Data(a, {{1, NAN}, {NAN, 1}});
    EXPECT_FALSE(CalcEigVec(&a));
    a.Resize(2, 3);
    EXPECT_FALSE(CalcEigVec(&a));  // not square
}

TEST(Eigen, RandomSymmetricMatricesSatisfyTheEigenEquation) {
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int n : {3, 8, 25}) {
        TMatrix a(nullptr);
        a.Resize(n, n);
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= i; ++j) {
                const double v = u(gen);
                a.SetVal(i, j, v);
                a.SetVal(j, i, v);
            }
        ASSERT_TRUE(CalcEigVec(&a));
        double trace = 0, sum = 0;
        for (int k = 1; k <= n; ++k) {
            const double lambda = GetEigenResult(k, 0);
            sum += lambda;
            trace += a.GetVal(k, k);
            for (int i = 1; i <= n; ++i) {
                double av = 0;
                // Row i of A v: GetVal takes the column first, so j runs along the row.
                for (int j = 1; j <= n; ++j) av += a.GetVal(j, i) * GetEigenResult(k, j);
                EXPECT_NEAR(av, lambda * GetEigenResult(k, i), 1e-10);
            }
            for (int l = 1; l <= n; ++l) {  // orthonormal
                double dot = 0;
                for (int j = 1; j <= n; ++j) dot += GetEigenResult(k, j) * GetEigenResult(l, j);
                EXPECT_NEAR(dot, k == l ? 1 : 0, 1e-12);
            }
        }
        // The sum of the eigenvalues equals the trace, which also catches an eigenvalue reported
        // twice in place of another.
        EXPECT_NEAR(sum, trace, 1e-12);
    }
}

TEST(PrincipalComponents, OrderAndNormalisation) {
    TMatrix in(nullptr), cov(nullptr);
    cov.Resize(2, 2);
    // Data whose covariance is a multiple of [[2, 1], [1, 2]].
    Data(in, {{1, -1, 1, -1, 0, 0}, {1, -1, 0, 0, 1, -1}});
    // Both columns have mean 0. Their sums of squares are 4 and their sum of products is 2, over n
    // - 1 = 5, so the covariance matrix is 0.8 on the diagonal and 0.4 beside it.
    ASSERT_TRUE(CalcCovar(&in, &cov, 1, 2, 1, 6, 1));
    ASSERT_NEAR(cov.GetVal(1, 2) / cov.GetVal(1, 1), 0.5, 1e-12);
    ASSERT_TRUE(CalcPrincComp(&in, 1, 2, 1, 6, 1, false));
    // The eigenvalues of this matrix are 3 * 0.4 = 1.2 and 1 * 0.4 = 0.4, largest first.
    EXPECT_NEAR(GetEigenResult(1, 0), 3 * cov.GetVal(1, 2), 1e-14);  // 3, 1 times the scale
    EXPECT_NEAR(GetEigenResult(2, 0), cov.GetVal(1, 2), 1e-14);
    // Without the last argument the eigenvalues come as shares of their sum: 1.2 / 1.6 = 0.75 and
    // 0.4 / 1.6 = 0.25.
    ASSERT_TRUE(CalcPrincComp(&in, 1, 2, 1, 6, 1));
    EXPECT_NEAR(GetEigenResult(1, 0), 0.75, 1e-14);
    EXPECT_NEAR(GetEigenResult(2, 0), 0.25, 1e-14);
    EXPECT_NEAR(std::fabs(GetEigenResult(1, 1)), std::sqrt(0.5), 1e-14);
    EXPECT_NEAR(GetEigenResult(1, 1), GetEigenResult(1, 2), 1e-14);  // the axis (1, 1) up to sign
    EXPECT_NEAR(GetEigenResult(2, 1), -GetEigenResult(2, 2), 1e-14);
}

TEST(PrincipalComponents, RandomDataAlongAKnownAxis) {
    // Points spread along (3, 4) / 5 with a little noise across: the first axis is that
    // direction (up to sign) and takes almost all the variance.
    std::mt19937 gen(23);
    // The variances are 25 and 0.01, so the first axis should hold about 25 / 25.01 = 0.9996 of
    // the total.
    std::normal_distribution<double> along(0, 5), across(0, 0.1);
    TMatrix in(nullptr);
    in.Resize(2, 300);
    for (int r = 1; r <= 300; ++r) {
        const double t = along(gen), e = across(gen);
        // Turns (t, e) onto the axes (0.6, 0.8) and (-0.8, 0.6), then shifts the points far from
        // the origin. Without centring, the shift would dominate the first axis.
        in.SetVal(1, r, 0.6 * t - 0.8 * e + 100);
        in.SetVal(2, r, 0.8 * t + 0.6 * e - 50);
    }
    ASSERT_TRUE(CalcPrincComp(&in, 1, 2, 1, 300, 1));
    EXPECT_GT(GetEigenResult(1, 0), 0.99);
    // An eigenvector is fixed only up to its sign, so it is turned to a positive first component
    // before comparing.
    const double sign = GetEigenResult(1, 1) < 0 ? -1 : 1;
    EXPECT_NEAR(sign * GetEigenResult(1, 1), 0.6, 2e-3);
    EXPECT_NEAR(sign * GetEigenResult(1, 2), 0.8, 2e-3);
}

TEST(PrincipalComponents, NonPositiveEigenvaluesGoLast) {
    TMatrix in(nullptr);
    TMatrix a(nullptr);
    // CalcEigVec keeps the diagonal order even with a negative eigenvalue in front; the ordering
    // is done by CalcPrincComp.
    Data(a, {{-2, 0, 0}, {0, 1, 0}, {0, 0, 5}});
    ASSERT_TRUE(CalcEigVec(&a));
    EXPECT_EQ(GetEigenResult(1, 0), -2.0);  // diagonal order, no sorting
    // Two identical columns and a constant one: eigenvalues 2 var, 0, 0.
    Data(in, {{1, 2, 3}, {1, 2, 3}, {4, 4, 4}});
    // The variance of 1, 2, 3 is 1, so the two equal columns give 2 * 1 and 0, and the constant
    // column adds another 0.
    ASSERT_TRUE(CalcPrincComp(&in, 1, 3, 1, 3, 1, false));
    EXPECT_NEAR(GetEigenResult(1, 0), 2.0, 1e-12);
    EXPECT_NEAR(GetEigenResult(2, 0), 0.0, 1e-12);
    EXPECT_NEAR(GetEigenResult(3, 0), 0.0, 1e-12);
}

}  // namespace covariance_test

namespace covariance_test {

TEST(Eigen, AProgressCallbackCanAbortTheRun) {
    std::mt19937 gen(2);
    std::uniform_real_distribution<double> u(-1, 1);
    TMatrix a(nullptr);
    a.Resize(6, 6);
    for (int i = 1; i <= 6; ++i)
        for (int j = 1; j <= i; ++j) {
            const double v = u(gen);
            a.SetVal(i, j, v);
            a.SetVal(j, i, v);
        }
    int calls = 0;
    // The callback and the abort flag are process-wide. The lambda refers to the local counter, so
    // it must be taken out again before the test returns, or a later calculation would call it
    // with a dangling reference.
    MathFeedBackProc = [&](std::int32_t) {
        if (++calls == 5) AbortMathProc = true;
    };
    EXPECT_FALSE(CalcEigVec(&a));
    EXPECT_EQ(calls, 5);  // nothing more after the abort
    MathFeedBackProc = nullptr;
    EXPECT_TRUE(CalcEigVec(&a));  // a new run clears the flag
    TMatrix cov(nullptr);
    cov.Resize(6, 6);
    // Aborts at the first report. The result matrix has just been sized and still reads 0, whereas
    // the covariance of random columns would not be exactly 0.
    MathFeedBackProc = [&](std::int32_t) { AbortMathProc = true; };
    EXPECT_FALSE(CalcCovar(&a, &cov, 1, 6, 1, 6, 1));
    EXPECT_EQ(cov.GetVal(1, 1), 0.0);  // an aborted run writes nothing
    MathFeedBackProc = nullptr;
}

}  // namespace covariance_test
