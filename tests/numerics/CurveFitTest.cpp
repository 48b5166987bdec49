// The curve fit's running sums, fits, rank correlations and ASC table, checked on
// small exact cases and against straightforward two-pass computations on random data.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/AscHeader.h"
#include "numerics/CurveFit.h"
#include "numerics/Vector.h"

namespace curve_fit_test {

// Two parallel lists: x[i] and y[i] form one point, so they must grow together.
struct Points {
    std::vector<double> x, y;
};

// y = 1.5 x - 2 + noise, x spread over -10..30.
Points RandomLine(unsigned seed, int n) {
    // A fixed seed makes a run repeatable, but the standard leaves the algorithms of the
    // distributions open, so the points may differ between libraries. The tests therefore compare
    // with references worked out from the same points and store no expected numbers.
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> ux(-10, 30);
    std::normal_distribution<double> noise(0, 3);
    Points p;
    for (int i = 0; i < n; ++i) {
        // x goes in first because the next line reads it back for y.
        p.x.push_back(ux(gen));
        p.y.push_back(1.5 * p.x.back() - 2 + noise(gen));
    }
    return p;
}

// Enters the points in their order, which makes p.x[0], p.y[0] the first point of the fit.
void Enter(TCurveFit& f, const Points& p) {
    for (std::size_t i = 0; i < p.x.size(); ++i) f.EnterStatValue(p.x[i], p.y[i]);
}

// Centred sums in long double, independent of the running sums.
struct TwoPass {
    // The means and the centred sums of squares and products, not yet divided by a count.
    long double mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
    // The means must be complete before the second loop can take deviations from them. The
    // division by n requires at least one point.
    explicit TwoPass(const Points& p) {
        const auto n = static_cast<long double>(p.x.size());
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            mx += p.x[i];
            my += p.y[i];
        }
        mx /= n;
        my /= n;
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            sxx += (p.x[i] - mx) * (p.x[i] - mx);
            syy += (p.y[i] - my) * (p.y[i] - my);
            sxy += (p.x[i] - mx) * (p.y[i] - my);
        }
    }
};

TEST(CurveFit, NewObjectAndGrowth) {
    TCurveFit f(nullptr);
    // The data matrix starts with 1000 rows as reserve, so its row count is not the number of
    // points; NumData is. Reading past the last point gives 0.
    EXPECT_EQ(f.NumData(), 0);
    EXPECT_EQ(f.DataMatrix()->NrOfRows(), 1000);
    EXPECT_EQ(f.DataMatrix()->NrOfColumns(), 2);
    EXPECT_EQ(f.GetDataX(1), 0.0);
    // One point more than the reserve holds, so the matrix grows by another 1000 rows and must
    // keep what was already stored.
    for (int i = 1; i <= 1001; ++i) f.EnterStatValue(i, 2 * i);
    EXPECT_EQ(f.DataMatrix()->NrOfRows(), 2000);
    EXPECT_EQ(f.GetDataY(1001), 2002.0);
    EXPECT_EQ(f.GetDataX(1002), 0.0);
}

TEST(CurveFit, RemovingAPointMovesTheRestUpAndRestoresTheSums) {
    TCurveFit f(nullptr), ref(nullptr);
    for (int i = 1; i <= 300; ++i) f.EnterStatValue(i, std::sqrt(i));
    for (int i = 2; i <= 300; ++i) ref.EnterStatValue(i, std::sqrt(i));
    // Takes away the first point, the case in which the whole list has to move. The reference
    // object is given the other 299 points afresh.
    f.RemoveStatValue(1);
    f.RemoveStatValue(0);    // outside: nothing
    f.RemoveStatValue(301);  // outside: nothing
    ASSERT_EQ(f.NumData(), 299);
    EXPECT_EQ(f.GetDataX(1), 2.0);
    EXPECT_EQ(f.GetDataX(299), 300.0);
    for (int s = 0; s < TCurveFit::kNumSums; ++s) {
        const auto sum = static_cast<TCurveFit::Sum>(s);
        // The sums range from logarithms to high powers, so the tolerance scales with the
        // reference; the 1 keeps it from vanishing for a sum near 0.
        EXPECT_NEAR(f.GetSum(sum), ref.GetSum(sum), 1e-9 * (1 + std::fabs(ref.GetSum(sum)))) << "sum " << s;
    }
}

// A point far from the rest, entered first (the origin of the sums) and taken away
// again, leaves the others' answers with all their digits (references: numpy).
TEST(CurveFit, RemovingAFarPointKeepsTheDigitsOfTheRest) {
    const double bumps[] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
    const double wiggle[] = {0.5, -0.25, 0, 0.75, -0.5, 0.25, 0, -0.75, 0.5, 0.25};
    struct Case {
        const char* what;
        double farX, farY;
        std::function<double(int)> x, y;
        double stdDevX, stdDevY, rxy, slope;
    };
    // In the first case the sums start from a point at 0, and the squares of 1.7e12 add up to
    // 2.9e25, where neighbouring doubles lie about 4e9 apart. The centred sum wanted is 8.25e7,
    // which would be lost completely. Removing the far point therefore has to do more than
    // subtract its share from the sums.
    const Case cases[] = {
        {"a reading of 0 before timestamps", 0, 0, [](int k) { return 1.7e12 + 1000.0 * k; },
         [&](int k) { return bumps[k]; }, 3027.6503540974913, 2.4698178070456938, 0.33432539901899494,
         0.0002727272727272727},
        {"a spike of 1e12 before small readings", 1e12, 1e12, [](int k) { return k + 1.0; },
         [&](int k) { return 2.0 * k + wiggle[k]; }, 3.0276503540974917, 6.032377916985419, 0.9969558687742412,
         1.986363636363636},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCurveFit f(nullptr);
        f.EnterStatValue(c.farX, c.farY);
        // k runs to 9, the length of both tables above.
        for (int k = 0; k < 10; ++k) f.EnterStatValue(c.x(k), c.y(k));
        f.RemoveStatValue(1);
        ASSERT_EQ(f.NumData(), 10);
        EXPECT_NEAR(f.GetStdDevX(), c.stdDevX, 1e-9 * c.stdDevX);
        EXPECT_NEAR(f.GetStdDevY(), c.stdDevY, 1e-9 * c.stdDevY);
        EXPECT_NEAR(f.GetRxy(), c.rxy, 1e-9);
        double k = 0, d = 0, r2 = 0;
        ASSERT_NO_THROW(f.CalcLinFit(k, d, r2));
        EXPECT_NEAR(k, c.slope, 1e-9 * c.slope);
        // For a straight line r2 is the square of the correlation, so one reference serves both.
        EXPECT_NEAR(r2, c.rxy * c.rxy, 1e-9);
    }
}

TEST(CurveFit, SubstitutesAndDataErrorsOfZeroAndNegativeCoordinates) {
    TCurveFit f(nullptr);
    // A reciprocal of 0 is replaced by 1.7e38, and the sums built on it follow: y / x becomes 2 *
    // 1.7e38 = 3.4e38 and 1 / (x y) becomes 1.7e38 / 2 = 8.5e37. The sums stay finite, and the
    // error flags tell that a substitute is in them.
    f.EnterStatValue(0, 2);
    EXPECT_DOUBLE_EQ(f.GetSum(TCurveFit::sRecX), 1.7e38);
    EXPECT_DOUBLE_EQ(f.GetSum(TCurveFit::sRecX2), 1.7e38 * 1.7e38);
    EXPECT_DOUBLE_EQ(f.GetSum(TCurveFit::sYdivX), 3.4e38);
    EXPECT_DOUBLE_EQ(f.GetSum(TCurveFit::sRecXY), 8.5e37);
    EXPECT_TRUE(f.HasDataError(cfeXEQ0));
    // 0 counts as "not above 0" too, so one point at x = 0 sets two flags.
    EXPECT_TRUE(f.HasDataError(cfeXLE0));
    EXPECT_FALSE(f.HasDataError(cfeYLE0));
    // ln(-1) does not exist, so this point adds nothing to the sum of ln y, which stays at ln 2
    // from the first point.
    f.EnterStatValue(3, -1);
    EXPECT_EQ(f.GetSum(TCurveFit::sLnY), std::log(2.0));
    EXPECT_TRUE(f.HasDataError(cfeYLE0));
    // Init drops the error flags together with the points.
    f.Init();
    EXPECT_EQ(f.DataErrors(), 0);
    EXPECT_EQ(f.NumData(), 0);
}

TEST(CurveFit, NonFiniteCoordinatesAreRefused) {
    TCurveFit f(nullptr);
    f.EnterStatValue(1, 1);
    // A single NaN or infinity would spoil the running sums for good, so the point has to be
    // refused before it touches them. The checks after the loop confirm that the count and the sum
    // of x did not move.
    for (double bad : {NAN, INFINITY, -INFINITY}) {
        EXPECT_THROW(f.EnterStatValue(bad, 1), EZelMath2Error);
        EXPECT_THROW(f.EnterStatValue(1, bad), EZelMath2Error);
    }
    EXPECT_EQ(f.NumData(), 1);
    EXPECT_EQ(f.GetSum(TCurveFit::sX), 1.0);
}

TEST(CurveFit, ExactLineAndParabola) {
    TCurveFit f(nullptr);
    // Three points on y = 2 x. A parabola through them has no bend, so a2 must come out as 0 and
    // not as noise from a badly scaled system.
    for (int i = 1; i <= 3; ++i) f.EnterStatValue(i, 2 * i);
    double k, d, r2, a0, a1, a2;
    f.CalcLinFit(k, d, r2);
    EXPECT_NEAR(k, 2, 1e-12);
    EXPECT_NEAR(d, 0, 1e-12);
    EXPECT_NEAR(r2, 1, 1e-12);
    f.CalcParabolFit(a0, a1, a2, r2);
    EXPECT_NEAR(a0, 0, 1e-9);
    EXPECT_NEAR(a1, 2, 1e-9);
    EXPECT_NEAR(a2, 0, 1e-9);
    // Order 2 needs room for three coefficients, stored from the constant term upwards.
    double p[3];
    ASSERT_TRUE(f.CalcPolyFit(2, p, r2));
    EXPECT_NEAR(p[0], 0, 1e-9);
    EXPECT_NEAR(p[1], 2, 1e-9);
    EXPECT_NEAR(p[2], 0, 1e-9);
    EXPECT_NEAR(r2, 1, 1e-12);
}

TEST(CurveFit, DegenerateDataGiveErrorsOrDefinedValues) {
    TCurveFit f(nullptr);
    double a, b, c, d;
    EXPECT_EQ(f.GetMeanX(), 0.0);  // no points
    EXPECT_THROW(f.CalcLinFit(a, b, c), EZelMath2Error);
    f.EnterStatValue(1, 5);
    // With one point the divisor n - 1 is 0; the defined answer is 0 and not a NaN.
    EXPECT_EQ(f.GetStdDevX(), 0.0);
    EXPECT_EQ(f.GetRxy(), 0.0);
    f.EnterStatValue(1, 7);  // all x equal
    try {
        f.CalcLinFit(a, b, c);
        ADD_FAILURE() << "a vertical line has no slope";
    } catch (const EZelMath2Error& e) {
        EXPECT_STREQ(e.what(), "CalcLinFit: all x values are equal");
    }
    EXPECT_THROW(f.CalcParabolFit(a, b, c, d), EZelMath2Error);
    // Three points on the vertical line x = 1: no circle of finite radius passes through them.
    f.EnterStatValue(1, 9);
    EXPECT_THROW(f.CalcCircleFit(a, b, c), EZelMath2Error);  // collinear
    EXPECT_EQ(f.GetRxy(), 0.0);                               // constant x
    TCurveFit g(nullptr);
    for (int i = 0; i < 5; ++i) g.EnterStatValue(i, 3);  // all y equal
    // All y are 3, so r2 would be 0 / 0. The horizontal line meets the points exactly, and 1 is
    // the defined answer.
    g.CalcLinFit(a, b, c);
    EXPECT_EQ(c, 1.0);
    double p[2];
    EXPECT_FALSE(g.CalcPolyFit(2, p, c));  // too few parameters for order 2
    TCurveFit two(nullptr);
    two.EnterStatValue(1, 1);
    two.EnterStatValue(2, 3);
    // The deviations of 1 and 2 from 1.5 give 0.25 + 0.25 = 0.5, divided by n - 1 = 1.
    EXPECT_NEAR(two.GetStdDevX(), std::sqrt(0.5), 1e-12);  // two points have a spread
    EXPECT_NEAR(two.GetRxy(), 1.0, 1e-12);
}

TEST(CurveFit, CircleThroughPointsOfAKnownCircle) {
    TCurveFit f(nullptr);
    // The points lie exactly on a circle of radius 2 around (3, -1), at uneven angles, so that a
    // centre taken as the mean of the points would be wrong.
    for (double t : {0.1, 1.3, 2.0, 4.4, 5.9}) f.EnterStatValue(3 + 2 * std::cos(t), -1 + 2 * std::sin(t));
    double r, cx, cy;
    f.CalcCircleFit(r, cx, cy);
    EXPECT_NEAR(r, 2, 1e-9);
    EXPECT_NEAR(cx, 3, 1e-9);
    EXPECT_NEAR(cy, -1, 1e-9);
}

TEST(CurveFit, StatisticsAndLineAgreeWithTwoPassSumsOnRandomData) {
    for (unsigned seed : {1u, 2u, 3u}) {
        const Points p = RandomLine(seed, 500);
        TCurveFit f(nullptr);
        Enter(f, p);
        const TwoPass t(p);
        const long double n = 500;
        int num;
        double mx, my, sx, sy, md, sd, r;
        // Results come back through references, x before y in each pair. md is the mean of x minus
        // the mean of y.
        f.CalcStatistics(num, mx, my, sx, sy, md, sd, r);
        EXPECT_EQ(num, 500);
        EXPECT_NEAR(mx, t.mx, 1e-10);
        EXPECT_NEAR(my, t.my, 1e-10);
        // The standard deviations divide by n - 1, while r needs no divisor because it cancels.
        EXPECT_NEAR(sx, std::sqrt(t.sxx / (n - 1)), 1e-9);
        EXPECT_NEAR(sy, std::sqrt(t.syy / (n - 1)), 1e-9);
        EXPECT_NEAR(md, t.mx - t.my, 1e-10);
        EXPECT_NEAR(r, t.sxy / std::sqrt(t.sxx * t.syy), 1e-10);
        double k, d, r2;
        f.CalcLinFit(k, d, r2);
        // The least-squares slope; the line passes through the mean point, which gives the
        // intercept checked below.
        const long double kk = t.sxy / t.sxx;
        EXPECT_NEAR(k, kk, 1e-10);
        EXPECT_NEAR(d, t.my - kk * t.mx, 1e-9);
        EXPECT_NEAR(r2, t.sxy * t.sxy / (t.sxx * t.syy), 1e-9);
        double poly[2];
        // A polynomial of order 1 must agree with the line, though it reaches its coefficients by
        // another routine. Here the intercept comes first, the reverse of CalcLinFit.
        ASSERT_TRUE(f.CalcPolyFit(1, poly, r2));
        EXPECT_NEAR(poly[1], kk, 1e-10);
        EXPECT_NEAR(poly[0], t.my - kk * t.mx, 1e-9);
    }
}

// Normal equations of the cubic solved by Gaussian elimination in long double.
std::vector<long double> CubicByNormalEquations(const Points& p) {
    // Four equations with the right-hand side as a fifth column.
    long double A[4][5] = {};
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        // Powers x^0 to x^6. Cell (r, c) sums x^(r + c), so the last cell of the matrix needs the
        // sixth.
        long double pw[7] = {1};
        for (int k = 1; k < 7; ++k) pw[k] = pw[k - 1] * p.x[i];
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) A[r][c] += pw[r + c];
            A[r][4] += pw[r] * p.y[i];
        }
    }
    // Eliminates without exchanging rows. That holds for normal equations with at least four
    // different x values, whose matrix is positive definite and has positive pivots.
    for (int c = 0; c < 4; ++c)
        for (int r = c + 1; r < 4; ++r) {
            const long double f = A[r][c] / A[c][c];
            for (int k = c; k < 5; ++k) A[r][k] -= f * A[c][k];
        }
    std::vector<long double> x(4);
    // Solves from the last row upwards, since row r needs the unknowns with higher index.
    for (int r = 3; r >= 0; --r) {
        long double s = A[r][4];
        for (int c = r + 1; c < 4; ++c) s -= A[r][c] * x[static_cast<std::size_t>(c)];
        x[static_cast<std::size_t>(r)] = s / A[r][r];
    }
    return x;
}

TEST(CurveFit, PolynomialAndParabolaAgreeWithNormalEquationsOnRandomData) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> ux(-3, 4);
    std::normal_distribution<double> noise(0, 0.5);
    Points p;
    for (int i = 0; i < 400; ++i) {
        const double x = ux(gen);
        p.x.push_back(x);
        // The curve has a cubic term, so the parabola fitted further down is not an exact model
        // either. Both of its routines still have to find the same least-squares minimum.
        p.y.push_back(0.5 - x + 0.25 * x * x - 0.1 * x * x * x + noise(gen));
    }
    TCurveFit f(nullptr);
    Enter(f, p);
    const auto ref = CubicByNormalEquations(p);
    double c[4], r2;
    ASSERT_TRUE(f.CalcPolyFit(3, c, r2));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[k], ref[static_cast<std::size_t>(k)], 1e-8) << k;
    // The noise keeps r2 below 1, and the curve explains most of the spread, which keeps it above
    // 0.9.
    EXPECT_GT(r2, 0.9);
    EXPECT_LT(r2, 1.0);
    // The parabola from the sums equals the order-2 least squares.
    double a0, a1, a2, pr2, q[3], qr2;
    f.CalcParabolFit(a0, a1, a2, pr2);
    ASSERT_TRUE(f.CalcPolyFit(2, q, qr2));
    EXPECT_NEAR(a0, q[0], 1e-8);
    EXPECT_NEAR(a1, q[1], 1e-8);
    EXPECT_NEAR(a2, q[2], 1e-8);
    EXPECT_NEAR(pr2, qr2, 1e-8);
}

// Readings far from zero (rpm, timestamps): the fits must not lose their digits to
// sums of squares that cancel. Reference values from numpy (polyfit on x less its
// mean, corrcoef) and exact rational arithmetic.
TEST(CurveFit, FitsOfDataFarFromZeroAgreeWithAnIndependentComputation) {
    const double noise[] = {0.1, -0.2, 0.05, 0, 0.3, -0.1, 0.2, -0.3, 0.1, 0};
    TCurveFit line(nullptr);
    // The squares of x are about 1e16, where a double resolves steps of 2 at best, while the
    // centred sum of squares is 82.5. Sums taken from 0 would leave hardly a digit for the slope.
    for (int i = 0; i < 10; ++i) line.EnterStatValue(1e8 + i, 0.5 * i + 7 + noise[i]);
    double k = 0, d = 0, r2 = 0;
    line.CalcLinFit(k, d, r2);
    EXPECT_NEAR(k, 0.4978787878787878, 1e-12);
    // The intercept is the line carried back over 1e8, so a slope error of 1e-12 already shifts it
    // by 1e-4. That explains the wide tolerance here.
    EXPECT_NEAR(d, -49787871.76333333, 1e-4);
    EXPECT_NEAR(r2, 0.9860233706016664, 1e-12);

    const double bumps[] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5};
    TCurveFit parabola(nullptr);
    for (int i = 0; i <= 10; ++i) parabola.EnterStatValue(10000 + i, bumps[i] + 0.05 * (i - 5) * (i - 5));
    double a0, a1, a2;
    parabola.CalcParabolFit(a0, a1, a2, r2);
    EXPECT_NEAR(r2, 0.14321750739432204, 1e-12);
    EXPECT_NEAR(a2, -0.019930069930069978, 1e-12);
    // The three terms are of the order of millions and cancel to about 2.9. Their sum at a data
    // point says more than a0 alone, which is an extrapolation over 10000 units.
    EXPECT_NEAR(a0 + a1 * 10000 + a2 * 1e8, 2.9283216783216797, 1e-6) << "the fitted value at the first x";
    double q[3];
    ASSERT_TRUE(parabola.CalcPolyFit(2, q, r2));
    EXPECT_NEAR(r2, 0.14321750739432204, 1e-12);
    EXPECT_NEAR(q[2], -0.019930069930069978, 1e-12);

    // An exact quartic over an engine's rpm range: x^4 is 1e16, x is 1e3.
    TCurveFit rpm(nullptr);
    const double quartic[] = {5, 0.02, 1e-5, -3e-9, 2e-13};
    for (int i = 0; i < 19; ++i) {
        const double x = 1000 + 500.0 * i;
        // Horner's scheme for the quartic, with x from 1000 to 10000.
        rpm.EnterStatValue(x, (((quartic[4] * x + quartic[3]) * x + quartic[2]) * x + quartic[1]) * x + quartic[0]);
    }
    double c[5];
    ASSERT_TRUE(rpm.CalcPolyFit(4, c, r2)) << "columns of very different size are not dependent";
    // The coefficients span 5 down to 2e-13, so an absolute tolerance would say nothing about the
    // small ones.
    for (int j = 0; j <= 4; ++j) EXPECT_NEAR(c[j], quartic[j], 1e-8 * std::fabs(quartic[j])) << j;
    EXPECT_NEAR(r2, 1.0, 1e-12);

    TCurveFit far(nullptr), farther(nullptr);
    for (int i = 0; i < 20; ++i) {
        const double x = 1e7 + i * (9e7 / 19);
        far.EnterStatValue(x, 3e-7 * x + 3 * std::sin(1.7 * i));
    }
    EXPECT_NEAR(far.GetRxy(), 0.9681439142008049, 1e-12);
    // Steps of 0.25 are exact at 1.7e12, where doubles lie about 2.4e-4 apart, so the spread in
    // the data is true and what the test sees is the arithmetic of the fit.
    for (int i = 0; i < 10; ++i) farther.EnterStatValue(1.7e12 + 0.25 * i, std::cos(i) + 2 * i);
    EXPECT_NEAR(farther.GetRxy(), 0.9920532576512847, 1e-9);
    EXPECT_NEAR(farther.GetStdDevX(), 0.7569125885243729, 1e-9);
    EXPECT_NEAR(farther.GetStdDevY(), 5.930629097470417, 1e-12);
    EXPECT_NEAR(farther.GetMeanX(), 1.7e12 + 1.125, 1e-3);

    // Taking away the first point (the sums' origin) leaves the answers of the others.
    TCurveFit rest(nullptr);
    // Starts at i = 1, which is the data of the other object without its first point.
    for (int i = 1; i < 10; ++i) rest.EnterStatValue(1.7e12 + 0.25 * i, std::cos(i) + 2 * i);
    farther.RemoveStatValue(1);
    EXPECT_NEAR(farther.GetStdDevX(), rest.GetStdDevX(), 1e-12);
    EXPECT_NEAR(farther.GetRxy(), rest.GetRxy(), 1e-12);
    farther.CalcLinFit(k, d, r2);
    double k2, d2, r22;
    rest.CalcLinFit(k2, d2, r22);
    EXPECT_NEAR(k, k2, 1e-9);
    EXPECT_NEAR(r2, r22, 1e-12);
}

TEST(CurveFit, CircularMeans) {
    // The mean is that of directions, not of numbers. 340 and 350 point to -15 degrees, which must
    // be reported as 345. Opposite angles such as 90 and 270 cancel and have no mean direction;
    // the answer is then 0, even though rounding leaves tiny remainders of sine and cosine.
    struct {
        std::vector<double> angles;
        double mean;
    } const cases[] = {{{340, 350}, 345}, {{170, 190}, 180}, {{10, 20}, 15}, {{0, 180}, 0}, {{90, 270}, 0}};
    for (const auto& c : cases) {
        TCurveFit f(nullptr);
        for (double a : c.angles) f.EnterStatValue(a, a);
        EXPECT_NEAR(f.GetMeanXDegrees(), c.mean, 1e-9) << c.angles[0];
        EXPECT_NEAR(f.GetMeanYDegrees(), c.mean, 1e-9);
    }
}

TEST(CurveFit, RankCorrelationsOfSmallCases) {
    TCurveFit f(nullptr);
    // Four rising points make 4 * 3 / 2 = 6 pairs, each of them concordant.
    for (int i = 1; i <= 4; ++i) f.EnterStatValue(i, i);
    EXPECT_EQ(f.GetKendallsTau(), 1.0);  // a perfect ranking, not 1.5
    EXPECT_EQ(f.Concordant(), 6);
    EXPECT_EQ(f.Discordant(), 0);
    EXPECT_EQ(f.GetKruskalGamma(), 1.0);
    EXPECT_EQ(f.GetSpearman(), 1.0);
    f.EnterStatValue(5, 0);  // the cache is cleared by the new point
    EXPECT_EQ(f.Discordant(), 0);
    // The new point has the largest x and the smallest y, so it is discordant with the four
    // others. Concordant and Discordant read counts that GetKendallsTau fills, which is why the
    // count is still 0 before this call and 4 after it.
    EXPECT_NEAR(f.GetKendallsTau(), 2.0 * (6 - 4) / 20, 1e-15);
    EXPECT_EQ(f.Discordant(), 4);
    TCurveFit none(nullptr);
    none.EnterStatValue(1, 1);
    // The single pair is tied in x, so neither count rises and gamma would be 0 / 0.
    none.EnterStatValue(1, 2);  // equal x: no ranked pair
    EXPECT_EQ(none.GetKruskalGamma(), 0.0);
    EXPECT_EQ(none.GetKendallsTau(), 0.0);
}

// Spearman's rho is Pearson's r of the ranks, ties sharing their mid rank: a
// coordinate without spread gives 0, as r, tau and gamma do.
TEST(CurveFit, SpearmanTakesMidRanksForTies) {
    // The ranks 1.5, 1.5, 3 against 1, 2, 3 have centred products of 1.5 and sums of squares of
    // 1.5 and 2: 1.5 / sqrt(3) = sqrt(3) / 2.
    const double half3 = std::sqrt(3.0) / 2;
    struct Case {
        const char* what;
        std::vector<double> x, y;
        double rho;
    } cases[] = {
        {"constant y", {1, 2, 3}, {5, 5, 5}, 0},
        {"constant x", {4, 4, 4, 4}, {1, 3, 2, 5}, 0},
        {"ties at the bottom", {1, 2, 3}, {5, 5, 7}, half3},
        {"ties at the top", {1, 2, 3}, {7, 5, 5}, -half3},
        {"ties in both", {1, 1, 2, 2}, {1, 2, 2, 3}, 1 / std::sqrt(2.0)},
        {"ties in both, unrelated", {1, 1, 2, 2}, {1, 2, 1, 2}, 0},
        {"no ties, falling", {1, 2, 3, 4}, {9, 7, 4, 0}, -1},
        {"ties far from zero", {1e12, 1e12 + 0.5, 1e12 + 0.5, 1e12 + 1}, {-3e9, -3e9, -2e9, 7e9}, 5.0 / 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TCurveFit f(nullptr);
        for (std::size_t i = 0; i < c.x.size(); ++i) f.EnterStatValue(c.x[i], c.y[i]);
        EXPECT_NEAR(f.GetSpearman(), c.rho, 1e-14);
        // Picks the cases with a constant coordinate, and also the unrelated one, where one
        // concordant and one discordant pair cancel. In all of them the other three measures must
        // be exactly 0 as well.
        if (c.rho == 0 && (c.x[0] == c.x[1] || c.y[0] == c.y[1])) {
            EXPECT_EQ(f.GetRxy(), 0.0);
            EXPECT_EQ(f.GetKendallsTau(), 0.0);
            EXPECT_EQ(f.GetKruskalGamma(), 0.0);
        }
    }
}

TEST(CurveFit, RankCorrelationsAgreeWithDirectCountsOnRandomData) {
    std::mt19937 gen(11);
    // 120 points on 21 integers cannot avoid ties in x.
    std::uniform_int_distribution<int> u(0, 20);  // many ties
    Points p;
    for (int i = 0; i < 120; ++i) {
        p.x.push_back(u(gen));
        // y contains x, so the correlation is well above 0 and a wrong sign would show.
        p.y.push_back(p.x.back() + u(gen));
    }
    TCurveFit f(nullptr);
    Enter(f, p);
    long long c = 0, d = 0;
    for (std::size_t i = 0; i < p.x.size(); ++i)
        for (std::size_t j = i + 1; j < p.x.size(); ++j) {
            // A tie in either coordinate makes the product 0, so the pair counts for neither side.
            const double s = (p.x[i] - p.x[j]) * (p.y[i] - p.y[j]);
            c += s > 0;
            d += s < 0;
        }
    const double n = 120;
    // Tau divides by the full 120 * 119 / 2 = 7140 pairs, ties included; gamma divides by the
    // untied pairs alone, so with ties it is the larger of the two in size.
    EXPECT_NEAR(f.GetKendallsTau(), (c - d) / (n * (n - 1) / 2), 1e-12);
    EXPECT_NEAR(f.GetKruskalGamma(), static_cast<double>(c - d) / static_cast<double>(c + d), 1e-12);
    // Spearman: Pearson's r of the mid ranks, found by counting smaller and equal values.
    auto rank = [](const std::vector<double>& v, std::size_t i) {
        double less = 0, equal = 0;
        for (double w : v) {
            less += w < v[i];
            equal += w == v[i];
        }
        // The value itself is among the equal ones. For 5, 5, 7 a 5 gets 0 + (2 + 1) / 2 = 1.5 and
        // the 7 gets 2 + (1 + 1) / 2 = 3.
        return less + (equal + 1) / 2;
    };
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < p.x.size(); ++i) {
        // Mid ranks keep the sum of the ranks, so their mean is (n + 1) / 2 = 60.5 with or without
        // ties.
        const double dx = rank(p.x, i) - (n + 1) / 2, dy = rank(p.y, i) - (n + 1) / 2;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }
    EXPECT_NEAR(f.GetSpearman(), sxy / std::sqrt(sxx * syy), 1e-12);
}

// Gives a test its own directory under the system's temporary one. The name of the running test is
// part of the path, so tests of this fixture do not see each other's files.
class CurveFitFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("curvefit-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    // Also runs after a failed assertion, so the directory does not stay behind.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    AnsiString Path(const char* name) const { return AnsiString((dir_ / name).string().c_str()); }
    void Write(const char* name, const std::string& text) const {
        // Binary mode keeps the CR LF line ends as given. The stream is a temporary and closes at
        // the end of the statement, so the file is complete before an import opens it.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string Read(const char* name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir_;
};

TEST_F(CurveFitFile, ExportWritesTheHeaderAndRoundTrips) {
    TCurveFit f(nullptr);
    f.EnterStatValue(1.25, -3.5);
    f.EnterStatValue(0, 2);
    // An empty comment is replaced by a line naming the component and the path. The 3 is the
    // number of decimals.
    f.ExportAsASC(Path("a.asc"), "", 3);
    const std::string text = Read("a.asc");
    EXPECT_EQ(text, std::string("Exported by Zel TCurveFit component: ") + Path("a.asc").c_str() +
                        "\r\n2\t;nr. of columns\r\n2\t;nr. of rows\r\nFALSE TRUE FALSE\t;row attributes, column "
                        "names, row names\r\nx   y\r\n1.250\t-3.500\r\n0.000\t2.000\r\n");
    // The comment must stay on one line, or the lines of the header after it would shift; the line
    // break becomes a space.
    f.ExportAsASC(Path("b.asc"), "two\nlines", 6);
    EXPECT_EQ(Read("b.asc").substr(0, 11), "two lines\r\n");
    TCurveFit g(nullptr);
    // 0 means success. The import has to rebuild the running sums and the error flags as well as
    // the points: the second row has x = 0, which sets the flag checked last.
    ASSERT_EQ(g.ImportASC(Path("b.asc")), 0);
    ASSERT_EQ(g.NumData(), 2);
    EXPECT_EQ(g.GetDataX(1), 1.25);
    EXPECT_EQ(g.GetDataY(2), 2.0);
    EXPECT_EQ(g.GetSum(TCurveFit::sX), 1.25);
    EXPECT_TRUE(g.HasDataError(cfeXEQ0));
}

TEST_F(CurveFitFile, DamagedTablesLeaveThePointsAsTheyWere) {
    // The lines are the comment, the number of columns, the number of rows, the three switches for
    // row attributes, column names and row names, and the column names themselves.
    const std::string header = "c\r\n2\r\n3\r\nFALSE TRUE FALSE\r\nx y\r\n";
    // "value" goes wrong after a good row and "short" ends one row early, so a reader that stores
    // while it reads would leave part of the table behind. "huge" promises two billion rows and
    // brings one; it must fail without reserving room for them.
    struct {
        const char* name;
        std::string text;
        int code;
    } const cases[] = {
        {"value", header + "1 2\r\n3 oops\r\n5 6\r\n", -6},
        {"short", header + "1 2\r\n3 4\r\n", -6},
        {"attrib", "c\r\n2\r\n1\r\nTRUE FALSE FALSE\r\nx 1\r\n", -5},
        {"rows", "c\r\n2\r\nmany\r\nFALSE FALSE FALSE\r\n", kAscBadRows},
        {"huge", "c\r\n2\r\n2000000000\r\nFALSE FALSE FALSE\r\n1 2\r\n", -6},
    };
    for (const auto& c : cases) {
        Write(c.name, c.text);
        TCurveFit f(nullptr);
        // One known point stands in the object beforehand; its count, coordinates, sums and matrix
        // size must be the same after the failed import.
        f.EnterStatValue(7, 8);
        EXPECT_EQ(f.ImportASC(Path(c.name)), c.code) << c.name;
        EXPECT_EQ(f.NumData(), 1) << c.name;
        EXPECT_EQ(f.GetDataX(1), 7.0) << c.name;
        EXPECT_EQ(f.GetSum(TCurveFit::sY), 8.0) << c.name;
        EXPECT_EQ(f.DataMatrix()->NrOfRows(), 1000) << c.name;
    }
    // A sound table with three columns is not reported by a code but by an exception that states
    // the number found.
    Write("three", "c\r\n3\r\n1\r\nFALSE FALSE FALSE\r\n1 2 3\r\n");
    TCurveFit f(nullptr);
    try {
        f.ImportASC(Path("three"));
        ADD_FAILURE();
    } catch (const EZelMath2Error& e) {
        EXPECT_STREQ(e.what(), "TCurveFit.ImportASC: number of columns must be 2 (is actually 3).");
    }
}

}  // namespace curve_fit_test
