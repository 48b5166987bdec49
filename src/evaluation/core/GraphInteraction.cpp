#include "evaluation/core/GraphInteraction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "evaluation/core/GraphLayout.h"
#include "platform/runtime/Numbers.h"
#include "state/Dimensions.h"

namespace evaluation {

namespace {

// Truncation toward zero, held within the range of an int.
int HeldTruncation(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(std::clamp(value, lowest, highest)));
}

long long SpanOf(const AxisRange& axis) { return WideSpan(axis.min, axis.max); }

// One axis zoomed to the values a and b of the rectangle's edges: the top with
// `topAdd` added, both rounded down to multiples of `unit` (`unitsPerStep` its inverse).
AxisRange Zoomed(const AxisRange& axis, double a, double b, double topAdd, double unitsPerStep, int unit) {
    const double low = std::min(a, b) + axis.min;
    const double high = std::max(a, b) + axis.min + topAdd;
    return {HeldTruncation(HeldTruncation(low * unitsPerStep) * static_cast<double>(unit)),
            HeldTruncation(HeldTruncation(high * unitsPerStep) * static_cast<double>(unit))};
}

void KeepSpan(AxisRange& axis, int least) {
    if (SpanOf(axis) < least) axis.max = HeldTruncation(static_cast<double>(axis.max) + least);
}

}  // namespace

GraphRanges ZoomedRanges(const GraphRanges& ranges, const PixelRect& rect, bool xIsSpeed) {
    GraphRanges zoomed = ranges;
    if (SpanOf(ranges.power) > 0) {
        const double pixelsPerUnit = static_cast<double>(kPlotHeight) / static_cast<double>(SpanOf(ranges.power));
        zoomed.power = Zoomed(ranges.power, (kPlotHeight - rect.startY) / pixelsPerUnit, (kPlotHeight - rect.endY) / pixelsPerUnit,
                              5, 0.1, 10);
    }
    AxisRange& x = xIsSpeed ? zoomed.speed : zoomed.rpm;
    const AxisRange& before = xIsSpeed ? ranges.speed : ranges.rpm;
    if (SpanOf(before) > 0) {
        const double pixelsPerUnit = static_cast<double>(kPlotWidth) / static_cast<double>(SpanOf(before));
        x = xIsSpeed ? Zoomed(before, rect.startX / pixelsPerUnit, rect.endX / pixelsPerUnit, 5, 0.1, 10)
                     : Zoomed(before, rect.startX / pixelsPerUnit, rect.endX / pixelsPerUnit, 250, 0.002, 500);
    }
    KeepSpan(zoomed.power, 10);
    KeepSpan(zoomed.speed, 10);
    KeepSpan(zoomed.rpm, 500);
    return zoomed;
}

int ReadoutColumn(int x) { return std::clamp(x, 0, kTableColumns - 1); }

int AnalogReadoutSample(int x, int zoom, int shift, int scroll) {
    const long long sample = static_cast<long long>(x) / std::max(zoom, 1) + shift + scroll;
    return static_cast<int>(std::clamp<long long>(sample, 0, state::kRunSamples - 1));
}

namespace {

// Above `threshold` the step is 25 and a value up to threshold + 10 is raised to the
// next multiple of 25; otherwise the step is 10.
SpinStep CoarseAbove(int value, int threshold) {
    if (value <= threshold) return {value, 10};
    if (value <= threshold + 10) value = (value / 25 + 1) * 25;
    return {value, 25};
}

}  // namespace

SpinStep MaxSpeedStep(int value) { return CoarseAbove(value, 200); }

SpinStep MaxPowerStep(int value) {
    if (value < 10) return {10, 10};
    return CoarseAbove(value, 150);
}

}  // namespace evaluation
