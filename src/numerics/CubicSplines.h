#pragma once
// Cubic splines through or near a set of points (x strictly increasing): the
// interpolating spline with a natural end (second derivative 0) or a given slope at
// either end, and the penalised (smoothing) spline that minimises
//     p * sum (y_i - f(x_i))^2 + (1 - p) * integral f''(x)^2 dx
// for a smoothing weight p in 0..1: p = 1 interpolates, p = 0 gives the least-squares
// straight line. Outside the knots a spline goes on with its end pieces.
#include <optional>
#include <vector>

class TVector;

namespace zel {

// A cubic spline by its knots, its values and its second derivatives there.
struct SplineCurve {
    std::vector<double> x, f, g;
    double Evaluate(double t) const;
};

struct SplineEnd {
    bool natural = true;  // else the slope below
    double slope = 0;
};

// Empty for fewer than two knots or knots not strictly increasing.
std::optional<SplineCurve> InterpolatingSpline(const std::vector<double>& x, const std::vector<double>& y,
                                               SplineEnd first, SplineEnd last);
// Empty besides for a y that is not a finite number, a weight outside 0..1, or values
// that overflow on the way.
std::optional<SplineCurve> PenalizedSpline(const std::vector<double>& x, const std::vector<double>& y, double p);

}  // namespace zel

// The penalised spline of the points (X, Y) with smoothing weight p: Fitted receives
// its values at the knots and SecondDerivs its second derivatives there (both resized
// to the point count). False, and nothing written, for a missing vector, vectors of
// other lengths, fewer than two points, x not strictly increasing, a coordinate that is
// not a finite number, p outside 0..1 or values that overflow on the way.
bool PenalizedCubicSpline(const TVector* X, const TVector* Y, double p, TVector* Fitted, TVector* SecondDerivs);
