#pragma once
// Running power sums of a set of points (x, y) taken relative to an origin, the
// first point added, so that spreads, correlations and the low-order least-squares
// fits keep their digits for data far from zero (rpm, timestamps, odometer
// readings): sums of raw squares would cancel there. The origin stays until the sums
// are cleared. Points are only added: taking a point away again would leave the
// rounding of its terms in the sums, which swamps the others where it lay far from
// them; a set that loses a point is summed afresh.
//
// The sums are kept in extended precision; the central moments below are formed from
// them with the mean of the shifted values, which lies within the spread of the data.
namespace zel {

// Sums over the points of (x - x0)^i (y - y0)^j and of the shifted difference
// w = (x - y) - (x0 - y0), and the central moments formed from them.
class ShiftedSums {
public:
    void Clear();
    void Add(double x, double y);

    long double Count() const { return n_; }
    double MeanX() const;
    double MeanY() const;
    double MeanDiff() const;

    struct Central {
        long double xx = 0, yy = 0, xy = 0, ww = 0;   // second moments about the means
        long double xxx = 0, xxxx = 0, xxy = 0;       // for the parabola
        long double sumSqX = 0, sumSqY = 0;           // raw shifted squares (for rank tests)
        double meanX = 0, meanY = 0;                  // in the caller's units
    };
    Central Moments() const;

    // Raw shifted sums for fits that are invariant under a shift (the circle).
    long double U() const { return u_; }
    long double V() const { return v_; }
    long double UU() const { return uu_; }
    long double VV() const { return vv_; }
    long double UV() const { return uv_; }
    long double UUV() const { return uuv_; }
    long double UVV() const { return uvv_; }
    long double UUU() const { return uuu_; }
    long double VVV() const { return vvv_; }
    double OriginX() const { return x0_; }
    double OriginY() const { return y0_; }

private:
    bool hasOrigin_ = false;
    double x0_ = 0, y0_ = 0;
    long double n_ = 0;
    long double u_ = 0, v_ = 0, w_ = 0, uu_ = 0, vv_ = 0, ww_ = 0, uv_ = 0;
    long double uuu_ = 0, uuuu_ = 0, uuv_ = 0, uvv_ = 0, vvv_ = 0;
};

}  // namespace zel
