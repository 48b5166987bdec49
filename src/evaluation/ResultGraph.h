#pragma once
// The result graph of the "Graphs" page, drawn straight on the main window's paint
// boxes: the black plotting area `grafwin` with its dotted grid, the power scale on
// `lodret` and the rpm or speed scale on `vandret`, the spline curves of each
// evaluated run with the optional air and rolling resistance curve and the column
// tables of the cursor read-out, and the max-value panel `data1` with the remark
// lines. The geometry is evaluation/core/GraphLayout.h.
#include <cstdint>
#include <span>

#include "evaluation/EvaluationState.h"
#include "platform/graphics/Colors.h"

struct TForm1Controls;

namespace evaluation {
// Curve colour of each slot, and of each run of slot 0 when all its runs are shown.
inline constexpr TColor kSlotColors[4] = {0x0000FF, 0xFFFF00, 0x00FF00, 0xFF00FF};
inline constexpr TColor kRunColors[4] = {0x0000FF, 0x7F7FFF, 0x007FFF, 0x00FFFF};
inline constexpr TColor kGridDotColor = 0xFFFFFF;
inline constexpr TColor kAirCurveColor = 0x00FFFF;

// One maximum-value text per slot.
using MaxTexts = char[state::kSlots][kMaxTextLength];
// The max-value panel `data1`: headings, then for each shown slot its max power, max
// speed (from the texts of the curves drawn: the main tests' or the brake tests') and
// the correction factor those curves were drawn with, in its colour, and its first remark line in its remark box; a slot
// not shown gets an empty remark box and an empty row. A `powerNote` names, under the
// rows, which power the curves give where that is not the main tests' corrected power.
void DrawMaxPanel(const bool (&shown)[4], const MaxTexts& power, const MaxTexts& speed, const double (&factors)[4],
                  const char* powerNote = nullptr);
// The road load's coefficients from "Airresistance value" and "Rolling resistance" of
// the Graphs options (their defaults while the boxes are not built); EConvertError
// naming the box when it holds no number.
double AirResistanceOf(const TForm1Controls& controls);
double RollingResistanceOf(const TForm1Controls& controls);
// `segments` spline segments through the first `count` entries of spline_points on grafwin.
void DrawSpline(int count, int segments);
// What a run's recorded speeds are multiplied by for the graphs' x axis (the screen's
// and the printed report's): 1 on the speed axis, else the run's rpm per km/h (per mph
// with speeds in mph).
double GraphSpeedFactor(int slot, int run);
}  // namespace evaluation

void draw_grid_x_rpm();
void draw_grid_x_speed();
// Curves of one evaluated run of a slot (slot 0..3, run 0..3) and the slot's column tables.
void draw_run_curves(std::int32_t slot, std::int32_t run);
// `count` spline segments through spline_points on grafwin.
void bspline_smooth_points(std::int32_t count);
void draw_max_values();
