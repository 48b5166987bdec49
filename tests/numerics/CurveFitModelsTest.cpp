// The curve fit's linearised fits and splines, the penalised spline and the singular
// value decomposition on data with known parameters, and their refusals. The
// comparison with numpy and scipy on noisy data is reference/compare_with_numpy.py.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/CurveFit.h"
#include "numerics/Vector.h"

namespace curve_fit_models_test {

using Fit = std::function<std::vector<double>(const TCurveFit&)>;

// Gives the fits with two parameters and r2 one common signature, so that they can share a table
// with those of three. The member pointer is a template argument, so the lambda captures nothing.
// An exception from the fit passes through to the caller.
template <auto Member>
Fit TwoParameters() {
    return [](const TCurveFit& f) {
        double a, b, r2;
        (f.*Member)(a, b, r2);
        return std::vector<double>{a, b, r2};
    };
}

// Reports a, b, c of y = a * b^x * x^c, then r2.
const Fit kHoerl = [](const TCurveFit& f) {
    double a, b, c, r2;
    f.CalcHoerlFit(a, b, c, r2);
    return std::vector<double>{a, b, c, r2};
};
// Reports the height, the centre and the width of the bell, then r2.
const Fit kGauss = [](const TCurveFit& f) {
    double a, m, s, r2;
    f.CalcGaussFit(a, m, s, r2);
    return std::vector<double>{a, m, s, r2};
};

TEST(CurveFitModels, LinearisedFitsRecoverTheParametersOfExactData) {
    // The expected parameters stand in the order in which the routine reports them, and this is
    // not always the order in the formula. For x / (3 x + 2) the reciprocal is 2 / x + 3, and the
    // factor of 1 / x comes first: {2, 3}.
    struct {
        const char* name;
        std::function<double(double)> model;
        Fit fit;
        std::vector<double> parameters;  // and RSquare 1
    } const cases[] = {
        {"reciprocal line", [](double x) { return 1 / (2 * x + 3); }, TwoParameters<&TCurveFit::CalcReciLinFit>(), {2, 3}},
        {"hyperbola", [](double x) { return 4 / x + 1; }, TwoParameters<&TCurveFit::CalcHyperbolFit>(), {4, 1}},
        {"reciprocal hyperbola", [](double x) { return x / (3 * x + 2); },
         TwoParameters<&TCurveFit::CalcReciHyperbolFit>(), {2, 3}},
        {"logarithm", [](double x) { return 2 * std::log(x) + 1; }, TwoParameters<&TCurveFit::CalcLogFit>(), {2, 1}},
        {"reciprocal logarithm", [](double x) { return 1 / (0.5 * std::log(x) + 2); },
         TwoParameters<&TCurveFit::CalcReciLogFit>(), {0.5, 2}},
        {"power", [](double x) { return 3 * std::pow(x, 1.5); }, TwoParameters<&TCurveFit::CalcPowerFit>(), {3, 1.5}},
        {"exponential", [](double x) { return 2 * std::exp(0.3 * x); },
         TwoParameters<&TCurveFit::CalcExponentialFit>(), {2, 0.3}},
        {"Hoerl", [](double x) { return 2 * std::pow(1.1, x) * std::pow(x, 0.7); }, kHoerl, {2, 1.1, 0.7}},
        {"Gauss", [](double x) { return 5 * std::exp(-(x - 3) * (x - 3) / (2 * 1.5 * 1.5)); }, kGauss, {5, 3, 1.5}},
    };
    for (const auto& c : cases) {
        TCurveFit f(nullptr);
        // x runs from 0.5 to 6 and stays above 0, because several of these fits take ln x or 1 /
        // x.
        for (int i = 1; i <= 12; ++i) f.EnterStatValue(0.5 * i, c.model(0.5 * i));
        std::vector<double> want = c.parameters;
        // Exact data give an r2 of 1, which each wrapper returns as its last element.
        want.push_back(1.0);
        const std::vector<double> got = c.fit(f);
        ASSERT_EQ(got.size(), want.size()) << c.name;
        // The tolerance is relative to the parameter, which works because no expected value is 0.
        for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9 * std::fabs(want[k])) << c.name << " " << k;
    }
}

TEST(CurveFitModels, PointsTheTransformCannotTakeAreRefusedByName) {
    // A null message marks data that must be accepted. The other rows break the demand of their
    // own transform: ln needs values above 0, a reciprocal needs values other than 0. Two points
    // are too few for the three parameters of Hoerl's curve. The y values 2, 1, 2 have logarithms
    // that open upwards, so no bell fits them.
    struct {
        std::vector<double> x, y;
        Fit fit;
        const char* message;
    } const cases[] = {
        {{0, 1, 2}, {1, 2, 3}, TwoParameters<&TCurveFit::CalcLogFit>(), "CalcLogFit: x values must be above 0"},
        {{1, 2, 3}, {1, 0, 3}, TwoParameters<&TCurveFit::CalcReciLinFit>(), "CalcReciLinFit: y values must not be 0"},
        {{1, 2, 3}, {1, -2, 3}, TwoParameters<&TCurveFit::CalcPowerFit>(), "CalcPowerFit: y values must be above 0"},
        {{1, -1, 3}, {1, 2, 3}, TwoParameters<&TCurveFit::CalcHyperbolFit>(), nullptr},  // -1 is fine
        {{1}, {1}, TwoParameters<&TCurveFit::CalcExponentialFit>(), "CalcExponentialFit: not enough data points"},
        {{1, 2}, {1, 2}, kHoerl, "CalcHoerlFit: not enough data points"},
        {{2, 2, 2}, {1, 2, 3}, TwoParameters<&TCurveFit::CalcLogFit>(), "CalcLogFit: all x values are equal"},
        {{1, 2, 3}, {2, 1, 2}, kGauss, "CalcGaussFit: the points have no maximum"},
    };
    for (const auto& c : cases) {
        TCurveFit f(nullptr);
        // Entering the points succeeds even where x or y is 0 or negative; the refusal comes from
        // the fit whose transform cannot take them.
        for (std::size_t i = 0; i < c.x.size(); ++i) f.EnterStatValue(c.x[i], c.y[i]);
        if (!c.message) {
            EXPECT_NO_THROW(c.fit(f));
            continue;
        }
        try {
            c.fit(f);
            // Reached only when the fit returned although it had to throw.
            ADD_FAILURE() << c.message;
        } catch (const EZelMath2Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(CurveFitModels, SplineEndsAndSmoothingAct) {
    // A cubic spline with the true end slopes reproduces a cubic; natural ends do not.
    auto cubic = [](double x) { return x * x * x - 2 * x + 1; };
    // The derivative of the cubic gives the end slopes 3 - 2 = 1 at x = -1 and 48 - 2 = 46 at x =
    // 4. Natural ends assume a second derivative of 0, but that of the cubic is 6 x, or 24 at the
    // right end.
    auto slope = [](double x) { return 3 * x * x - 2; };
    TCurveFit f(nullptr);
    for (double x : {3.0, -1.0, 0.5, 2.0, 1.0, 4.0}) f.EnterStatValue(x, cubic(x));  // any order
    EXPECT_DOUBLE_EQ(f.CubicSpline(2.0), cubic(2.0)) << "through the points";
    EXPECT_GT(std::fabs(f.CubicSpline(3.5) - cubic(3.5)), 1e-3) << "natural ends bend away from the cubic";
    // The end slopes belong to the smallest and the largest x, here -1 and 4, not to the points
    // entered first and last. They take effect once the natural flags are off.
    f.SetNatural1(false);
    f.SetNaturalN(false);
    f.SetY1Dash(slope(-1));
    f.SetYNDash(slope(4));
    for (double x : {-1.0, -0.3, 1.7, 3.5, 4.0}) EXPECT_NEAR(f.CubicSpline(x), cubic(x), 1e-12) << x;
    // The spline has been evaluated already, so this also checks that a setter makes the next call
    // work out new coefficients. The slope at x = 4 drops from 46 to 0.
    f.SetYNDash(0);
    EXPECT_GT(std::fabs(f.CubicSpline(3.5) - cubic(3.5)), 1e-3) << "a changed end slope is taken up";

    // Smoothing 1 interpolates; 0 gives the least-squares line; in between, nearer the line.
    TCurveFit g(nullptr);
    const double y[] = {1, 3, 2, 5, 4, 6};
    for (int i = 0; i < 6; ++i) g.EnterStatValue(i, y[i]);
    double k, d, r2;
    // The least-squares line is the reference for smoothing 0: k = 15.5 / 17.5 = 0.886 and d =
    // 1.286.
    g.CalcLinFit(k, d, r2);
    g.SetSplineSmoothing(1);
    EXPECT_NEAR(g.SmoothedSpline(3), 5, 1e-12);
    g.SetSplineSmoothing(0);
    // 7 lies beyond the last point, where the smoothed spline has to carry on along the line.
    for (double x : {0.0, 2.5, 5.0, 7.0}) EXPECT_NEAR(g.SmoothedSpline(x), k * x + d, 1e-12) << x;
    g.SetSplineSmoothing(0.5);
    // At x = 3 the point is 5 and the line about 3.94, so a half-smoothed value must fall between
    // the two.
    const double half = g.SmoothedSpline(3);
    EXPECT_LT(half, 5);
    EXPECT_GT(half, k * 3 + d);
    // The line through the six earlier points gives 6.6 at x = 6, so a result above 10 shows that
    // the point at 100 took part.
    g.EnterStatValue(6, 100);
    EXPECT_GT(g.SmoothedSpline(6), 10) << "a new point drops the kept spline";

    // The setter takes a value outside 0..1 without complaint; the evaluation is what throws.
    g.SetSplineSmoothing(1.5);
    EXPECT_THROW(g.SmoothedSpline(1), EZelMath2Error);
    TCurveFit twin(nullptr);
    twin.EnterStatValue(1, 1);
    EXPECT_THROW(twin.CubicSpline(1), EZelMath2Error) << "one point";
    // Now there are two points, enough in number, but both at x = 1, so the interval between them
    // has no width to divide by.
    twin.EnterStatValue(1, 2);
    try {
        twin.CubicSpline(1);
        ADD_FAILURE();
    } catch (const EZelMath2Error& e) {
        EXPECT_STREQ(e.what(), "CubicSpline: two points have the same x");
    }
}

TEST(CurveFitModels, PenalizedCubicSplineRefusesWhatItCannotSmooth) {
    // The outputs start without elements; the routine sizes them itself when it succeeds.
    TVector x(nullptr), y(nullptr), fitted(nullptr), second(nullptr);
    x.Resize(4);
    y.Resize(4);
    for (int i = 1; i <= 4; ++i) {
        x.SetVal(i, i);
        y.SetVal(i, i * i);
    }
    // With smoothing 1 the spline passes through the squares, hence 9 at the third knot. The data
    // are convex, so the second derivative inside is positive.
    ASSERT_TRUE(PenalizedCubicSpline(&x, &y, 1.0, &fitted, &second));
    EXPECT_EQ(fitted.NrOfElem(), 4);
    EXPECT_DOUBLE_EQ(fitted.GetVal(3), 9);
    EXPECT_EQ(second.GetVal(1), 0.0) << "natural ends";
    EXPECT_GT(second.GetVal(2), 0.0);
    // The smoothing must lie in 0..1. A NaN compares false with both bounds, so it needs a check
    // that does not merely ask whether the value is too small or too large.
    EXPECT_FALSE(PenalizedCubicSpline(&x, &y, -0.1, &fitted, &second));
    EXPECT_FALSE(PenalizedCubicSpline(&x, &y, std::nan(""), &fitted, &second));
    EXPECT_FALSE(PenalizedCubicSpline(&x, &y, 0.5, nullptr, &second));
    // The knots become 1, 2, 2, 4, with one interval of width 0. Filling the output with 7 lets
    // the test tell a refusal from a result half written.
    x.SetVal(3, 2);  // not increasing
    fitted.Fill(7);
    EXPECT_FALSE(PenalizedCubicSpline(&x, &y, 0.5, &fitted, &second));
    EXPECT_EQ(fitted.GetVal(1), 7) << "nothing written";
    // y now has three values for four knots.
    y.Resize(3);
    EXPECT_FALSE(PenalizedCubicSpline(&x, &y, 0.5, &fitted, &second));

    // A y that is no number or infinite, or values that overflow on the way, give no
    // spline (not one of no numbers).
    x.Resize(5);
    for (int i = 1; i <= 5; ++i) x.SetVal(i, i);
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        // Moves the bad value through the five positions, ends included, since a value at an end
        // enters other steps of the calculation than one in the middle.
        for (int at = 1; at <= 5; ++at) {
            y.Resize(5);
            for (int i = 1; i <= 5; ++i) y.SetVal(i, i == at ? bad : i * 0.5);
            // One element holding 7 shows a write in either form, by its size or by its value.
            fitted.Resize(1);
            fitted.SetVal(1, 7);
            EXPECT_FALSE(PenalizedCubicSpline(&x, &y, 0.5, &fitted, &second)) << bad << " at " << at;
            EXPECT_EQ(fitted.NrOfElem(), 1) << "nothing written";
        }
    }
    // Each value is finite, but neighbours differ by 3.4e308, above the largest double of about
    // 1.8e308.
    for (int i = 1; i <= 5; ++i) y.SetVal(i, i % 2 ? 1.7e308 : -1.7e308);
    EXPECT_FALSE(PenalizedCubicSpline(&x, &y, 0.5, &fitted, &second)) << "values beyond a double";
}

// Data at the ends of the range of a double: coefficients or slopes that a double
// cannot hold are a failure, not infinities reported as a fit.
TEST(CurveFitModels, FitsBeyondTheRangeOfADoubleFail) {
    TCurveFit tiny(nullptr);
    // y is about 1e300 and x about 1e-300, so a cubic coefficient would be of the order 1e300 /
    // 1e-900 = 1e1200.
    for (int i = 1; i <= 6; ++i) tiny.EnterStatValue(i * 1e-300, (i % 3 + 1) * 1e300);
    double c[4] = {7, 7, 7, 7}, r2 = 7;
    EXPECT_FALSE(tiny.CalcPolyFit(3, c, r2));
    EXPECT_EQ(c[3], 7) << "nothing written";

    // x subnormal (below 2.2e-308), y positive.
    TCurveFit subnormal(nullptr);
    for (int i = 1; i <= 6; ++i) subnormal.EnterStatValue(i * 1e-310, 1 + 0.5 * i + 0.1 * (i % 2));
    const std::pair<const char*, Fit> fits[] = {
        {"CalcExponentialFit", TwoParameters<&TCurveFit::CalcExponentialFit>()},
        {"CalcHoerlFit", kHoerl},
        {"CalcGaussFit", kGauss},
    };
    // Two outcomes are acceptable here: finite numbers, or an error that names its routine. What
    // must not happen is an infinity or a NaN handed back as a parameter.
    for (const auto& [name, fit] : fits) {
        try {
            const std::vector<double> got = fit(subnormal);
            for (double v : got) EXPECT_TRUE(std::isfinite(v)) << name << " reported " << v;
        } catch (const EZelMath2Error& e) {
            // rfind with position 0 can match at the start alone, so this asks whether the message
            // begins with the name of the routine.
            EXPECT_EQ(std::string(e.what()).rfind(name, 0), 0u) << e.what();
        }
    }
}

// Data far from zero (x near 1e9) whose fitted factor a lies below the smallest normal
// double is refused as an overflow is; the factor just inside is reported with its digits.
TEST(CurveFitModels, AFactorBelowTheRangeOfADoubleIsRefused) {
    // Each model is given through ln y, because a itself cannot be formed when it is e^-1000.
    // Around x = 1e9 the other terms lift ln y again: for the exponential 0.7e-6 * 1e9 = 700
    // cancels the -700, so y is an ordinary number although a is tiny.
    struct {
        const char* routine;
        Fit fit;
        double lnA;                   // the model's ln a
        // Hoerl's routine reports the base b and not its logarithm, hence exp(1e-7) for the term
        // 1e-7 * x.
        std::vector<double> others;   // the model's further parameters as the fit reports them
        std::function<double(double x, double lnA)> lnY;
        double step;                  // x = 1e9 + step i
    } const cases[] = {
        {"CalcExponentialFit", TwoParameters<&TCurveFit::CalcExponentialFit>(), -700, {0.7e-6},
         [](double x, double lnA) { return lnA + 0.7e-6 * x; }, 1e5},
        {"CalcPowerFit", TwoParameters<&TCurveFit::CalcPowerFit>(), -700, {34},
         [](double x, double lnA) { return lnA + 34 * std::log(x); }, 5e7},
        {"CalcHoerlFit", kHoerl, -700, {std::exp(1e-7), 25},
         [](double x, double lnA) { return lnA + 1e-7 * x + 25 * std::log(x); }, 1e8},
    };
    for (const auto& c : cases) {
        // e^-700 is about 1e-304 and still a normal double. Taking 300 off the exponent leaves the
        // y values representable, so the failure comes from a alone and not from the data.
        for (const double lnA : {c.lnA, c.lnA - 300}) {  // e^-700 holds; e^-1000 is no double
            TCurveFit f(nullptr);
            for (int i = 1; i <= 8; ++i) {
                const double x = 1e9 + c.step * i;
                f.EnterStatValue(x, std::exp(c.lnY(x, lnA)));
            }
            // The smallest subnormal double is about e^-744.4, so below -745 no value of a can be
            // reported.
            if (lnA < -745) {
                try {
                    const std::vector<double> got = c.fit(f);
                    ADD_FAILURE() << c.routine << " reported a = " << got[0];
                } catch (const EZelMath2Error& e) {
                    EXPECT_EQ(std::string(e.what()), std::string(c.routine) + ": the fit goes beyond the range of numbers");
                }
                continue;
            }
            const std::vector<double> got = c.fit(f);
            // The tolerance for a is wider than for the other parameters: a relative error of 1e-9
            // in ln a = -700 turns into 7e-7 in a.
            EXPECT_NEAR(got[0] / std::exp(lnA), 1, 1e-6) << c.routine;
            for (std::size_t k = 0; k < c.others.size(); ++k)
                EXPECT_NEAR(got[k + 1], c.others[k], 1e-9 * std::fabs(c.others[k])) << c.routine << " " << k;
        }
    }
}

// The line and the parabola fail as the polynomial and linearised fits do where their
// coefficients lie beyond a double, and still answer for data just inside.
TEST(CurveFitModels, TheLineAndTheParabolaBeyondTheRangeOfADoubleFail) {
    const Fit line = TwoParameters<&TCurveFit::CalcLinFit>();
    // Reports the coefficients from the constant term upwards, whereas the line gives its slope
    // first.
    const Fit parabola = [](const TCurveFit& f) {
        double a0, a1, a2, r2;
        f.CalcParabolFit(a0, a1, a2, r2);
        return std::vector<double>{a0, a1, a2, r2};
    };
    std::vector<double> tinyX, hugeY;
    // The slope of these points is of the order 1e300 / 1e-300 = 1e600.
    for (int i = 1; i <= 6; ++i) {
        tinyX.push_back(i * 1e-300);
        hugeY.push_back((i % 3 + 1) * 1e300);
    }
    // The x values are subnormal, the largest about 4.9e-320, so a change of a few units in y
    // needs a slope above 1e319.
    const std::vector<double> subnormalX{5e-324, 1.5e-323, 5e-323, 4.94e-322, 4.9407e-320}, plainY{1, 2, 4, 3, 5};
    // The last two rows have ordinary x and finite y. Going from -1e308 to 1e308 in one step of x
    // already needs a slope of 2e308, and the parabola up to 1e308 and back needs an a2 of -2e308.
    struct Case {
        const char* what;
        const char* routine;
        // A reference, so line and parabola must live as long as the table, as they do here.
        const Fit& fit;
        std::vector<double> x, y;
    } cases[] = {
        {"subnormal x", "CalcLinFit", line, subnormalX, plainY},
        {"subnormal x", "CalcParabolFit", parabola, subnormalX, plainY},
        {"x near 1e-300, y near 1e300", "CalcLinFit", line, tinyX, hugeY},
        {"x near 1e-300, y near 1e300", "CalcParabolFit", parabola, tinyX, hugeY},
        {"a step of 2e308", "CalcLinFit", line, {0, 1}, {-1e308, 1e308}},
        {"a bend of 4e308", "CalcParabolFit", parabola, {0, 1, 2}, {-1e308, 1e308, -1e308}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.routine) + ", " + c.what);
        TCurveFit f(nullptr);
        for (std::size_t i = 0; i < c.x.size(); ++i) f.EnterStatValue(c.x[i], c.y[i]);
        try {
            const std::vector<double> got = c.fit(f);
            ADD_FAILURE() << "answered " << got[0] << ", " << got[1];
        } catch (const EZelMath2Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string(c.routine) + ": the fit goes beyond the range of numbers");
        }
    }
    // Steps of 2e308 that alternate: a slope of 4e307 and an intercept of -6e307 (as
    // numpy's polyfit has them), the parabola's bend nothing.
    TCurveFit alternating(nullptr);
    // With x = 0..3 and y = -1, 1, -1, 1 in units of 1e308, the centred products sum to 2 and the
    // squares of x to 5. The slope is 0.4 and the intercept 0 - 1.5 * 0.4 = -0.6. The differences
    // overflow a double on the way, yet the answers fit in one.
    for (int i = 0; i < 4; ++i) alternating.EnterStatValue(i, i % 2 ? 1e308 : -1e308);
    const std::vector<double> k = line(alternating), p = parabola(alternating);
    // 1e295 is small here: about 2.5e-13 of the slope.
    EXPECT_NEAR(k[0], 4e307, 1e295);
    EXPECT_NEAR(k[1], -6e307, 1e295);
    EXPECT_NEAR(p[0], -6e307, 1e295);
    EXPECT_NEAR(p[1], 4e307, 1e295);
    EXPECT_NEAR(p[2], 0, 1e295);
}

TEST(CurveFitModels, SingularValuesOfSmallExactMatrices) {
    // A = [[3, 0], [4, 5]] (rows) has singular values sqrt(45) and sqrt(5).
    TMatrix a(nullptr), u(nullptr), v(nullptr);
    a.Resize(2, 2);
    // SetVal takes the column first, so the 4 lies in column 1, row 2; the cell at column 2, row 1
    // keeps its 0. A^T A is [[25, 20], [20, 25]] with eigenvalues 45 and 5, the squares of the
    // singular values.
    a.SetVal(1, 1, 3);
    a.SetVal(1, 2, 4);
    a.SetVal(2, 2, 5);
    TVector w(nullptr), b(nullptr), x(nullptr);
    ASSERT_TRUE(SingValDecomp(&a, &u, &w, &v));
    EXPECT_NEAR(w.GetVal(1), std::sqrt(45.0), 1e-14);
    EXPECT_NEAR(w.GetVal(2), std::sqrt(5.0), 1e-14);
    b.Resize(2);
    b.SetVal(1, 3);
    b.SetVal(2, 9);  // x = (1, 1)
    ASSERT_TRUE(SingValEquSolve(&u, &w, &v, &b, &x));
    EXPECT_NEAR(x.GetVal(1), 1, 1e-14);
    EXPECT_NEAR(x.GetVal(2), 1, 1e-14);

    // Two equal columns: one singular value 0, and the solution of smallest length.
    a.SetVal(2, 1, 3);
    a.SetVal(2, 2, 4);
    ASSERT_TRUE(SingValDecomp(&a, &u, &w, &v));
    EXPECT_NEAR(w.GetVal(1), 5 * std::sqrt(2.0), 1e-14);
    EXPECT_NEAR(w.GetVal(2), 0, 1e-14);
    b.SetVal(1, 6);
    b.SetVal(2, 8);  // x1 + x2 = 2
    ASSERT_TRUE(SingValEquSolve(&u, &w, &v, &b, &x));
    EXPECT_NEAR(x.GetVal(1), 1, 1e-14);
    EXPECT_NEAR(x.GetVal(2), 1, 1e-14);

    // b needs one value for each of the two rows of the matrix.
    b.Resize(3);
    EXPECT_FALSE(SingValEquSolve(&u, &w, &v, &b, &x)) << "b of another length";
    a.SetVal(1, 1, std::nan(""));
    w.Fill(9);
    EXPECT_FALSE(SingValDecomp(&a, &u, &w, &v));
    EXPECT_EQ(w.GetVal(1), 9) << "nothing written";
    EXPECT_FALSE(SingValDecomp(&a, &u, nullptr, &v));
}

}  // namespace curve_fit_models_test
