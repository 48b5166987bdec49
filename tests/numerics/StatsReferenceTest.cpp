// The fits, correlation, covariance, principal components and a kNN estimate against
// values computed with numpy (reference/stats_reference.py wrote StatsReference.h)
// on the same data, drawn here by the same generator.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "numerics/Covariance.h"
#include "numerics/CurveFit.h"
#include "numerics/Matrix.h"
#include "numerics/NearestNeighbors.h"
#include "numerics/Vector.h"
#include "StatsReference.h"

namespace stats_reference_test {

// Redraws the reference data from fixed seeds and compares the library's results with stored
// values. The numbers match only if every draw happens in the same order and count as in the
// reference, so inserting, dropping or reordering a call to Uniform or Bell shifts the data that
// follow. Uniform advances the one state that both share, and Bell takes four draws from it.
// Tolerances are tight because both sides work on the same values.
class Lcg {
public:
    explicit Lcg(std::uint64_t seed) : s_(seed) {}
    double Uniform() {
        // The product wraps modulo 2^64, which is well defined for unsigned types and part of the
        // generator.
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 53 bits divided by 2^53 give an exact double from 0 up to but not including 1.
        return static_cast<double>(s_ >> 11) / 9007199254740992.0;
    }
    // Four uniform values less 2 lie between -2 and 2 with mean 0. The draws are separate
    // statements because C++ does not fix the order in which the operands of one sum are
    // evaluated.
    double Bell() {
        // Left to right, as the generator sums them.
        double v = Uniform();
        v += Uniform();
        v += Uniform();
        v += Uniform();
        return v - 2.0;
    }

private:
    std::uint64_t s_;
};

TEST(StatsReference, FitsAndCorrelation) {
    Lcg g(2024);
    TCurveFit f(nullptr);
    for (int i = 0; i < 300; ++i) {
        const double x = 10.0 * g.Uniform() - 3.0;
        f.EnterStatValue(x, 0.7 - 1.2 * x + 0.3 * x * x - 0.05 * x * x * x + g.Bell());
    }
    double k, d, r2;
    f.CalcLinFit(k, d, r2);
    // The reference line stores d before k, the reverse of the argument order.
    EXPECT_NEAR(d, kRefLine[0], 1e-10);
    EXPECT_NEAR(k, kRefLine[1], 1e-10);
    EXPECT_NEAR(f.GetRxy(), kRefR, 1e-12);
    // For a straight line the coefficient of determination is the square of the correlation.
    EXPECT_NEAR(r2, kRefR * kRefR, 1e-10);
    double c[4];
    ASSERT_TRUE(f.CalcPolyFit(3, c, r2));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], kRefCubic[i], 1e-10) << i;
}

TEST(StatsReference, CovarianceCorrelationAndPrincipalComponents) {
    Lcg g(77);
    TMatrix t(nullptr);
    t.Resize(5, 120);
    for (int r = 1; r <= 120; ++r) {
        // Declarators are evaluated from left to right, so a, b and c take their draws in this
        // order. Inside a call or a sum the order would be open.
        const double a = g.Bell(), b = g.Bell(), c = g.Bell();
        const double v4 = 2.0 * c + 0.1 * g.Bell();
        const double v5 = g.Bell() * 3.0;
        const double row[] = {a + 5.0, a + 0.5 * b, b - c, v4, v5};
        for (int col = 1; col <= 5; ++col) t.SetVal(col, r, row[col - 1]);
    }
    TMatrix cov(nullptr);
    cov.Resize(5, 5);
    ASSERT_TRUE(CalcCovar(&t, &cov, 1, 5, 1, 120, 1));
    // Cells are addressed by column and then row, while the reference is stored row by row.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_NEAR(cov.GetVal(j + 1, i + 1), kRefCov[i * 5 + j], 1e-12);
    // The last argument selects the scaling: 1 gave covariances above, 2 gives correlations.
    ASSERT_TRUE(CalcCovar(&t, &cov, 1, 5, 1, 120, 2));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_NEAR(cov.GetVal(j + 1, i + 1), kRefCor[i * 5 + j], 1e-12);
    // The results are not returned here but fetched through GetEigenResult, where index 0 is the
    // eigenvalue and 1 to 5 the parts of its vector.
    ASSERT_TRUE(CalcPrincComp(&t, 1, 5, 1, 120, 1, false));
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(GetEigenResult(k + 1, 0), kRefEigenvalues[k], 1e-12) << k;
        // Eigenvectors agree up to sign.
        const double sign = GetEigenResult(k + 1, 1) * kRefEigenvectors[k * 5] < 0 ? -1 : 1;
        for (int j = 0; j < 5; ++j) EXPECT_NEAR(sign * GetEigenResult(k + 1, j + 1), kRefEigenvectors[k * 5 + j], 1e-9);
    }
}

TEST(StatsReference, NearestNeighboursAndGaussianEstimate) {
    Lcg g(5);
    TMatrix pts(nullptr);
    TVector target(nullptr), q(nullptr);
    pts.Resize(2, 200);
    target.Resize(200);
    for (int r = 1; r <= 200; ++r) {
        const double x = g.Uniform();
        const double y = g.Uniform();
        pts.SetVal(1, r, x);
        pts.SetVal(2, r, y);
        target.SetVal(r, std::sin(3 * x) + y);
    }
    q.Resize(2);
    q.SetVal(1, 0.4);
    q.SetVal(2, 0.6);
    TMatrix found(nullptr);
    found.Resize(2, 10);
    FindNearestNeighbors(10, &pts, 1, 200, &q, &found, nullptr);
    // Column 1 holds the row numbers of the neighbours, so the order of the ten is checked as
    // well.
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(found.GetVal(1, r), kRefKnnIndex[r - 1]) << r;
    double est, md;
    // The estimate searches the points itself and does not use the matrix filled above.
    EstimateByKNN(&pts, &target, 10, kwmGauss, 1.5, &q, est, md);
    EXPECT_NEAR(md, kRefKnnMeanDist, 1e-14);
    EXPECT_NEAR(est, kRefKnnGauss, 1e-12);
}

}  // namespace stats_reference_test
