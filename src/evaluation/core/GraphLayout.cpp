/*
 * Works out the graph's numbers in three independent groups. The division functions choose a count
 * for the axis range and leave label and pixel steps to Divide. The spline functions all end in
 * SplineCurveInto, which fills a path the caller owns using weights computed once and shared. The
 * last group prepares a curve's samples, as the stretch worth drawing and as one value per pixel
 * column. Degenerate input such as a zero span or no control points gets a defined result instead
 * of a division by zero or an invalid read.
 */
#include "evaluation/core/GraphLayout.h"

#include <algorithm>

#include "platform/runtime/Numbers.h"

namespace evaluation {
namespace {

// Ranges are taken in 64 bits: the axis edits take any whole number, and the span of
// two far ends does not fit an int.
AxisDivisions Divide(long long range, long long count, int pixels) {
    AxisDivisions d;
    // At least one division keeps both quotients below defined, also for a range of zero or less.
    d.count = HeldToInt(std::max(count, 1LL));
    // Rounded down, while pixelStep is exact: a power range of 51 gives 5 divisions labelled every
    // 10 and drawn 110 pixels apart.
    d.labelStep = HeldToInt(range / d.count);
    d.pixelStep = static_cast<double>(pixels) / d.count;
    return d;
}

}  // namespace

AxisDivisions PowerDivisions(int min, int max) {
    const long long r = WideSpan(min, max);
    long long n;
    // The branches keep the count readable as the range shrinks: 300 gives 10 divisions of 30, 200
    // gives 8 of 25, and 40 gives 8 of 5.
    if (r >= 300) n = r / 30;
    else if (r >= 175) n = r / 25;
    else if (r >= 150) n = r / 15;
    else if (r >= 51) n = r / 10;
    else if (r >= 30) n = r / 5;
    else if (r >= 20) n = r / 2;
    else n = r;
    return Divide(r, n, kPlotHeight);
}

AxisDivisions RpmDivisions(int min, int max) {
    const long long r = WideSpan(min, max);
    long long n = r / 1000;
    // Each finer step is tried only when the one before gives too few divisions: 8000 stays at 8
    // of 1000, 7000 becomes 14 of 500, and 2500 passes 2 and 5 to reach 10 of 250.
    if (n < 8) n = r / 500;
    if (n < 6) n = r / 250;
    return Divide(r, n, kPlotWidth);
}

AxisDivisions SpeedDivisions(int min, int max) {
    const long long r = WideSpan(min, max);
    const long long n = r >= 250 ? r / 25 : r >= 200 ? r / 20 : r / 10;
    return Divide(r, n, kPlotWidth);
}

double ScaleOf(int pixels, int min, int max) {
    // Subtracted as doubles, because the difference of two far ends can overflow an int.
    const double span = static_cast<double>(max) - static_cast<double>(min);
    return pixels / (span == 0.0 ? 1.0 : span);
}

PlotMapping MappingOf(int xMin, int xMax, int yMin, int yMax) {
    return PlotMapping{static_cast<double>(xMin), ScaleOf(kPlotWidth, xMin, xMax), static_cast<double>(yMin),
                       ScaleOf(kPlotHeight, yMin, yMax)};
}

const SplineWeights& SplineStepWeights() {
    static const SplineWeights weights = [] {
        SplineWeights w;
        // The summed t reaches exactly 1.0 on the sixth pass, which fills pairs[6]; a smaller step
        // would write past it. At t = 0 the weights are 1/6, 2/3, 1/6, 0.
        for (double t = 0.0; t <= 1.0; t += 0.2, ++w.steps) {
            const double t2 = t * t, t3 = t2 * t;
            const double b[4] = {(1 - t) * (1 - t) * (1 - t) / 6, t3 / 2 - t2 + 2.0 / 3.0,
                                 (-t3 + t2 + t) / 2 + 1.0 / 6.0, t3 / 6};
            for (int k = 0; k < 4; ++k) w.pairs[w.steps][k] = SplineWeights::Pair{b[k], b[k]};
        }
        return w;
    }();
    return weights;
}

void SplineCurveInto(std::span<const PixelPoint> controls, int segments, std::vector<PixelPoint>& path) {
    if (controls.empty() || segments <= 0) {
        path.clear();
        return;
    }
    // Resized, not cleared first: a path of the same length is written over as it is.
    path.resize(static_cast<std::size_t>(segments) * SplineStepWeights().steps);
    PixelPoint* out = path.data();
    // Writes unchecked, so the size above has to match the walk: the start and five points for the
    // first segment, then six for each further one, 12 for two segments. The controls must not lie
    // in path, which is resized and overwritten.
    ForEachSplinePoint(controls, segments, [&out](PixelPoint p) { *out++ = p; });
}

std::vector<PixelPoint> SplineCurve(std::span<const PixelPoint> controls, int segments) {
    std::vector<PixelPoint> path;
    SplineCurveInto(controls, segments, path);
    return path;
}

void SplinePathInto(std::span<const PixelPoint> controls, int segments, std::vector<PixelPoint>& path) {
    SplineCurveInto(controls, segments, path);
    // Starts at 1 so that the pen's starting point keeps its row. Row 546 stays, 547 becomes 550.
    for (std::size_t k = 1; k < path.size(); ++k)
        if (path[k].y > 546) path[k].y = 550;
}

std::vector<PixelPoint> SplinePath(std::span<const PixelPoint> controls, int segments) {
    std::vector<PixelPoint> path;
    SplinePathInto(controls, segments, path);
    return path;
}

void FillColumnTable(std::span<const std::int32_t> columns, std::span<const double> curve, int from, int to,
                     std::span<double> values, std::span<std::uint32_t> flags) {
    const int cleared = std::min<int>(810, static_cast<int>(std::min(values.size(), flags.size())));
    std::fill(values.begin(), values.begin() + cleared, 0.0);
    std::fill(flags.begin(), flags.begin() + cleared, 0u);
    const int end = std::min({to, static_cast<int>(columns.size()), static_cast<int>(curve.size())});
    for (int i = std::max(from, 0); i < end; ++i) {
        const int c = columns[i];
        if (c < 0 || c >= kPlotWidth) continue;
        // Zero, negative and NaN values leave the column unmeasured, so it can still be filled
        // from its neighbours.
        if (curve[i] > 0 && curve[i] > values[c]) {
            values[c] = curve[i];
            flags[c] = 1;
        }
    }
    auto measured = [&](int c) { return c >= 0 && c < kPlotWidth && flags[c] != 0; };
    for (int c = 0; c < kPlotWidth; ++c) {
        if (flags[c] != 0) continue;
        bool done = false;
        for (int r = 1; r <= 6 && !done; ++r)
            for (int l = 1; l <= 6 && !done; ++l)
                if (measured(c + r) && measured(c - l)) {
                    // The flag stays 0, so a filled column never serves as a source for the next
                    // one. With 20 at column 10 and 30 at column 14, columns 11 to 13 all get 25.
                    values[c] = (values[c + r] + values[c - l]) * 0.5;
                    done = true;
                }
    }
}

std::vector<std::string> AxisLabels(int min, int step, int count, int divisor) {
    std::vector<std::string> labels;
    for (int k = 0; k < count; ++k) {
        // Multiplied in 64 bits, since k * step can pass the int range. The label at min + count *
        // step is not among them.
        const long long value = static_cast<long long>(min) + static_cast<long long>(k) * step;
        labels.push_back(std::to_string(divisor > 1 ? value / divisor : value));
    }
    return labels;
}

ShownSamples ShownSamplesOf(std::span<const double> curve, double yMin, int computedPoints) {
    ShownSamples shown;
    shown.end = std::clamp(computedPoints, 0, std::min<int>(1599, static_cast<int>(curve.size())));
    for (int i = 0; i < std::min(shown.end, 1598); ++i)
        if (curve[static_cast<std::size_t>(i)] >= yMin) {
            // One sample back lets the curve enter from below the axis bottom: a first hit at
            // sample 5 gives 4, a hit at sample 0 stays 0.
            shown.first = i > 0 ? i - 1 : 0;
            break;
        }
    return shown;
}

}  // namespace evaluation
