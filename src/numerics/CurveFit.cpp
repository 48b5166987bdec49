#include "numerics/CurveFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "numerics/ScalarFunctions.h"
#include "numerics/ZelError.h"
#include "numerics/Vector.h"

using zel::ThrowMath2Error;

namespace {

constexpr int kGrowth = 1000;           // rows added to the data matrix at a time

}  // namespace

TCurveFit::TCurveFit(TComponent* AOwner) : TComponent(AOwner), data_(std::make_unique<TMatrix>(nullptr)) {
    data_->Resize(2, kGrowth);
    Init();
}

TCurveFit::~TCurveFit() = default;

void TCurveFit::ResetSums() {
    std::fill(std::begin(sums_), std::end(sums_), 0.0);
    shifted_.Clear();
    minX_ = minY_ = 1.7e308;
    maxX_ = maxY_ = -1.7e308;
    dataErrors_ = 0;
}

void TCurveFit::Init() {
    ResetSums();
    numData_ = 0;
    data_->Fill(0.0);
}

void TCurveFit::InvalidateCaches() {
    splineValid_ = smoothedSplineValid_ = rankCountsValid_ = false;
}

// Adds the terms of one point; noteErrors notes the data errors of its coordinates.
void TCurveFit::Accumulate(double x, double y, bool noteErrors) {
    auto note = [&](TCurveFitError e) {
        if (noteErrors) dataErrors_ |= static_cast<std::uint8_t>(1u << e);
    };
    auto add = [&](Sum s, double v) { sums_[s] += v; };
    shifted_.Add(x, y);
    add(sX, x);
    add(sY, y);
    add(sX2, x * x);
    add(sY2, y * y);
    add(sDiff, x - y);
    add(sDiff2, (x - y) * (x - y));
    add(sXY, x * y);
    add(sX2Y, x * x * y);
    add(sXY2, x * y * y);
    add(sX3, x * x * x);
    add(sY3, y * y * y);
    add(sX4, x * x * x * x);
    const bool xZero = std::fabs(x) <= zel::kFitZero;
    const double M = uc_MaxReal;
    if (std::fabs(y) > zel::kFitZero) {
        add(sRecY, 1 / y);
        add(sRecY2, 1 / (y * y));
        add(sXdivY, x / y);
        if (!xZero) {
            add(sRecXY, (1 / x) / y);
        } else {
            add(sRecXY, M / y);
            note(cfeXEQ0);
        }
    } else {
        note(cfeYEQ0);
        add(sRecY, M);
        add(sRecY2, M * M);
        add(sXdivY, M * x);
        if (!xZero) {
            add(sRecXY, M / x);
        } else {
            add(sRecXY, M);
            note(cfeXEQ0);
        }
    }
    if (!xZero) {
        add(sRecX, 1 / x);
        add(sRecX2, 1 / (x * x));
        add(sYdivX, y / x);
    } else {
        note(cfeXEQ0);
        add(sRecX, M);
        add(sRecX2, M * M);
        add(sYdivX, M * y);
    }
    if (x > 0) {
        const double lx = std::log(x);
        add(sLnX, lx);
        add(sLnX2, lx * lx);
        add(sYLnX, y * lx);
        add(sXLnX, x * lx);
        if (y != 0) add(sLnXdivY, lx / y); else note(cfeYEQ0);
        if (y > 0) add(sLnXLnY, lx * std::log(y)); else note(cfeYLE0);
    } else {
        note(cfeXLE0);
    }
    if (y > 0) {
        const double ly = std::log(y);
        add(sLnY, ly);
        add(sLnY2, ly * ly);
        add(sXLnY, x * ly);
        add(sX2LnY, x * x * ly);
    } else {
        note(cfeYLE0);
    }
}

void TCurveFit::AdjustSums(double x, double y) {
    minX_ = std::min(minX_, x);
    minY_ = std::min(minY_, y);
    maxX_ = std::max(maxX_, x);
    maxY_ = std::max(maxY_, y);
    Accumulate(x, y, true);
}

void TCurveFit::EnterStatValue(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) ThrowMath2Error("EnterStatValue", "coordinate is not a finite number");
    if (data_->NrOfRows() < numData_ + 1) data_->Resize(2, data_->NrOfRows() + kGrowth);
    AdjustSums(x, y);
    ++numData_;
    data_->SetVal(1, numData_, x);
    data_->SetVal(2, numData_, y);
    InvalidateCaches();
}

void TCurveFit::RemoveStatValue(int i) {
    if (i >= 1 && i <= numData_) {
        for (int r = i; r < numData_; ++r) {
            data_->SetVal(1, r, data_->GetVal(1, r + 1));
            data_->SetVal(2, r, data_->GetVal(2, r + 1));
        }
        data_->SetVal(1, numData_, 0.0);
        data_->SetVal(2, numData_, 0.0);
        --numData_;
        RebuildSums();
    }
    InvalidateCaches();
}

// The sums of the points that remain, taken afresh: subtracting a point from the
// sums would leave them with the rounding of its terms, which swamps the rest where
// the point lay far from them (and the first point is the origin of the shifted
// sums). The data errors noted and the extremes seen stay.
void TCurveFit::RebuildSums() {
    std::fill(std::begin(sums_), std::end(sums_), 0.0);
    shifted_.Clear();
    for (int r = 1; r <= numData_; ++r) Accumulate(data_->GetVal(1, r), data_->GetVal(2, r), false);
}

double TCurveFit::GetDataX(int i) const { return i >= 1 && i <= numData_ ? data_->GetVal(1, i) : 0.0; }
double TCurveFit::GetDataY(int i) const { return i >= 1 && i <= numData_ ? data_->GetVal(2, i) : 0.0; }

void TCurveFit::GetMinMax(double& MinX, double& MaxX, double& MinY, double& MaxY) const {
    MinX = minX_;
    MaxX = maxX_;
    MinY = minY_;
    MaxY = maxY_;
}

void TCurveFit::SetNatural1(bool v) { natural1_ = v; splineValid_ = false; }
void TCurveFit::SetNaturalN(bool v) { naturalN_ = v; splineValid_ = false; }
void TCurveFit::SetY1Dash(double v) { y1Dash_ = v; splineValid_ = false; }
void TCurveFit::SetYNDash(double v) { yNDash_ = v; splineValid_ = false; }
void TCurveFit::SetSplineSmoothing(double v) { splineSmoothing_ = v; smoothedSplineValid_ = false; }

// The statistics and the line, parabola and circle come from the sums taken relative
// to the first point (see ShiftedSums), not from the raw sums: sums of squares of
// readings far from zero would cancel.
double TCurveFit::GetMeanX() const { return shifted_.MeanX(); }
double TCurveFit::GetMeanY() const { return shifted_.MeanY(); }
double TCurveFit::GetMeanDiff() const { return shifted_.MeanDiff(); }

double TCurveFit::StdDev(long double centralSquares) const {
    if (numData_ < 2) return 0.0;
    return static_cast<double>(std::sqrt(std::fabs(centralSquares / (numData_ - 1))));
}

double TCurveFit::GetStdDevX() const { return StdDev(shifted_.Moments().xx); }
double TCurveFit::GetStdDevY() const { return StdDev(shifted_.Moments().yy); }
double TCurveFit::GetStdDevDiff() const { return StdDev(shifted_.Moments().ww); }

namespace {

// A spread lost in rounding (a constant coordinate) counts as none.
bool HasSpread(long double central, long double shiftedSquares) { return central > 1e-14L * shiftedSquares; }

}  // namespace

double TCurveFit::GetRxy() const {
    if (numData_ < 2) return 0.0;
    const zel::ShiftedSums::Central m = shifted_.Moments();
    if (!HasSpread(m.xx, m.sumSqX) || !HasSpread(m.yy, m.sumSqY)) return 0.0;
    const auto r = static_cast<double>(m.xy / std::sqrt(m.xx * m.yy));
    return std::clamp(r, -1.0, 1.0);
}

void TCurveFit::CalcStatistics(int& NumData, double& MeanX, double& MeanY, double& StdDevX, double& StdDevY,
                               double& MeanDiff, double& StdDevDiff, double& Rxy) const {
    NumData = numData_;
    MeanX = GetMeanX();
    MeanY = GetMeanY();
    MeanDiff = GetMeanDiff();
    StdDevX = GetStdDevX();
    StdDevY = GetStdDevY();
    StdDevDiff = GetStdDevDiff();
    Rxy = GetRxy();
}

void TCurveFit::CalcLinFit(double& k, double& d, double& RSquare) const {
    k = d = RSquare = 0;
    if (numData_ < 2) ThrowMath2Error("CalcLinFit", "not enough data points");
    const zel::ShiftedSums::Central m = shifted_.Moments();
    if (!HasSpread(m.xx, m.sumSqX)) ThrowMath2Error("CalcLinFit", "all x values are equal");
    const long double slope = m.xy / m.xx;
    k = static_cast<double>(slope);
    d = static_cast<double>(m.meanY - slope * m.meanX);
    RSquare = m.yy == 0 ? 1.0 : static_cast<double>(slope * m.xy / m.yy);
    zel::RequireFinite("CalcLinFit", {&k, &d, &RSquare});
}

void TCurveFit::CalcParabolFit(double& a0, double& a1, double& a2, double& RSquare) const {
    a0 = a1 = a2 = RSquare = 0;
    if (numData_ < 3) ThrowMath2Error("CalcParabolFit", "not enough data points");
    // y - mean y = b1 t + b2 (t^2 - Mxx / n) with t = x - mean x; the normal equations
    // of these centred regressors, then the coefficients moved to powers of x.
    const zel::ShiftedSums::Central m = shifted_.Moments();
    const long double n = numData_;
    const long double q = m.xxxx - m.xx * m.xx / n;
    const long double det = m.xx * q - m.xxx * m.xxx;
    long double b2 = 0, b1 = 0;
    if (det > 1e-13L * m.xx * q) b2 = (m.xx * m.xxy - m.xxx * m.xy) / det;
    if (HasSpread(m.xx, m.sumSqX)) b1 = (m.xy - m.xxx * b2) / m.xx;
    const long double xm = m.meanX;
    a2 = static_cast<double>(b2);
    a1 = static_cast<double>(b1 - 2 * b2 * xm);
    a0 = static_cast<double>(m.meanY - b2 * m.xx / n - b1 * xm + b2 * xm * xm);
    RSquare = m.yy == 0 ? 1.0 : static_cast<double>((b1 * m.xy + b2 * m.xxy) / m.yy);
    zel::RequireFinite("CalcParabolFit", {&a0, &a1, &a2, &RSquare});
}

void TCurveFit::CalcCircleFit(double& Radius, double& CenterX, double& CenterY) const {
    Radius = CenterX = CenterY = 0;
    if (numData_ < 3) ThrowMath2Error("CalcCircleFit", "not enough data points");
    // The algebraic circle in coordinates relative to the first point; the circle does
    // not change with the shift.
    const long double n = numData_;
    const zel::ShiftedSums& z = shifted_;
    const long double sx = z.U(), sy = z.V(), sxx = z.UU(), syy = z.VV();
    const long double a = n * z.UV() - sx * sy;
    const long double b = (sxx + syy) * sy - n * (z.UUV() + z.VVV());
    const long double c = sy * sy - n * syy;
    const long double d = (sxx + syy) * sx - n * (z.UVV() + z.UUU());
    const long double e = sx * sx - n * sxx;
    const long double g = c * e - a * a;
    // Collinear points (or a single point repeated) make g vanish up to rounding.
    if (!(std::fabs(g) > 1e-12L * std::fabs(c * e) + 1e-300L)) ThrowMath2Error("CalcCircleFit", "points are collinear");
    const long double cx = (a * b + c * d) / 2 / g;
    const long double cy = (a * d + b * e) / 2 / g;
    CenterX = static_cast<double>(z.OriginX() + cx);
    CenterY = static_cast<double>(z.OriginY() + cy);
    Radius = static_cast<double>(std::sqrt(std::fabs((n * (cx * cx + cy * cy) + sxx + syy - 2 * (cx * sx + cy * sy)) / n)));
}

namespace {

// The coefficients of q(x - centre) as a polynomial in x (a Taylor shift by -centre).
void ShiftToOrigin(std::vector<double>& coef, double centre) {
    const std::size_t degree = coef.size() - 1;
    for (std::size_t i = 0; i < degree; ++i)
        for (std::size_t j = degree; j-- > i;) coef[j] -= centre * coef[j + 1];
}

// Squared correlation of two samples from their centred sums; 0 without spread.
double SquaredCorrelation(const std::vector<double>& a, const std::vector<double>& b) {
    const auto n = static_cast<long double>(a.size());
    long double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= n;
    mb /= n;
    long double saa = 0, sbb = 0, sab = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
        sab += (a[i] - ma) * (b[i] - mb);
    }
    if (!(saa > 0) || !(sbb > 0)) return 0.0;
    return std::min(static_cast<double>(sab * sab / (saa * sbb)), 1.0);
}

}  // namespace

bool TCurveFit::CalcPolyFit(unsigned char Order, std::span<double> FitParams, double& RSquare) const {
    RSquare = 0;
    const int cols = Order + 1;
    if (FitParams.size() < static_cast<std::size_t>(cols) || numData_ < cols) return false;
    // The powers are taken of t = (x - centre) / halfWidth, which lies in -1..1: powers
    // of x itself far from zero are nearly parallel columns.
    double lo = data_->GetVal(1, 1), hi = lo;
    for (int i = 2; i <= numData_; ++i) {
        lo = std::min(lo, data_->GetVal(1, i));
        hi = std::max(hi, data_->GetVal(1, i));
    }
    const double centre = lo + (hi - lo) / 2;
    const double halfWidth = hi > lo ? (hi - lo) / 2 : 1.0;
    // The observations less their mean, which goes to the constant term afterwards.
    const double meanY = shifted_.MeanY();
    TMatrix regr(nullptr);
    regr.Resize(cols, numData_);
    TVector obs(nullptr);
    obs.Resize(numData_);
    for (int i = 1; i <= numData_; ++i) {
        const double t = (data_->GetVal(1, i) - centre) / halfWidth;
        double p = 1.0;
        for (int k = 1; k <= Order; ++k) regr.SetVal(k, i, p *= t);
        regr.SetVal(cols, i, 1.0);
        obs.SetVal(i, data_->GetVal(2, i) - meanY);
    }
    TVector coef(nullptr), stdErr(nullptr);
    coef.Resize(cols);
    stdErr.Resize(cols);
    if (!MultiLinReg(&regr, &obs, &coef, &stdErr)) return false;
    std::vector<double> y(static_cast<std::size_t>(numData_)), fitted(y.size());
    for (int i = 1; i <= numData_; ++i) {
        const double t = (data_->GetVal(1, i) - centre) / halfWidth;
        double f = 0;
        for (int k = Order; k >= 1; --k) f = (f + coef.GetVal(k)) * t;
        y[static_cast<std::size_t>(i - 1)] = obs.GetVal(i);
        fitted[static_cast<std::size_t>(i - 1)] = f + coef.GetVal(cols);
    }
    RSquare = SquaredCorrelation(y, fitted);
    // Back to powers of x: first of (x - centre), then shifted to the origin.
    std::vector<double> c(static_cast<std::size_t>(cols));
    c[0] = coef.GetVal(cols) + meanY;
    double scale = 1.0;
    for (int k = 1; k <= Order; ++k) c[static_cast<std::size_t>(k)] = coef.GetVal(k) / (scale *= halfWidth);
    ShiftToOrigin(c, centre);
    // Coefficients beyond the range of a double (tiny x against huge y) are no fit.
    if (!std::all_of(c.begin(), c.end(), [](double v) { return std::isfinite(v); })) {
        RSquare = 0;
        return false;
    }
    for (int k = 0; k <= Order; ++k) FitParams[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)];
    return true;
}

double TCurveFit::CalcMeanDegrees(int Column) const {
    double S = 0, C = 0;
    const int col = Column <= 1 ? 1 : 2;
    for (int i = 1; i <= numData_; ++i) {
        const double v = data_->GetVal(col, i) * std::numbers::pi / 180;
        S += std::sin(v);
        C += std::cos(v);
    }
    // Angles that cancel each other have no mean direction.
    if (std::hypot(S, C) <= 1e-12 * std::max(numData_, 1)) return 0.0;
    double m = std::atan2(S, C) * 180 / std::numbers::pi;
    if (m < 0) m += 360;
    return m;
}

void TCurveFit::BasicRankCounts() {
    concordant_ = discordant_ = tiedY_ = 0;
    if (numData_ >= 2) {
        for (int i = 1; i < numData_; ++i)
            for (int j = i + 1; j <= numData_; ++j) {
                const double dx = data_->GetVal(1, i) - data_->GetVal(1, j);
                if (dx == 0) continue;
                const double q = (data_->GetVal(2, i) - data_->GetVal(2, j)) / dx;
                if (q > 0) ++concordant_;
                else if (q < 0) ++discordant_;
                else ++tiedY_;
            }
    }
    rankCountsValid_ = true;
}

double TCurveFit::GetKendallsTau() {
    if (!rankCountsValid_) BasicRankCounts();
    if (numData_ < 2) return 0.0;
    const double n = numData_;
    return 2.0 * (concordant_ - discordant_) / (n * (n - 1));
}

double TCurveFit::GetKruskalGamma() {
    if (!rankCountsValid_) BasicRankCounts();
    const int ranked = concordant_ + discordant_;
    return ranked == 0 ? 0.0 : static_cast<double>(concordant_ - discordant_) / ranked;
}

namespace {

// Ranks 1..n of values, ties sharing the mean of their positions.
std::vector<double> Ranks(const std::vector<double>& v) {
    const std::size_t n = v.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return v[a] < v[b]; });
    std::vector<double> rank(n);
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j + 1 < n && v[order[j + 1]] == v[order[i]]) ++j;
        const double mean = (static_cast<double>(i) + static_cast<double>(j)) / 2 + 1;
        for (std::size_t k = i; k <= j; ++k) rank[order[k]] = mean;
        i = j + 1;
    }
    return rank;
}

}  // namespace

double TCurveFit::GetSpearman() const {
    if (numData_ < 3) return 0.0;
    std::vector<double> x(static_cast<std::size_t>(numData_)), y(x.size());
    for (int i = 1; i <= numData_; ++i) {
        x[static_cast<std::size_t>(i - 1)] = data_->GetVal(1, i);
        y[static_cast<std::size_t>(i - 1)] = data_->GetVal(2, i);
    }
    // Pearson's r of the ranks (their mean is (n + 1) / 2, ties or not); the shorter
    // 1 - 6 sum d^2 / (n (n^2 - 1)) holds only without ties.
    const std::vector<double> rx = Ranks(x), ry = Ranks(y);
    const double mean = (static_cast<double>(numData_) + 1) / 2;
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < rx.size(); ++i) {
        sxy += (rx[i] - mean) * (ry[i] - mean);
        sxx += (rx[i] - mean) * (rx[i] - mean);
        syy += (ry[i] - mean) * (ry[i] - mean);
    }
    // A coordinate without spread ranks nothing, as for r, tau and gamma.
    if (sxx == 0 || syy == 0) return 0.0;
    return std::clamp(sxy / std::sqrt(sxx * syy), -1.0, 1.0);
}

void TCurveFit::SortedPoints(const char* routine, std::vector<double>& x, std::vector<double>& y) const {
    if (numData_ < 2) ThrowMath2Error(routine, "not enough data points");
    std::vector<std::pair<double, double>> points;
    for (int i = 1; i <= numData_; ++i) points.emplace_back(data_->GetVal(1, i), data_->GetVal(2, i));
    std::sort(points.begin(), points.end());
    x.clear();
    y.clear();
    for (const auto& [px, py] : points) {
        if (!x.empty() && px == x.back()) ThrowMath2Error(routine, "two points have the same x");
        x.push_back(px);
        y.push_back(py);
    }
}

double TCurveFit::CubicSpline(double x) {
    if (!splineValid_ || !spline_) {
        std::vector<double> xs, ys;
        SortedPoints("CubicSpline", xs, ys);
        auto curve = zel::InterpolatingSpline(xs, ys, {natural1_, y1Dash_}, {naturalN_, yNDash_});
        if (!curve) ThrowMath2Error("CubicSpline", "the points do not determine a spline");
        spline_ = std::make_unique<zel::SplineCurve>(std::move(*curve));
        splineValid_ = true;
    }
    return spline_->Evaluate(x);
}

double TCurveFit::SmoothedSpline(double x) {
    if (!smoothedSplineValid_ || !smoothedSpline_) {
        if (!(splineSmoothing_ >= 0 && splineSmoothing_ <= 1))
            ThrowMath2Error("SmoothedSpline", "smoothing must lie in 0..1");
        std::vector<double> xs, ys;
        SortedPoints("SmoothedSpline", xs, ys);
        auto curve = zel::PenalizedSpline(xs, ys, splineSmoothing_);
        if (!curve) ThrowMath2Error("SmoothedSpline", "the points do not determine a spline");
        smoothedSpline_ = std::make_unique<zel::SplineCurve>(std::move(*curve));
        smoothedSplineValid_ = true;
    }
    return smoothedSpline_->Evaluate(x);
}
