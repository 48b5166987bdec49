#pragma once
// The arithmetic of the printed pages, which are laid out in fractions of the page:
// the graph frame, the division tables of the graphic report's power, speed and rpm
// axes, the pen widths taken from the line-width text, the names of the correction
// standards, the owner footer, and the scale labels of the analog page's printout at
// their grid levels. No drawing; evaluation/GraphicReport.h and
// evaluation/AnalogPrintout.h put it on the printer's canvas.
#include <span>
#include <string>
#include <vector>

#include "evaluation/core/GraphLayout.h"
#include "platform/runtime/Types.h"
#include "state/SharedBuffers.h"

namespace evaluation {

// The frame of a printed graph on a page of width w and height h (device pixels).
struct PageFrame {
    double left = 0, right = 0, top = 0, bottom = 0;
    double width = 0, height = 0;  // right - left, bottom - top
    double unit = 0;               // text line unit, h / 167
};
PageFrame FrameOf(double w, double h);

// One axis of the graphic report: `count` divisions (at least 1) of `step` units and
// `size` pixels each.
struct ReportDivisions {
    int count = 1;
    double step = 0;
    double size = 0;
};
// Power axis over the frame height; the step is a whole number.
ReportDivisions ReportPowerDivisions(int min, int max, double frameHeight);
// Speed axis over the frame width; the step is a whole number.
ReportDivisions ReportSpeedDivisions(int min, int max, double frameWidth);
// Rpm axis over the frame width; the step keeps its fraction.
ReportDivisions ReportRpmDivisions(int min, int max, double frameWidth);

// The page values a slot's curves and legend are placed with.
struct ReportScales {
    PageFrame frame;
    double pageWidth = 0;
    double powerScale = 0;  // pixels per power unit
    double xScale = 0;      // pixels per speed or rpm unit
    int xMin = 0;           // graph_speed_min or graph_rpm_min
    int framePenWidth = 0;  // of the frame drawn over the curves
};
// The report's scales on a page of w x h device pixels: power from hpMin to hpMax up
// the frame, speed or rpm from xMin to xMax along it (a zero span counts as one unit).
ReportScales ReportScalesOf(double w, double h, int hpMin, int hpMax, int xMin, int xMax, int framePenWidth);

// The control points of a run's printed curve from its samples `shown` (ShownSamplesOf
// with the power axis's bottom `hpMin`): each at the run's speed times `along` on the x
// axis and its value on the power axis, held to the frame's left and bottom edges; then
// three repeats of the last, which the spline's last segments reach. Into `controls`
// (room for the shown samples and three); returns the number of samples, 0 with none.
int PrintedCurveControls(std::span<const double> curve, std::span<const double> speed, ShownSamples shown,
                         double along, int hpMin, const ReportScales& scales, SplinePoint* controls);

// The rows from which down to the frame's bottom edge a line of the curve's pen lies
// wholly within the stroke of the frame's pen (the frame is drawn over the curves).
// A frame pen of no width covers nothing: the first row is below the edge.
int CoveredFromRow(int bottom, int framePenWidth, int curvePenWidth);

// The path a curve is printed along: the spline through `controls` (segments + 3
// points), held within `limits`, with the points of the rows from `coveredFrom` down
// lying under the frame's bottom edge. Into `path` (replacing what it held; a path
// kept from one curve to the next keeps its block). No segments give no points.
//
// The spline gives five points a sample, mostly a device pixel or less apart: a point
// within a pixel of the one drawn before it is left out (the curve's last point is
// kept), and one that only carries on the line before it in the same direction (a
// straight stretch, or held at the frame) extends that line. The path stays within a
// device pixel of the spline's, with a fraction of its points. A stretch under the
// frame's bottom edge (a run rolling out at about 0 hp and back along the axis, a
// torque curve below the axis minimum) is one straight line from its first point to
// its last: the frame covers it, however the spline wavers there within the edge.
void PrintedCurvePath(std::span<const SplinePoint> controls, int segments, const TRect& limits, int coveredFrom,
                      std::vector<TPoint>& path);

// Whole number at the start of a text (blanks, sign, digits; 0 without one).
int LeadingWhole(const std::string& text);
// The frame's pen: twice the line width, at least 5.
int FramePenWidth(const std::string& lineWidthText);

// The correction standard's legend caption for a slot's header word 5.
const char* StandardName(int word);
// "Measured by <company> tel.<telephone> on the ... zovi." of the series.
std::string FooterText(const std::string& company, const std::string& telephone, bool prendaSeries);

// A label of the analog printout at a grid level m (0 bottom .. 10 top of the frame).
struct LevelText {
    double level;
    std::string text;
};
// The right labels: power (graph_hp_max in fifths) or the speed drawn at each grid
// level, with the unit.
std::vector<LevelText> AnalogPrintRightLabels(bool power, int hpMax, bool kw, bool mph);

}  // namespace evaluation
