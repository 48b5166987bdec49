#include "evaluation/core/GraphLayout.h"

#include <algorithm>

#include "platform/runtime/Numbers.h"

namespace evaluation {
namespace {

// Ranges are taken in 64 bits: the axis edits take any whole number, and the span of
// two far ends does not fit an int.
AxisDivisions Divide(long long range, long long count, int pixels) {
    AxisDivisions d;
    d.count = HeldToInt(std::max(count, 1LL));
    d.labelStep = HeldToInt(range / d.count);
    d.pixelStep = static_cast<double>(pixels) / d.count;
    return d;
}

}  // namespace

AxisDivisions PowerDivisions(int min, int max) {
    const long long r = WideSpan(min, max);
    long long n;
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
    const double span = static_cast<double>(max) - static_cast<double>(min);
    return pixels / (span == 0.0 ? 1.0 : span);
}

PlotMapping MappingOf(int xMin, int xMax, int yMin, int yMax) {
    return PlotMapping{static_cast<double>(xMin), ScaleOf(kPlotWidth, xMin, xMax), static_cast<double>(yMin),
                       ScaleOf(kPlotHeight, yMin, yMax)};
}

namespace {

// The x and y of a point computed side by side, each as it would be alone.
using DoublePair = double __attribute__((vector_size(16)));
using IntPair = std::int32_t __attribute__((vector_size(8)));

// The cubic B-spline's four weights at the six steps t = 0, 0.2, ..., 1 of a segment
// (t summed up step by step, as the points have always been placed).
struct SplineWeights {
    double b[6][4];
    DoublePair pairs[6][4];  // each weight for x and y
    int steps = 0;
    SplineWeights() {
        for (double t = 0.0; t <= 1.0; t += 0.2, ++steps) {
            const double t2 = t * t, t3 = t2 * t;
            b[steps][0] = (1 - t) * (1 - t) * (1 - t) / 6;
            b[steps][1] = t3 / 2 - t2 + 2.0 / 3.0;
            b[steps][2] = (-t3 + t2 + t) / 2 + 1.0 / 6.0;
            b[steps][3] = t3 / 6;
            for (int k = 0; k < 4; ++k) pairs[steps][k] = DoublePair{b[steps][k], b[steps][k]};
        }
    }
};

// Within a billion pixels of the plot: far from where a conversion to int overflows.
bool NearPixels(PixelPoint p) {
    constexpr int kNear = 1 << 30;
    return p.x > -kNear && p.x < kNear && p.y > -kNear && p.y < kNear;
}

}  // namespace

void SplineCurveInto(std::span<const PixelPoint> controls, int segments, std::vector<PixelPoint>& path) {
    static const SplineWeights kWeights;
    path.clear();
    if (controls.empty() || segments <= 0) return;
    const int last = static_cast<int>(controls.size()) - 1;
    auto at = [&](int k) { return controls[std::min(k, last)]; };
    path.resize(static_cast<std::size_t>(segments) * kWeights.steps);
    PixelPoint* out = path.data();
    *out++ = controls[0];
    for (int i = 0; i < segments; ++i) {
        const PixelPoint p0 = at(i), p1 = at(i + 1), p2 = at(i + 2), p3 = at(i + 3);
        const double x0 = p0.x, x1 = p1.x, x2 = p2.x, x3 = p3.x;
        const double y0 = p0.y, y1 = p1.y, y2 = p2.y, y3 = p3.y;
        const int first = i == 0 ? 1 : 0;
        if (NearPixels(p0) && NearPixels(p1) && NearPixels(p2) && NearPixels(p3)) {
            // A weighted mean of the four lies near them: it converts as it is.
            const DoublePair q0{x0, y0}, q1{x1, y1}, q2{x2, y2}, q3{x3, y3};
            for (int step = first; step < kWeights.steps; ++step) {
                const DoublePair* w = kWeights.pairs[step];
                const IntPair pixel = __builtin_convertvector(w[0] * q0 + w[1] * q1 + w[2] * q2 + w[3] * q3, IntPair);
                *out++ = {pixel[0], pixel[1]};
            }
            continue;
        }
        for (int step = first; step < kWeights.steps; ++step) {
            const double* b = kWeights.b[step];
            *out++ = {PixelTruncation(b[0] * x0 + b[1] * x1 + b[2] * x2 + b[3] * x3),
                      PixelTruncation(b[0] * y0 + b[1] * y1 + b[2] * y2 + b[3] * y3)};
        }
    }
}

std::vector<PixelPoint> SplineCurve(std::span<const PixelPoint> controls, int segments) {
    std::vector<PixelPoint> path;
    SplineCurveInto(controls, segments, path);
    return path;
}

void SplinePathInto(std::span<const PixelPoint> controls, int segments, std::vector<PixelPoint>& path) {
    SplineCurveInto(controls, segments, path);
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
                    values[c] = (values[c + r] + values[c - l]) * 0.5;
                    done = true;
                }
    }
}

std::vector<std::string> AxisLabels(int min, int step, int count, int divisor) {
    std::vector<std::string> labels;
    for (int k = 0; k < count; ++k) {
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
            shown.first = i > 0 ? i - 1 : 0;
            break;
        }
    return shown;
}

}  // namespace evaluation
