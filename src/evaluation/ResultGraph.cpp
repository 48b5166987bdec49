/*
 * Draws the result graph straight on the main window's paint boxes. DrawGrid blacks out the plot,
 * so it has to come before the curves. For one run, draw_run_curves maps samples to pixels,
 * PlotCurve leaves the pixel columns in slot_aux_tables and the points in spline_points,
 * DrawSpline turns the points into a path, and ColumnTable reads the same columns to fill the
 * tables of the cursor read-out. Those shared buffers hold one curve at a time, the one plotted
 * last.
 */
#include "evaluation/ResultGraph.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "evaluation/CurveRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/core/GraphLayout.h"
#include "platform/framework/Edit.h"
#include "platform/framework/PaintBox.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Gdi.h"
#include "platform/runtime/Numbers.h"
#include "platform/graphics/Pen.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"
#include "state/TextNumbers.h"

using evaluation::PixelPoint;

namespace {

// Null until the main window's controls and the plot box exist; the grid, spline and curve drawing
// test for this and do nothing then.
TCanvas* PlotCanvas() {
    return Form1Controls != nullptr && Form1Controls->grafwin != nullptr ? Form1Controls->grafwin->Canvas() : nullptr;
}

// A strip or panel's canvas with the box's own font and its background as the brush.
TCanvas* StripCanvas(TPaintBox* box) {
    if (box == nullptr) return nullptr;
    TCanvas* canvas = box->Canvas();
    canvas->Font()->Assign(box->Font());
    canvas->Brush()->SetColor(box->Color());
    SetBkMode(canvas->Handle(), TRANSPARENT);  // numbers on the strip's own background
    return canvas;
}

enum class XAxis { Rpm, Speed };

void DrawGrid(XAxis axis) {
    TCanvas* plot = PlotCanvas();
    if (plot == nullptr) return;
    const auto ydiv = evaluation::PowerDivisions(graph_hp_min, graph_hp_max);
    const bool rpm = axis == XAxis::Rpm;
    const auto xdiv = rpm ? evaluation::RpmDivisions(graph_rpm_min, graph_rpm_max)
                          : evaluation::SpeedDivisions(graph_speed_min, graph_speed_max);
    const double ystep = ydiv.pixelStep, xstep = xdiv.pixelStep;
    // Lines and dots closer than a pixel cannot be told apart: a vast axis range steps
    // by whole pixels instead of drawing the same pixels over and over.
    const double yline = std::max(ystep, 1.0), ydot = std::max(0.1 * ystep, 1.0), xdot = std::max(0.1 * xstep, 1.0);
    // Speed lines, and the labels of both axes, step by whole pixels and by at least 1, so a step
    // of 50.6 counts as 50; rpm lines keep the fraction.
    const int xs = std::max(TruncToInt(xstep), 1);

    // The dots go to the plot in one fill of the grid's colour: set one by one, each
    // of the thousands would be a drawing of its own on the way to the screen. Their
    // list keeps its block from one drawing of the grid to the next.
    thread_local std::vector<TRect> dots;
    dots.clear();
    auto dot = [&](double x, double y) {
        const int px = TruncToInt(x), py = TruncToInt(y);
        dots.emplace_back(px, py, px + 1, py + 1);
    };
    for (double y = ystep; y < 548; y += yline)
        for (double x = 0; x < 800; x += xdot) dot(x, y);
    auto verticalLine = [&](double x) {
        for (double y = 0; y < 549; y += ydot) dot(x, y);
    };
    // The lines stop a step short of the right edge: with a step of 100 the last is at 700, as 800
    // is past 801 - 100 = 701. The lower bound of 1 keeps the loop moving when the step is tiny.
    if (rpm)
        for (double x = xstep; x <= 801 - xstep; x += std::max(xstep, 1.0)) verticalLine(x);
    else
        for (int x = xs; x <= 801 - xs; x += xs) verticalLine(x);
    // This fill removes the old grid and curves, so it must precede the dots. The brush is set
    // back to black afterwards.
    plot->Brush()->SetColor(clBlack);
    plot->FillRect(TRect(0, 0, 800, 550));
    plot->Brush()->SetColor(evaluation::kGridDotColor);
    plot->FillRects(dots);
    plot->Brush()->SetColor(clBlack);

    TCanvas* left = StripCanvas(Form1Controls->lodret);
    TCanvas* bottom = StripCanvas(Form1Controls->vandret);
    if (left != nullptr) {
        left->FillRect(TRect(0, 0, 25, 561));
        const auto labels = evaluation::AxisLabels(graph_hp_min, ydiv.labelStep, 16);
        const int base = rpm ? 538 : 542;
        left->TextOut(0, 540, labels[0].c_str());
        for (int k = 1; k < 16; ++k) {
            // Labels 0 to 4 are drawn whatever the step; from k = 5 on a label must stay clear of
            // the axis maximum written at the top. With ystep 60, k = 8 gives 480 and is drawn,
            // while k = 9 gives 540 and ends the loop.
            if (k >= 5 && !(k * ystep < 530)) break;
            left->TextOut(0, TruncToInt(base - k * ystep), labels[k].c_str());
        }
        left->TextOut(0, 0, std::to_string(graph_hp_max).c_str());
    }
    if (bottom != nullptr) {
        bottom->FillRect(TRect(0, 0, rpm ? 828 : 820, 19));
        const int count = rpm ? 17 : 19;
        const auto labels = rpm ? evaluation::AxisLabels(graph_rpm_min, xdiv.labelStep, count, 100)
                                : evaluation::AxisLabels(graph_speed_min, xdiv.labelStep, count);
        bottom->TextOut(0, 0, labels[0].c_str());
        for (int k = 1; k < count; ++k) {
            // The same rule keeps the labels off the maximum at 795: with xs = 100, k = 7 is drawn
            // at 695 and k = 8, at 800, ends the loop.
            if (k >= 5 && !(k * xs < 790)) break;
            bottom->TextOut(k * xs - 5, 0, labels[k].c_str());
        }
        // The rpm scale counts in hundreds, so a maximum of 12000 reads 120.
        bottom->TextOut(795, 0, std::to_string(rpm ? graph_rpm_max / 100 : graph_speed_max).c_str());
    }
}

// The path as one run of lines with the pen set up once.
void DrawPath(TCanvas* canvas, const std::vector<PixelPoint>& path) {
    if (path.empty()) return;
    thread_local std::vector<TPoint> rest;  // its block kept for the next curve
    rest.clear();
    rest.reserve(path.size());
    for (std::size_t k = 1; k < path.size(); ++k) rest.emplace_back(path[k].x, path[k].y);
    evaluation::DrawCurveRun(*canvas, {path[0].x, path[0].y}, rest);
}

// Plots the power the road takes at each speed, (a * v) squared plus the rolling share. With a =
// 0.024, v = 100 and a rolling share of 5 that is 2.4 * 2.4 + 5 = 10.76. mphFactor goes into a, so
// that a speed in mph gives the same power as the matching speed in km/h. Both coefficients stay
// behind in the globals air_resistance and rolling_resistance.
void AirResistanceCurve(TCanvas* plot, const evaluation::PlotMapping& map, double mphFactor) {
    air_resistance = evaluation::AirResistanceOf(*Form1Controls) * mphFactor;
    rolling_resistance = evaluation::RollingResistanceOf(*Form1Controls);
    // 0.00125 is 1 / 800, which spreads the speed range over the plot's 800 columns.
    const double step = (static_cast<double>(graph_speed_max) - graph_speed_min) * 0.00125;
    double v = graph_speed_min;
    for (int x = 0; x < 800; ++x, v += step) {
        const double p = (air_resistance * v) * (air_resistance * v) + rolling_resistance;
        const int h = TruncToInt((p - map.yMin) * map.yScale);
        if (h > 0) plot->SetPixels(x, 549 - h, evaluation::kAirCurveColor);
    }
}

// Pixel rows and columns of the samples [from, to) of a curve into slot_aux_tables,
// copied into spline_points, and the spline drawn through them.
int PlotCurve(TCanvas* plot, const double* curve, const double* xValues, double xFactor,
              const evaluation::PlotMapping& map, int from, int to) {
    // Columns and rows are stored under the sample's own number, because ColumnTable reads the
    // columns again by from and to. spline_points starts at 0 instead: with from = 30, sample 30
    // becomes point 0.
    std::int32_t* columns = slot_aux_tables[0];
    std::int32_t* rows = slot_aux_tables[1];
    for (int i = from; i < to; ++i) {
        rows[i] = map.Row(curve[i]);
        columns[i] = map.Column(xFactor * xValues[i]);
    }
    const int count = to - from;
    for (int k = 0; k < count; ++k) spline_points[k] = {columns[from + k], rows[from + k]};
    bspline_smooth_points(count);
    return count;
}

// Uses the columns PlotCurve left in slot_aux_tables, so it must run before another run is
// plotted, and from and to must lie within the range plotted last.
void ColumnTable(int slot, PlotQuantity quantity, const double* curve, int from, int to) {
    evaluation::FillColumnTable(std::span<const std::int32_t>(slot_aux_tables[0], state::kBrakeSamples),
                                std::span<const double>(curve, state::kRunSamples), from, to,
                                std::span<double>(plot_point_arrays[quantity][slot], state::kPlotColumns),
                                std::span<std::uint32_t>(plot_column_flags[slot], state::kPlotColumns));
}

}  // namespace

void draw_grid_x_rpm() { DrawGrid(XAxis::Rpm); }
void draw_grid_x_speed() { DrawGrid(XAxis::Speed); }

namespace evaluation {

void DrawSpline(int count, int segments) {
    TCanvas* plot = PlotCanvas();
    if (plot == nullptr || spline_points == nullptr || count <= 0) return;
    const int points = std::min<int>(count, state::kSplinePoints);
    static_assert(sizeof(SplinePoint) == sizeof(PixelPoint));
    // The points are read in place, so both types must also keep x and y in the same order, which
    // the size check above does not test.
    const auto* controls = reinterpret_cast<const PixelPoint*>(spline_points);
    // The curves of a graph are drawn again on each update: their path keeps its block.
    thread_local std::vector<PixelPoint> path;
    SplinePathInto(std::span<const PixelPoint>(controls, points), segments, path);
    DrawPath(plot, path);
}

double AirResistanceOf(const TForm1Controls& controls) {
    const TEdit* box = controls.vindmodstandedit;
    return box != nullptr ? state::FieldNumber(box->Text(), "Airresistance value") : 0.024;
}

double RollingResistanceOf(const TForm1Controls& controls) {
    const TEdit* box = controls.rullemodstandedit;
    return box != nullptr ? state::FieldNumber(box->Text(), "Rolling resistance") : 5.0;
}

void DrawMaxPanel(const bool (&shown)[4], const MaxTexts& power, const MaxTexts& speed, const double (&factors)[4],
                  const char* powerNote) {
    if (Form1Controls == nullptr) return;
    TCanvas* panel = StripCanvas(Form1Controls->data1);
    TEdit* remarks[4] = {Form1Controls->remarkline1, Form1Controls->remarkline2, Form1Controls->remarkline3,
                         Form1Controls->remarkline4};
    if (panel == nullptr) return;
    panel->FillRect(TRect(0, 0, 149, 97));
    panel->Font()->SetColor(static_cast<TColor>(0x00FFFF));
    panel->TextOut(0, 0, show_power_kw == 1 ? "Maxkw" : "Maxhp");
    panel->TextOut(50, 0, speed_in_mph == 1 ? "Maxmph" : "Maxkph");
    panel->TextOut(110, 0, "Corr.f.");
    for (int s = 0; s < state::kSlots; ++s) {
        if (!shown[s]) {
            // Clears the remark left by an earlier graph, which would otherwise stand beside a
            // slot without curves.
            if (remarks[s] != nullptr) remarks[s]->SetText("");
            continue;
        }
        char factor[64];
        std::snprintf(factor, sizeof factor, "%.3f", factors[s]);
        // The rows lie at 20, 36, 52 and 68; the note below uses 84, the next row in the same
        // spacing.
        const int y = 20 + 16 * s;
        panel->Font()->SetColor(kSlotColors[s]);
        panel->TextOut(0, y, power[s]);
        panel->TextOut(50, y, speed[s]);
        panel->TextOut(110, y, factor);
        if (remarks[s] != nullptr && slot_texts[stRemark1] != nullptr)
            remarks[s]->SetText(state::GetSlotText(stRemark1, s));
    }
    if (powerNote != nullptr) {
        panel->Font()->SetColor(static_cast<TColor>(0x00FFFF));
        panel->TextOut(0, 84, powerNote);
    }
}

}  // namespace evaluation

void bspline_smooth_points(std::int32_t count) { evaluation::DrawSpline(count, count); }

// The header value is rpm per km/h, so speeds in mph need the extra factor: at 50 rpm per km/h, 60
// mph becomes 60 * 50 * 1.60934, about 4828 rpm.
double evaluation::GraphSpeedFactor(int slot, int run) {
    return graph_x_is_speed == 1 ? 1.0 : slot_header_values[slot][run] * (speed_in_mph == 1 ? 1.60934 : 1.0);
}

void draw_run_curves(std::int32_t slot, std::int32_t run) {
    TCanvas* plot = PlotCanvas();
    if (plot == nullptr || slot < 0 || slot >= state::kSlots || run < 0 || run >= state::kRunsPerSlot) return;
    const bool onSpeed = graph_x_is_speed == 1;
    const auto map = onSpeed ? evaluation::MappingOf(graph_speed_min, graph_speed_max, graph_hp_min, graph_hp_max)
                             : evaluation::MappingOf(graph_rpm_min, graph_rpm_max, graph_hp_min, graph_hp_max);
    const double f = speed_in_mph == 1 ? 1.60934 : 1.0;
    // The road load curve needs the speed axis, follows the slot's torque switch and is left out
    // while negative hp is added.
    if (show_air_curve == 1 && show_slot_tq[slot] == 1 && onSpeed && add_negative_hp == 0)
        AirResistanceCurve(plot, map, f);

    const double* speed = slot_result_curves[rcSpeed][slot];
    const double* power = slot_result_curves[rcPower][slot];
    const double* torque = slot_result_curves[rcTorque][slot];
    const double xFactor = evaluation::GraphSpeedFactor(slot, run);
    auto shownOf = [&](const double* curve) {
        return evaluation::ShownSamplesOf(std::span<const double>(curve, state::kRunSamples), map.yMin,
                                          slot_curve_points[slot]);
    };
    plot->Pen()->SetColor(show_all_runs == 1 ? evaluation::kRunColors[run] : evaluation::kSlotColors[slot]);

    int from = 0, to = 0;
    if (show_slot_hp[slot] == 1) {
        const evaluation::ShownSamples shown = shownOf(power);
        // A negative first sample ends the whole call, before the column tables and the edge
        // lines.
        if (shown.first < 0) return;
        from = shown.first;
        to = shown.end;
        const int count = PlotCurve(plot, power, speed, xFactor, map, from, to);
        // The bmep curve has the power curve's columns, which are still in spline_points, so only
        // the rows are exchanged. It therefore has to follow the power plot directly.
        if (show_bmep == 1) {
            for (int i = from; i < to; ++i) plot_bmep_rows[i] = map.Row(plot_ratio_curves[slot][i]);
            for (int k = 0; k < count; ++k) spline_points[k].y = plot_bmep_rows[from + k];
            bspline_smooth_points(count);
        }
    }
    if (show_slot_tq[slot] == 1) {
        const evaluation::ShownSamples shown = shownOf(torque);
        if (shown.first < 0) return;
        from = shown.first;
        to = shown.end;
        PlotCurve(plot, torque, speed, xFactor, map, from, to);
    }
    // from and to belong to the curve plotted last, torque if it is shown, and so do the columns
    // in slot_aux_tables; the tables thus read only columns written in this call. With neither
    // curve shown the range is 0 to 0.
    ColumnTable(slot, pqPower, power, from, to);
    if (show_slot_tq[slot] == 1) ColumnTable(slot, pqTorque, torque, from, to);
    if (show_bmep == 1) ColumnTable(slot, pqBmep, plot_ratio_curves[slot], from, to);

    // Drawn last, so that the left column and the bottom row cover any curve pixels there.
    plot->Pen()->SetColor(clBlack);
    plot->MoveTo(0, 0);
    plot->LineTo(0, 549);
    plot->LineTo(799, 549);
}

void draw_max_values() {
    bool shown[4];
    for (int s = 0; s < state::kSlots; ++s) shown[s] = slot_evaluated[s] != 0;
    evaluation::DrawMaxPanel(shown, max_power_text, max_speed_text, corr_factor);
}
