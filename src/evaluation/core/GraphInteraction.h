#pragma once
// What the operator's mouse and spin edits do to the result graph and the Analog
// page, as arithmetic: the axis ranges a zoom rectangle gives, the column and sample
// the read-out cursors look up, and the step rules of the maximum speed and power
// spin edits. The main window's handlers put it on the canvases and controls.
namespace evaluation {

struct AxisRange {
    int min = 0;
    int max = 0;
    bool operator==(const AxisRange&) const = default;
};

struct GraphRanges {
    AxisRange power, speed, rpm;
    bool operator==(const GraphRanges&) const = default;
};

struct PixelRect {
    int startX = 0, startY = 0, endX = 0, endY = 0;
};

// The ranges after a zoom rectangle drawn on the 800 x 550 plotting area: power
// rounded to tens (the top with 5 added before rounding down), speed to tens and
// rpm to 500s (250 added to the top), on the horizontal axis the graph shows. An
// axis without a span keeps its range (nothing to zoom into). Afterwards power and
// speed span at least 10 and rpm at least 500: a narrower span has its top raised
// by that much.
GraphRanges ZoomedRanges(const GraphRanges& ranges, const PixelRect& rect, bool xIsSpeed);

// The column of the per-column value tables under the read-out cursor at x, held
// within the tables (0..909) when the pointer is dragged outside the graph.
int ReadoutColumn(int x);

// The sample of a run under the Analog page's cursor at x: x / zoom (zoom at least
// 1) plus the slot's shift and the page's scroll, held within the run (0..1599).
int AnalogReadoutSample(int x, int zoom, int shift, int scroll);

// The stepping of the maximum speed and maximum power spin edits after a change:
// the value to show and the increment from then on.
struct SpinStep {
    int value = 0;
    int increment = 10;
    bool operator==(const SpinStep&) const = default;
};
// Above 200 the speed steps by 25, and a value 201..210 is raised to 225; up to 200
// by 10.
SpinStep MaxSpeedStep(int value);
// Above 150 the power steps by 25, and a value 151..160 is raised to 175; up to 150
// by 10, and a value below 10 becomes 10.
SpinStep MaxPowerStep(int value);

}  // namespace evaluation
