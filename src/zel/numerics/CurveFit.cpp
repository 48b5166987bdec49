/*
 * Collects x/y points, fits lines, parabolas, circles and polynomials to them, and measures their
 * spread, correlation and rank order. EnterStatValue stores a point and adds its terms to running
 * sums, and RemoveStatValue takes the same terms away, so the line, parabola and circle fits work
 * from the sums without reading the points again. Polynomial fits, the mean angle and the rank
 * measures read the stored points instead. Adding or removing a point drops the cached results,
 * and the rank counts are rebuilt when next asked for.
 */
#include "zel/numerics/CurveFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "zel/numerics/Vector.h"

namespace {

constexpr double kZero = 1e-30;         // a magnitude up to this counts as zero
constexpr double uc_MaxReal = 1.7e38;   // stands in for the reciprocal of zero
constexpr int kGrowth = 1000;           // rows added to the data matrix at a time

[[noreturn]] void Fail(const char* routine, const char* text) {
    throw EZelMath2Error(zel::RoutineMessage(routine, text));
}

}  // namespace

TCurveFit::TCurveFit(TComponent* AOwner) : TComponent(AOwner), data_(std::make_unique<TMatrix>(nullptr)) {
    // Column 1 holds x and column 2 holds y, one row per point counted from 1. The matrix usually
    // has spare rows; numData_ tells how many are in use.
    data_->Resize(2, kGrowth);
    Init();
}

TCurveFit::~TCurveFit() = default;

void TCurveFit::ResetSums() {
    std::fill(std::begin(sums_), std::end(sums_), 0.0);
    // The extremes start reversed so that the first point replaces all four. With no points
    // GetMinMax returns these start values.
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

// Adds (sign +1) or takes away (sign -1) the terms of one point, under the same
// tests and substitutes either way; only an addition notes the data errors.
void TCurveFit::Accumulate(double x, double y, double sign, bool noteErrors) {
    auto note = [&](TCurveFitError e) {
        // Each kind of data error has its own bit, so several can be noted together and stay set
        // as more points come in.
        if (noteErrors) dataErrors_ |= static_cast<std::uint8_t>(1u << e);
    };
    auto add = [&](Sum s, double v) { sums_[s] += sign * v; };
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
    const bool xZero = std::fabs(x) <= kZero;
    // Stands in for 1/0 so that the sums remain finite: even M * M is only about 2.9e76, well
    // inside a double.
    const double M = uc_MaxReal;
    if (std::fabs(y) > kZero) {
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
    // Logarithms exist only for positive values, so the logarithmic sums leave out other points
    // and may hold fewer terms than numData_. The error bits record that this happened.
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
    Accumulate(x, y, 1.0, true);
}

void TCurveFit::EnterStatValue(double x, double y) {
    // Tested before anything changes, so a rejected point leaves the sums and the stored data as
    // they were. An infinity once added could not be subtracted again, since infinity minus
    // infinity is NaN.
    if (!std::isfinite(x) || !std::isfinite(y)) Fail("EnterStatValue", "coordinate is not a finite number");
    // Growing by a block of rows avoids a resize for each point. The earlier points must survive
    // the resize, as they are not written again.
    if (data_->NrOfRows() < numData_ + 1) data_->Resize(2, data_->NrOfRows() + kGrowth);
    AdjustSums(x, y);
    ++numData_;
    data_->SetVal(1, numData_, x);
    data_->SetVal(2, numData_, y);
    InvalidateCaches();
}

// Indexes run from 1 to numData_; any other leaves the points and sums alone. Later points move
// down by one index, so their order is kept but indexes held by a caller shift.
void TCurveFit::RemoveStatValue(int i) {
    if (i >= 1 && i <= numData_) {
        // The point has to be read here, before the loop overwrites its row. Data errors it once
        // caused stay noted.
        Accumulate(data_->GetVal(1, i), data_->GetVal(2, i), -1.0, false);
        for (int r = i; r < numData_; ++r) {
            data_->SetVal(1, r, data_->GetVal(1, r + 1));
            data_->SetVal(2, r, data_->GetVal(2, r + 1));
        }
        data_->SetVal(1, numData_, 0.0);
        data_->SetVal(2, numData_, 0.0);
        --numData_;
        // With no point left the sums are exactly 0 again (no rounding residue).
        if (numData_ == 0) std::fill(std::begin(sums_), std::end(sums_), 0.0);
    }
    InvalidateCaches();
}

// An index outside 1..numData_ reads as 0 rather than failing, so a caller cannot tell it from a
// stored 0.
double TCurveFit::GetDataX(int i) const { return i >= 1 && i <= numData_ ? data_->GetVal(1, i) : 0.0; }
double TCurveFit::GetDataY(int i) const { return i >= 1 && i <= numData_ ? data_->GetVal(2, i) : 0.0; }

void TCurveFit::GetMinMax(double& MinX, double& MaxX, double& MinY, double& MaxY) const {
    MinX = minX_;
    MaxX = maxX_;
    MinY = minY_;
    MaxY = maxY_;
}

// The end conditions affect only the plain spline, and the smoothing value only the smoothed one,
// so each setter drops just the cache it touches.
void TCurveFit::SetNatural1(bool v) { natural1_ = v; splineValid_ = false; }
void TCurveFit::SetNaturalN(bool v) { naturalN_ = v; splineValid_ = false; }
void TCurveFit::SetY1Dash(double v) { y1Dash_ = v; splineValid_ = false; }
void TCurveFit::SetYNDash(double v) { yNDash_ = v; splineValid_ = false; }
void TCurveFit::SetSplineSmoothing(double v) { splineSmoothing_ = v; smoothedSplineValid_ = false; }

double TCurveFit::GetMeanX() const { return numData_ > 0 ? sums_[sX] / numData_ : 0.0; }
double TCurveFit::GetMeanY() const { return numData_ > 0 ? sums_[sY] / numData_ : 0.0; }
double TCurveFit::GetMeanDiff() const { return numData_ > 0 ? sums_[sDiff] / numData_ : 0.0; }

double TCurveFit::StdDev(double s, double s2) const {
    if (numData_ < 2) return 0.0;
    const double n = numData_;
    // Sample deviation from the sums, with n - 1 as divisor: for 1, 2, 3 the sums are 6 and 14,
    // giving (14 - 36 / 3) / 2 = 1. The absolute value keeps a tiny negative rounding result out
    // of the square root.
    return std::sqrt(std::fabs((s2 - s * s / n) / (n - 1)));
}

double TCurveFit::GetStdDevX() const { return StdDev(sums_[sX], sums_[sX2]); }
double TCurveFit::GetStdDevY() const { return StdDev(sums_[sY], sums_[sY2]); }
double TCurveFit::GetStdDevDiff() const { return StdDev(sums_[sDiff], sums_[sDiff2]); }

double TCurveFit::GetRxy() const {
    if (numData_ < 2) return 0.0;
    const double n = numData_;
    const double sxx = sums_[sX2] - sums_[sX] * sums_[sX] / n;
    const double syy = sums_[sY2] - sums_[sY] * sums_[sY] / n;
    // A spread lost in rounding (a constant coordinate) gives no correlation.
    if (!(sxx > 1e-14 * sums_[sX2]) || !(syy > 1e-14 * sums_[sY2])) return 0.0;
    const double r = (sums_[sXY] - sums_[sX] * sums_[sY] / n) / std::sqrt(sxx * syy);
    // Rounding can push a perfect correlation slightly past 1 in magnitude.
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
    // The results are zeroed first, so they hold 0 if the fit fails with an exception.
    k = d = RSquare = 0;
    if (numData_ < 2) Fail("CalcLinFit", "not enough data points");
    const double n = numData_;
    const double D = n * sums_[sX2] - sums_[sX] * sums_[sX];
    // D is 0 when all x are equal, but rounding may leave a residue, so it is compared with the
    // size of its own terms. The negated form also rejects NaN and the case where every x is 0.
    if (!(D > 1e-14 * n * sums_[sX2])) Fail("CalcLinFit", "all x values are equal");
    // For (0,1), (1,3), (2,5) the sums are 3 for x, 5 for its square, 9 for y and 13 for xy, so D
    // = 15 - 9 = 6, k = (39 - 27) / 6 = 2 and d = (45 - 39) / 6 = 1.
    k = (n * sums_[sXY] - sums_[sX] * sums_[sY]) / D;
    d = (sums_[sX2] * sums_[sY] - sums_[sX] * sums_[sXY]) / D;
    const double syy = sums_[sY2] - sums_[sY] * sums_[sY] / n;
    // With all y equal there is no variation to explain, and the horizontal line counts as a
    // perfect fit.
    RSquare = syy == 0 ? 1.0 : (d * sums_[sY] + k * sums_[sXY] - sums_[sY] * sums_[sY] / n) / syy;
}

void TCurveFit::CalcParabolFit(double& a0, double& a1, double& a2, double& RSquare) const {
    a0 = a1 = a2 = RSquare = 0;
    if (numData_ < 3) Fail("CalcParabolFit", "not enough data points");
    const double n = numData_;
    const double P = n * sums_[sX2] - sums_[sX] * sums_[sX];
    const double Q = n * sums_[sX2Y] - sums_[sX2] * sums_[sY];
    const double R = n * sums_[sX3] - sums_[sX] * sums_[sX2];
    const double T = n * sums_[sXY] - sums_[sX] * sums_[sY];
    const double U = n * sums_[sX4] - sums_[sX2] * sums_[sX2];
    // What remains of the normal equations once a0 and a1 are eliminated. A zero here drops the
    // quadratic term, leaving a1 and a0 as the straight-line fit; if P is zero too, only the mean
    // of y is left.
    const double den = P * U - R * R;
    a2 = den == 0 ? 0.0 : (P * Q - R * T) / den;
    a1 = P == 0 ? 0.0 : (T - R * a2) / P;
    a0 = (sums_[sY] - a1 * sums_[sX] - a2 * sums_[sX2]) / n;
    const double syy = sums_[sY2] - sums_[sY] * sums_[sY] / n;
    RSquare = syy == 0 ? 1.0
                       : (a0 * sums_[sY] + a1 * sums_[sXY] + a2 * sums_[sX2Y] - sums_[sY] * sums_[sY] / n) / syy;
}

void TCurveFit::CalcCircleFit(double& Radius, double& CenterX, double& CenterY) const {
    Radius = CenterX = CenterY = 0;
    if (numData_ < 3) Fail("CalcCircleFit", "not enough data points");
    const double n = numData_;
    const double sx = sums_[sX], sy = sums_[sY], sxx = sums_[sX2], syy = sums_[sY2];
    const double a = n * sums_[sXY] - sx * sy;
    const double b = (sxx + syy) * sy - n * (sums_[sX2Y] + sums_[sY3]);
    const double c = sy * sy - n * syy;
    const double d = (sxx + syy) * sx - n * (sums_[sXY2] + sums_[sX3]);
    const double e = sx * sx - n * sxx;
    const double g = c * e - a * a;
    // Collinear points (or a single point repeated) make g vanish up to rounding.
    if (!(std::fabs(g) > 1e-12 * std::fabs(c * e) + 1e-300))
        Fail("CalcCircleFit", "points are collinear");
    // The centre solves two linear equations with g as determinant. For (0,0), (2,0), (0,2): a =
    // -4, b = c = d = e = -8 and g = 64 - 16 = 48, so both coordinates are 96 / 2 / 48 = 1.
    const double cx = (a * b + c * d) / 2 / g;
    const double cy = (a * d + b * e) / 2 / g;
    CenterX = cx;
    CenterY = cy;
    // The radius is the root of the mean squared distance from the points to the centre, worked
    // out from the sums; the same three points give the root of 2.
    Radius = std::sqrt(std::fabs((n * (cx * cx + cy * cy) + sxx + syy - 2 * (cx * sx + cy * sy)) / n));
}

bool TCurveFit::CalcPolyFit(unsigned char Order, std::span<double> FitParams, double& RSquare) const {
    RSquare = 0;
    const int cols = Order + 1;
    // An order needs one more parameter and at least as many points. On any false return FitParams
    // is untouched and RSquare is 0.
    if (FitParams.size() < static_cast<std::size_t>(cols) || numData_ < cols) return false;
    TMatrix regr(nullptr);
    regr.Resize(cols, numData_);
    TVector obs(nullptr);
    obs.Resize(numData_);
    for (int i = 1; i <= numData_; ++i) {
        const double x = data_->GetVal(1, i);
        double p = 1.0;
        // Column k holds x to the power k, built up by repeated multiplication, and the constant
        // term has the last column. The coefficients come back in that order.
        for (int k = 1; k <= Order; ++k) regr.SetVal(k, i, p *= x);
        regr.SetVal(cols, i, 1.0);
        obs.SetVal(i, data_->GetVal(2, i));
    }
    TVector coef(nullptr), stdErr(nullptr);
    coef.Resize(cols);
    stdErr.Resize(cols);
    if (!MultiLinReg(&regr, &obs, &coef, &stdErr)) return false;
    double sy = 0, sy2 = 0, sf = 0, sf2 = 0, syf = 0;
    for (int i = 1; i <= numData_; ++i) {
        const double x = data_->GetVal(1, i), y = data_->GetVal(2, i);
        double f = coef.GetVal(cols), p = 1.0;
        for (int k = 1; k <= Order; ++k) f += coef.GetVal(k) * (p *= x);
        sy += y;
        sy2 += y * y;
        sf += f;
        sf2 += f * f;
        syf += y * f;
    }
    const double n = numData_;
    const double vy = sy2 - sy * sy / n, vf = sf2 - sf * sf / n;
    if (vy > 0 && vf > 0) {
        // RSquare is the squared correlation of the measured and fitted values. It stays 0 when
        // either has no spread, as with order 0.
        const double r = (syf - sy * sf / n) / std::sqrt(vy * vf);
        RSquare = std::min(r * r, 1.0);
    }
    // The constant moves from last place to first, so that FitParams[k] belongs to the power k.
    FitParams[0] = coef.GetVal(cols);
    for (int k = 1; k <= Order; ++k) FitParams[static_cast<std::size_t>(k)] = coef.GetVal(k);
    return true;
}

double TCurveFit::CalcMeanDegrees(int Column) const {
    double S = 0, C = 0;
    const int col = Column <= 1 ? 1 : 2;
    for (int i = 1; i <= numData_; ++i) {
        const double v = data_->GetVal(col, i) * std::numbers::pi / 180;
        // Angles are averaged as unit vectors because a plain mean fails across 0: 350 and 20
        // degrees give 5 this way, not 185.
        S += std::sin(v);
        C += std::cos(v);
    }
    // Angles that cancel each other have no mean direction.
    if (std::hypot(S, C) <= 1e-12 * std::max(numData_, 1)) return 0.0;
    double m = std::atan2(S, C) * 180 / std::numbers::pi;
    // The arctangent lies in -180..180; negative results are moved up by a full turn.
    if (m < 0) m += 360;
    return m;
}

// Compares each pair of points once, so the time grows with the square of their number; the result
// is cached for both rank measures.
void TCurveFit::BasicRankCounts() {
    concordant_ = discordant_ = tiedY_ = 0;
    if (numData_ >= 2) {
        for (int i = 1; i < numData_; ++i)
            for (int j = i + 1; j <= numData_; ++j) {
                const double dx = data_->GetVal(1, i) - data_->GetVal(1, j);
                // Pairs with equal x have no order to compare and enter none of the three counts.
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
    // Divides by all n(n - 1) / 2 pairs, tied ones included, so ties pull the result toward 0.
    return 2.0 * (concordant_ - discordant_) / (n * (n - 1));
}

double TCurveFit::GetKruskalGamma() {
    if (!rankCountsValid_) BasicRankCounts();
    const int ranked = concordant_ + discordant_;
    // Ties are left out of the divisor. Three points with two concordant pairs and one tied in y
    // give 2 / 2 = 1 here, while Kendall's tau gives 2 / 3.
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
        // Finds the end j of the run of equal values starting at i. For 10, 20, 20, 30 the middle
        // run covers positions 1 and 2, so both get (1 + 2) / 2 + 1 = 2.5.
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
    const std::vector<double> rx = Ranks(x), ry = Ranks(y);
    double d2 = 0;
    for (std::size_t i = 0; i < rx.size(); ++i) d2 += (rx[i] - ry[i]) * (rx[i] - ry[i]);
    const double n = numData_;
    // Equal rankings give d2 = 0 and a result of 1. Three points in reversed order give d2 = 4 + 0
    // + 4 = 8 and 1 - 48 / 24 = -1. Fewer than three points return 0 above.
    return 1 - 6 * d2 / (n * (n * n - 1));
}
