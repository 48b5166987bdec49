/*
 * Add measures each point from the first one and accumulates powers and products of the offsets u
 * and v. The means add the origin back, while Moments recentres the sums without visiting the
 * points again.
 */
#include "numerics/ShiftedSums.h"

namespace zel {

void ShiftedSums::Clear() { *this = ShiftedSums(); }

void ShiftedSums::Add(double x, double y) {
    if (!hasOrigin_) {
        hasOrigin_ = true;
        x0_ = x;
        y0_ = y;
    }
    const long double u = static_cast<long double>(x) - x0_;
    const long double v = static_cast<long double>(y) - y0_;
    const long double w = u - v;
    n_ += 1;
    u_ += u;
    v_ += v;
    w_ += w;
    uu_ += u * u;
    vv_ += v * v;
    ww_ += w * w;
    uv_ += u * v;
    uuu_ += u * u * u;
    uuuu_ += u * u * u * u;
    uuv_ += u * u * v;
    uvv_ += u * v * v;
    vvv_ += v * v * v;
}

double ShiftedSums::MeanX() const { return n_ > 0 ? static_cast<double>(x0_ + u_ / n_) : 0.0; }
double ShiftedSums::MeanY() const { return n_ > 0 ? static_cast<double>(y0_ + v_ / n_) : 0.0; }
double ShiftedSums::MeanDiff() const {
    return n_ > 0 ? static_cast<double>((static_cast<long double>(x0_) - y0_) + w_ / n_) : 0.0;
}

ShiftedSums::Central ShiftedSums::Moments() const {
    Central c;
    // With no points the moments stay 0 and nothing is divided by n_.
    if (n_ <= 0) return c;
    const long double mu = u_ / n_, mv = v_ / n_, mw = w_ / n_;
    // Sums of squared deviations, not divided by the count: x = 10, 12, 14 gives uu_ = 20, u_ = 6
    // and mu = 2, so xx = 20 - 12 = 8.
    c.xx = uu_ - mu * u_;
    c.yy = vv_ - mv * v_;
    c.ww = ww_ - mw * w_;
    c.xy = uv_ - mu * v_;
    c.xxx = uuu_ - 3 * mu * uu_ + 2 * n_ * mu * mu * mu;
    c.xxxx = uuuu_ - 4 * mu * uuu_ + 6 * mu * mu * uu_ - 3 * n_ * mu * mu * mu * mu;
    c.xxy = uuv_ - mv * uu_ - 2 * mu * uv_ + 2 * n_ * mu * mu * mv;
    c.sumSqX = uu_;
    c.sumSqY = vv_;
    c.meanX = MeanX();
    c.meanY = MeanY();
    return c;
}

}  // namespace zel
