#pragma once
// The result graph's geometry: the divisions and scale labels of its axes, the
// mapping of values to the pixels of the 800 x 550 plotting area, the uniform cubic
// B-spline the curves are drawn with, and the per-column value tables of the cursor
// read-out. Pure arithmetic; the drawing (evaluation/ResultGraph.h) puts it on the
// canvases.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/Numbers.h"

namespace evaluation {

inline constexpr int kPlotWidth = 800;
inline constexpr int kPlotHeight = 550;
inline constexpr int kTableColumns = 910;

struct AxisDivisions {
    int count = 1;          // number of divisions, at least 1
    int labelStep = 0;      // value between labels
    double pixelStep = 0;   // pixels between grid lines
};

// Divisions of the power axis (550 pixels) for a range min..max.
AxisDivisions PowerDivisions(int min, int max);
// Divisions of the rpm and speed axes (800 pixels).
AxisDivisions RpmDivisions(int min, int max);
AxisDivisions SpeedDivisions(int min, int max);

// Pixels per unit of a span of `pixels`: a zero span counts as one unit.
double ScaleOf(int pixels, int min, int max);

struct PlotMapping {
    double xMin = 0, xScale = 1, yMin = 0, yScale = 1;
    int Column(double x) const { return TruncToInt((x - xMin) * xScale); }
    int Row(double y) const { return TruncToInt(549.0 - (y - yMin) * yScale); }
};
PlotMapping MappingOf(int xMin, int xMax, int yMin, int yMax);

struct PixelPoint {
    std::int32_t x;
    std::int32_t y;
    bool operator==(const PixelPoint&) const = default;
};

// The spline through `controls`: `segments` segments of six points each, control
// points past the last one given repeat the last one. The first point is P[0] itself
// (where the pen moves to); every other point is the end of a line. A row below 546
// becomes 550, under the plotting area. No controls or no segments give no points.
std::vector<PixelPoint> SplinePath(std::span<const PixelPoint> controls, int segments);
// The same spline without the rule for low rows (t steps of 0.2, truncated points).
std::vector<PixelPoint> SplineCurve(std::span<const PixelPoint> controls, int segments);
// Both into `path` (replacing what it held): a path kept from one drawing to the next
// keeps its block, and a graph redrawn over and over allocates nothing for its curves.
void SplinePathInto(std::span<const PixelPoint> controls, int segments, std::vector<PixelPoint>& path);
void SplineCurveInto(std::span<const PixelPoint> controls, int segments, std::vector<PixelPoint>& path);

// The cubic B-spline's four weights at the six steps t = 0, 0.2, ..., 1 of a segment
// (t summed up step by step, as the points have always been placed), each as a pair
// for x and y computed side by side.
struct SplineWeights {
    using Pair = double __attribute__((vector_size(16)));
    Pair pairs[6][4];
    int steps = 0;
};
const SplineWeights& SplineStepWeights();

// The spline through control points of int x and y (any type with x and y), walked a
// segment at a time: each segment is drawn from four control points, the ones past
// the last given repeating it.
template <class Point>
class SplineSegments {
public:
    explicit SplineSegments(std::span<const Point> controls) : controls_(controls) {
        for (int k = 0; k < 4; ++k) Load(static_cast<std::size_t>(k), k);
    }
    // Where the spline starts: the first control point (not empty).
    PixelPoint Start() const { return {controls_[0].x, controls_[0].y}; }
    // On to the next segment; a walk begins at the first.
    void Advance() {
        for (int k = 0; k < 3; ++k) q_[k] = q_[k + 1], near_[k] = near_[k + 1], rows_[k] = rows_[k + 1];
        Load(++segment_ + 3, 3);
    }
    // The smallest row of the segment's control points: the segment's points are
    // weighted means of them, none above it (a row that equals it may truncate to
    // the row above).
    int TopRow() const { return std::min({rows_[0], rows_[1], rows_[2], rows_[3]}); }
    int Steps() const { return weights_.steps; }
    // The segment's point at a step (0 ... Steps() - 1; the last is where it ends).
    PixelPoint At(int step) const {
        using IntPair = std::int32_t __attribute__((vector_size(8)));
        const SplineWeights::Pair* b = weights_.pairs[step];
        const SplineWeights::Pair mean = b[0] * q_[0] + b[1] * q_[1] + b[2] * q_[2] + b[3] * q_[3];
        if (near_[0] && near_[1] && near_[2] && near_[3]) {
            // A weighted mean of four points near the plot converts as it is.
            const IntPair pixel = __builtin_convertvector(mean, IntPair);
            return {pixel[0], pixel[1]};
        }
        return {TruncToInt(mean[0]), TruncToInt(mean[1])};
    }

private:
    void Load(std::size_t k, int into) {
        const Point& p = controls_[std::min(k, controls_.size() - 1)];
        const int x = p.x, y = p.y;
        constexpr int kNear = 1 << 30;  // a billion pixels: far from overflowing an int
        q_[into] = SplineWeights::Pair{static_cast<double>(x), static_cast<double>(y)};
        near_[into] = x > -kNear && x < kNear && y > -kNear && y < kNear;
        rows_[into] = y;
    }

    std::span<const Point> controls_;
    const SplineWeights& weights_ = SplineStepWeights();
    std::size_t segment_ = 0;
    SplineWeights::Pair q_[4];
    bool near_[4];
    int rows_[4];
};

// Each point of SplineCurve's path handed to `visit` in turn, without a path to hold
// them: `controls` are any points of int x and y.
template <class Point, class Visit>
void ForEachSplinePoint(std::span<const Point> controls, int segments, Visit&& visit) {
    if (controls.empty() || segments <= 0) return;
    SplineSegments<Point> walk(controls);
    visit(walk.Start());
    for (int i = 0; i < segments; ++i) {
        if (i > 0) walk.Advance();
        for (int step = i == 0 ? 1 : 0; step < walk.Steps(); ++step) visit(walk.At(step));
    }
}

// The samples of a run's power or torque curve that the graphs draw, from `first`
// up to `end` (not included). `end` is the number of points the run's evaluation
// computed (held to 0..1599): after them the curve holds 0.0, which drawn would run
// back along the axis. `first` is the first sample before min(end, 1598) at or above
// the axis bottom `yMin`, one earlier when there is one; -1 when there is none.
struct ShownSamples {
    int first = -1;
    int end = 0;
};
ShownSamples ShownSamplesOf(std::span<const double> curve, double yMin, int computedPoints);

// The value plotted at each column 0..799 of one curve: for the samples whose column
// lies on the area, the largest positive value per column; then each column without a
// sample takes the mean of the nearest measured columns r (1..6, outer) to its right
// and l (1..6, inner) to its left. `values` and `flags` hold 910 entries; 0..809 are
// cleared.
void FillColumnTable(std::span<const std::int32_t> columns, std::span<const double> curve, int from, int to,
                     std::span<double> values, std::span<std::uint32_t> flags);

// Labels of an axis: the first `count` multiples of the step from min, as text.
std::vector<std::string> AxisLabels(int min, int step, int count, int divisor = 1);

}  // namespace evaluation
