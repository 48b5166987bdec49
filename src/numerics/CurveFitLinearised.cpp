// The curve fit's linearised fits: each model is turned into a straight line, or a
// plane in two regressors, by taking logarithms or reciprocals of x and y, and fitted
// by least squares in those coordinates. The regressors and the transformed y are
// centred before the fit, so data far from zero keep their digits. RSquare is that of
// the fit in the transformed coordinates (1.0 when the transformed y do not vary).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "numerics/CurveFit.h"
#include "numerics/SampleStatistics.h"
#include "numerics/Vector.h"

using zel::RequireFinite;
using zel::ThrowMath2Error;

namespace {


struct PlaneFit {
    std::vector<double> slopes;  // one per regressor
    double intercept = 0;
    double rSquare = 1;
};

double MeanOf(const std::vector<double>& v) { return zel::MeanVarianceOf(v).mean; }

// Least squares of obs on the regressors (columns) and a constant, through the centred
// columns. Empty when the regressors are linearly dependent.
std::optional<PlaneFit> FitCentred(const std::vector<std::vector<double>>& columns, const std::vector<double>& obs) {
    const int n = static_cast<int>(obs.size()), p = static_cast<int>(columns.size());
    TMatrix regr(nullptr);
    regr.Resize(p, n);
    std::vector<double> means(columns.size());
    for (int c = 0; c < p; ++c) {
        const auto& col = columns[static_cast<std::size_t>(c)];
        means[static_cast<std::size_t>(c)] = MeanOf(col);
        for (int r = 0; r < n; ++r)
            regr.SetVal(c + 1, r + 1, col[static_cast<std::size_t>(r)] - means[static_cast<std::size_t>(c)]);
    }
    const double meanObs = MeanOf(obs);
    TVector centredObs(nullptr), coef(nullptr), stdErr(nullptr);
    centredObs.Resize(n);
    for (int r = 0; r < n; ++r) centredObs.SetVal(r + 1, obs[static_cast<std::size_t>(r)] - meanObs);
    coef.Resize(p);
    stdErr.Resize(p);
    if (!MultiLinReg(&regr, &centredObs, &coef, &stdErr)) return std::nullopt;
    PlaneFit fit;
    long double intercept = meanObs, rss = 0, tss = 0;
    for (int c = 0; c < p; ++c) {
        fit.slopes.push_back(coef.GetVal(c + 1));
        intercept -= static_cast<long double>(coef.GetVal(c + 1)) * means[static_cast<std::size_t>(c)];
    }
    for (int r = 1; r <= n; ++r) {
        long double f = 0;
        for (int c = 1; c <= p; ++c) f += static_cast<long double>(coef.GetVal(c)) * regr.GetVal(c, r);
        const long double dev = centredObs.GetVal(r);
        rss += (dev - f) * (dev - f);
        tss += dev * dev;
    }
    fit.intercept = static_cast<double>(intercept);
    fit.rSquare = tss == 0 ? 1.0 : static_cast<double>(1 - rss / tss);
    return fit;
}

double Same(double v) { return v; }
double Reciprocal(double v) { return 1 / v; }
double Ln(double v) { return std::log(v); }
using Transform = double (*)(double);

// What a coordinate must be for its transform.
enum class Domain { any, nonZero, positive };

void CheckDomain(const char* routine, bool isX, Domain domain, double v) {
    if (domain == Domain::nonZero && !(std::fabs(v) > zel::kFitZero))
        ThrowMath2Error(routine, isX ? "x values must not be 0" : "y values must not be 0");
    if (domain == Domain::positive && !(v > 0))
        ThrowMath2Error(routine, isX ? "x values must be above 0" : "y values must be above 0");
}

struct Axis {
    Domain domain;
    Transform transform;
};

struct Linearised {
    std::vector<double> x, tx, ty;  // x as it stands, transformed x and y
};

Linearised Transformed(const TCurveFit& fit, const char* routine, int minPoints, Axis x, Axis y) {
    if (fit.NumData() < minPoints) ThrowMath2Error(routine, "not enough data points");
    Linearised l;
    for (int i = 1; i <= fit.NumData(); ++i) {
        const double xi = fit.GetDataX(i), yi = fit.GetDataY(i);
        CheckDomain(routine, true, x.domain, xi);
        CheckDomain(routine, false, y.domain, yi);
        l.x.push_back(xi);
        l.tx.push_back(x.transform(xi));
        l.ty.push_back(y.transform(yi));
    }
    return l;
}

// The straight line ty = k tx + d through the transformed points.
void StraightLine(const TCurveFit& fit, const char* routine, Axis x, Axis y, double& k, double& d, double& RSquare) {
    k = d = RSquare = 0;
    const Linearised l = Transformed(fit, routine, 2, x, y);
    const std::optional<PlaneFit> line = FitCentred({l.tx}, l.ty);
    if (!line) ThrowMath2Error(routine, "all x values are equal");
    k = line->slopes[0];
    d = line->intercept;
    RSquare = line->rSquare;
    RequireFinite(routine, {&k, &d, &RSquare});
}

// e^v for a fitted factor. Below the smallest normal double the factor keeps no
// digits (or becomes 0): it is given as NaN, so that RequireFinite refuses it as it
// refuses an overflow.
double FactorFromLn(double v) {
    const double e = std::exp(v);
    return std::isnormal(e) || std::isinf(e) ? e : std::numeric_limits<double>::quiet_NaN();
}

constexpr Axis kPlain{Domain::any, Same};
constexpr Axis kReciprocal{Domain::nonZero, Reciprocal};
constexpr Axis kLogarithm{Domain::positive, Ln};

}  // namespace

void TCurveFit::CalcReciLinFit(double& k, double& d, double& RSquare) const {
    StraightLine(*this, "CalcReciLinFit", kPlain, kReciprocal, k, d, RSquare);
}

void TCurveFit::CalcHyperbolFit(double& k, double& d, double& RSquare) const {
    StraightLine(*this, "CalcHyperbolFit", kReciprocal, kPlain, k, d, RSquare);
}

void TCurveFit::CalcReciHyperbolFit(double& k, double& d, double& RSquare) const {
    StraightLine(*this, "CalcReciHyperbolFit", kReciprocal, kReciprocal, k, d, RSquare);
}

void TCurveFit::CalcLogFit(double& k, double& d, double& RSquare) const {
    StraightLine(*this, "CalcLogFit", kLogarithm, kPlain, k, d, RSquare);
}

void TCurveFit::CalcReciLogFit(double& k, double& d, double& RSquare) const {
    StraightLine(*this, "CalcReciLogFit", kLogarithm, kReciprocal, k, d, RSquare);
}

void TCurveFit::CalcPowerFit(double& a, double& b, double& RSquare) const {
    double lnA = 0;
    StraightLine(*this, "CalcPowerFit", kLogarithm, kLogarithm, b, lnA, RSquare);
    a = FactorFromLn(lnA);
    RequireFinite("CalcPowerFit", {&a, &b, &RSquare});
}

void TCurveFit::CalcExponentialFit(double& a, double& b, double& RSquare) const {
    double lnA = 0;
    StraightLine(*this, "CalcExponentialFit", kPlain, kLogarithm, b, lnA, RSquare);
    a = FactorFromLn(lnA);
    RequireFinite("CalcExponentialFit", {&a, &b, &RSquare});
}

void TCurveFit::CalcHoerlFit(double& a, double& b, double& c, double& RSquare) const {
    a = b = c = RSquare = 0;
    // ln y = ln a + x ln b + c ln x
    const Linearised l = Transformed(*this, "CalcHoerlFit", 3, kLogarithm, kLogarithm);
    const std::optional<PlaneFit> plane = FitCentred({l.x, l.tx}, l.ty);
    if (!plane) ThrowMath2Error("CalcHoerlFit", "the x values do not determine the fit");
    a = FactorFromLn(plane->intercept);
    b = FactorFromLn(plane->slopes[0]);
    c = plane->slopes[1];
    RSquare = plane->rSquare;
    RequireFinite("CalcHoerlFit", {&a, &b, &c, &RSquare});
}

void TCurveFit::CalcGaussFit(double& Amplitude, double& Mean, double& Sigma, double& RSquare) const {
    Amplitude = Mean = Sigma = RSquare = 0;
    // ln y = ln A - (x - Mean)^2 / (2 Sigma^2), a parabola in t = x - (mean of x).
    const Linearised l = Transformed(*this, "CalcGaussFit", 3, kPlain, kLogarithm);
    const double centre = MeanOf(l.x);
    std::vector<double> t, t2;
    for (double x : l.x) {
        t.push_back(x - centre);
        t2.push_back((x - centre) * (x - centre));
    }
    const std::optional<PlaneFit> parabola = FitCentred({t, t2}, l.ty);
    if (!parabola) ThrowMath2Error("CalcGaussFit", "the x values do not determine the fit");
    const double b1 = parabola->slopes[0], b2 = parabola->slopes[1];
    if (!(b2 < 0)) ThrowMath2Error("CalcGaussFit", "the points have no maximum");
    Sigma = std::sqrt(-1 / (2 * b2));
    Mean = centre - b1 / (2 * b2);
    Amplitude = FactorFromLn(parabola->intercept - b1 * b1 / (4 * b2));
    RSquare = parabola->rSquare;
    RequireFinite("CalcGaussFit", {&Amplitude, &Mean, &Sigma, &RSquare});
}
