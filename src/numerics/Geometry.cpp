/*
 * Works on plain coordinates: spherical distances from degrees, signed areas from the trapezoids
 * under a polygon's edges, and hulls. The hull takes two passes over the points. Corners finds the
 * strict corners by turning direction, then Convex2DHull keeps each input point that OnSegment
 * puts on an edge between them and sorts those by angle. No state is kept between calls.
 */
#include "numerics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/ScalarFunctions.h"

double SphereGreatCircleDist(double Radius, double Lat1, double Long1, double Lat2, double Long2) {
    const double k = std::numbers::pi / 180;
    const double c = std::cos(Lat1 * k) * std::cos(Lat2 * k) * std::cos((Long1 - Long2) * k) +
                     std::sin(Lat1 * k) * std::sin(Lat2 * k);
    // Rounding can carry c just past 1 for equal points, where acos would give NaN.
    return Radius * std::acos(std::clamp(c, -1.0, 1.0));
}

double PolygonArea(const std::vector<TPointDouble>& Poly) {
    if (Poly.empty()) return 0.0;
    const TPointDouble& first = Poly.front();
    const TPointDouble& last = Poly.back();
    // The closing edge from last to first. For the square (0,0), (1,0), (1,1), (0,1) it adds 0 and
    // the top edge adds (1 - 0) * (1 + 1) = 2, so the area is 1.
    double a = (last.x - first.x) * (last.y + first.y);
    for (std::size_t i = 0; i + 1 < Poly.size(); ++i)
        a += (Poly[i].x - Poly[i + 1].x) * (Poly[i].y + Poly[i + 1].y);
    return a / 2;
}

namespace {

double Cross(const TPointDouble& o, const TPointDouble& a, const TPointDouble& b) {
    // Positive when o, a, b turn left, 0 when they lie in line.
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Corners of the hull (monotone chain, collinear points dropped), counter-clockwise.
std::vector<TPointDouble> Corners(std::vector<TPointDouble> p) {
    std::sort(p.begin(), p.end(), [](const auto& a, const auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<TPointDouble> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The way back starts at the last point but one and needs a non-empty p. The limit t keeps it
    // from removing corners of the lower chain.
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The way back ends on the first point again, so that repeat is dropped.
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

// Whether p lies on the segment a-b, within the rounding of the coordinates.
bool OnSegment(const TPointDouble& a, const TPointDouble& b, const TPointDouble& p, double tol) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // Identical input points leave two equal corners, which would otherwise divide by zero below.
    if (len == 0) return std::hypot(p.x - a.x, p.y - a.y) <= tol;
    // Cross divided by len is the distance from the line.
    if (std::fabs(Cross(a, b, p)) > tol * len) return false;
    const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / (len * len);
    return t >= -tol / len && t <= 1 + tol / len;
}

}  // namespace

void Convex2DHull(const std::vector<TPointDouble>& Points, std::vector<TPointDouble>& Hull) {
    if (Points.size() < 4) {
        Hull = Points;
        return;
    }
    double cx = 0, cy = 0, scale = 0;
    for (const auto& p : Points) {
        cx += p.x;
        cy += p.y;
        scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
    }
    cx /= static_cast<double>(Points.size());
    cy /= static_cast<double>(Points.size());
    const double tol = 1e-12 * std::max(scale, 1e-300);
    const auto corners = Corners(Points);
    auto onBoundary = [&](const TPointDouble& p) {
        if (corners.size() == 1) return std::hypot(p.x - corners[0].x, p.y - corners[0].y) <= tol;
        for (std::size_t i = 0; i < corners.size(); ++i)
            if (OnSegment(corners[i], corners[(i + 1) % corners.size()], p, tol)) return true;
        return false;
    };
    // Angle round the centroid measured from the downward direction, counter-clockwise.
    auto key = [&](const TPointDouble& p) {
        double a = AngleToXAxis(p.x - cx, p.y - cy) + std::numbers::pi / 2;
        // Exactly 2 pi is not wrapped, so it sorts last and not at 0.
        if (a > 2 * std::numbers::pi) a -= 2 * std::numbers::pi;
        return a;
    };
    std::vector<std::pair<double, TPointDouble>> kept;
    for (const auto& p : Points)
        if (onBoundary(p)) kept.emplace_back(key(p), p);
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Hull.clear();
    for (const auto& k : kept) Hull.push_back(k.second);
}
