#pragma once
// The result graph's geometry: the divisions and scale labels of its axes, the
// mapping of values to the pixels of the 800 x 550 plotting area, the uniform cubic
// B-spline the curves are drawn with, and the per-column value tables of the cursor
// read-out. Pure arithmetic; the drawing (evaluation/ResultGraph.h) puts it on the
// canvases.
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

// A pixel coordinate truncated as TruncToInt does, with the common case (a value
// within the int range) done in line.
inline int PixelTruncation(double v) {
    return v >= -2147483648.0 && v < 2147483648.0 ? static_cast<int>(v) : TruncToInt(v);
}

struct PlotMapping {
    double xMin = 0, xScale = 1, yMin = 0, yScale = 1;
    int Column(double x) const { return PixelTruncation((x - xMin) * xScale); }
    int Row(double y) const { return PixelTruncation(549.0 - (y - yMin) * yScale); }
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
