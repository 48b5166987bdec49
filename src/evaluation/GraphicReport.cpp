/*
 * Prints the result graph as a one-page report with frame, scales, dotted grid, curves and a
 * legend for each chosen slot. print_graph_report presets and shows the settings window,
 * print_graphic_report asks for the printer and gathers the header choices, and
 * draw_graphic_report_page then draws the page. The page builds on settings the screen graph
 * shares: axis limits, units, run flags and evaluated curves. Each curve passes through the shared
 * spline_points buffer, so it is drawn before the next one is prepared. Frame and pen widths are
 * settled before the curves, because clipping at the bottom edge depends on them.
 */
#include "evaluation/GraphicReport.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "evaluation/CurveRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/PrintSettingsWindow.h"
#include "evaluation/PrintedPage.h"
#include "evaluation/ResultGraph.h"
#include "evaluation/core/GraphLayout.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FontDialog.h"
#include "platform/framework/PrintDialog.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/Printer.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Numbers.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TextNumbers.h"
#include "state/WindowPointers.h"

using evaluation::PageFrame;
using evaluation::ReportDivisions;

namespace {

constexpr TColor kRoadLoadColor = 0xFFFF00;
int X(double v) { return TruncToInt(v); }

// The dotted grid: rows of dots every tenth of a column, columns of dots every tenth
// of a row.
void DrawGrid(TCanvas& canvas, const PageFrame& f, double dx, double dy) {
    // Both steps have to be above 0, or these loops never end. With dx 200 the rows carry a dot
    // every 20 pixels. The dots are collected first and printed together; text is made transparent
    // last, for the labels written over the grid.
    evaluation::GridDots dots;
    for (double y = f.top; y < f.bottom; y += dy)
        for (double x = f.left; x < f.right; x += dx / 10) dots.Add(X(x), X(y));
    for (double x = f.left; x < f.right; x += dx)
        for (double y = f.top; y < f.bottom; y += dy / 10) dots.Add(X(x), X(y));
    dots.Print(canvas);
    evaluation::TransparentText(canvas);
}

void PowerScale(TCanvas& canvas, const PageFrame& f, double pageWidth) {
    const ReportDivisions d = evaluation::ReportPowerDivisions(graph_hp_min, graph_hp_max, f.height);
    // The labels start 20 pixels above the line they belong to, so that the text stands beside the
    // line rather than below it.
    const double xp = f.left - pageWidth / 27, yu = f.top - 20;
    for (int k = 0; k <= 15; ++k) {
        // The first five labels are printed unconditionally, later ones only while they stay clear
        // of the maximum at the top. With height 1000 and size 200, k = 5 fails (1000 < 980), so
        // the last one stands at 800.
        if (k >= 5 && !(k * d.size < f.height - 20)) continue;
        canvas.TextOut(X(xp), X(yu + f.height - k * d.size), IntToStr(graph_hp_min + k * X(d.step)));
    }
    canvas.TextOut(X(xp), X(yu), IntToStr(graph_hp_max));
    canvas.TextOut(0, X(yu + 2.4 * f.height / 5), show_power_kw == 1 ? "Kw" : "Hp");
}

// The speed axis.
void SpeedAxis(TCanvas& canvas, const PageFrame& f, double dy) {
    const ReportDivisions d = evaluation::ReportSpeedDivisions(graph_speed_min, graph_speed_max, f.width);
    DrawGrid(canvas, f, d.size, dy);
    const double xa = f.left - 30, row = f.bottom + f.unit;
    for (int k = 0; k <= 15; ++k) {
        // From the sixth label on, one full division is kept free before the right edge for the
        // maximum. With left 100, right 1100 and size 100, k = 9 still fits (970 <= 1000) and k =
        // 10 does not.
        if (k >= 5 && !(xa + k * d.size <= f.right - d.size)) continue;
        canvas.TextOut(X(xa + k * d.size), X(row), IntToStr(graph_speed_min + k * X(d.step)));
    }
    canvas.TextOut(X(f.right), X(row), IntToStr(graph_speed_max));
    canvas.TextOut(X(f.width / 2), X(f.bottom + 3 * f.unit), speed_in_mph == 1 ? "Mph" : "Kph");
}

// The rpm axis. The closing label stands at the axis's end.
void RpmAxis(TCanvas& canvas, const PageFrame& f, double dy, bool torque) {
    if (torque)
        canvas.TextOut(0, X(f.top - 20 + 2.6 * f.height / 5), fw::CheckedOf(Form1Controls->torquebox) ? "Lbs" : "Nm");
    const ReportDivisions d = evaluation::ReportRpmDivisions(graph_rpm_min, graph_rpm_max, f.width);
    DrawGrid(canvas, f, d.size, dy);
    const double xa = f.left - 30, row = f.bottom + f.unit;
    canvas.TextOut(X(xa), X(row), IntToStr(graph_rpm_min / 100));
    // The labels are in hundreds and may carry a fraction: a minimum of 1000 with a step of 250
    // gives "12.5" at k = 1. Stopping below d.count leaves the last place to the closing label.
    for (int k = 1; k <= 15 && k < d.count; ++k) {
        if (k >= 5 && !(k * d.size < f.right)) continue;
        canvas.TextOut(X(xa + k * d.size), X(row), Format("%g", (graph_rpm_min + k * d.step) * 0.01));
    }
    canvas.TextOut(X(xa + d.count * d.size), X(row), IntToStr(graph_rpm_max / 100));
    canvas.TextOut(X(f.width / 2), X(f.bottom + 3 * f.unit), "Rpm x 100");
}

void RoadLoad(TCanvas& canvas, const PageFrame& f, double powerScale) {
    TForm1Controls* c = Form1Controls;
    air_resistance = evaluation::AirResistanceOf(*c);
    // The curve below runs over speeds in the unit shown, so the coefficient is scaled to match:
    // 62.14 mph times 1.60934 gives the same product as 100 kph. The scaled value stays in the
    // global, which is read afresh from the window on each call.
    if (speed_in_mph == 1) air_resistance *= 1.60934;
    rolling_resistance = evaluation::RollingResistanceOf(*c);
    // The speed advances by one step per pixel column, from the axis minimum at the left edge to
    // about the maximum at the right. The lower bound of 1.0 keeps a frame without width from
    // dividing by zero.
    const double step = (static_cast<double>(graph_speed_max) - graph_speed_min) / std::max(1.0, f.width);
    double v = graph_speed_min;
    for (int x = X(f.left); x <= X(f.right); ++x, v += step) {
        const double a = air_resistance * v;
        const double value = (a * a + rolling_resistance) * powerScale;
        if (value > 0) canvas.SetPixels(x, X(f.bottom - value), kRoadLoadColor);
    }
}

// The spline through n + 3 entries of spline_points on the printer, held within the
// limits. Points from the row coveredFrom down lie under the frame's bottom edge.
// The curve goes to the printer as one polyline with the pen set once.
void PrintSpline(int n, const TRect& limits, int coveredFrom) {
    // n counts segments, and the entries read are n + 3: for n = 10, entries 0 to 12 have to be
    // filled. The path has to come back with at least one point, since path[0] is used unchecked.
    if (n <= 0 || spline_points == nullptr) return;
    thread_local std::vector<TPoint> path;  // kept from one curve to the next
    evaluation::PrintedCurvePath(std::span<const SplinePoint>(spline_points, static_cast<std::size_t>(n) + 3), n, limits,
                                 coveredFrom, path);
    evaluation::DrawCurveRun(*Printer()->Canvas(), path[0], std::span<const TPoint>(path).subspan(1));
}

// A run's curve from its first shown sample to the last point its evaluation
// computed: the zeros after the run's end are not drawn.
void PrintCurve(const double* curve, int slot, int run, const evaluation::ReportScales& p) {
    const std::span<const double> values(curve, state::kRunSamples);
    // Fills spline_points with the control points and returns the segment count for PrintSpline.
    // slot_curve_points bounds the shown samples, and 0 means that there is nothing to draw.
    const int n = evaluation::PrintedCurveControls(
        values, std::span<const double>(slot_result_curves[rcSpeed][slot], state::kRunSamples),
        evaluation::ShownSamplesOf(values, graph_hp_min, slot_curve_points[slot]),
        evaluation::GraphSpeedFactor(slot, run), graph_hp_min, p, spline_points);
    if (n == 0) return;
    const PageFrame& f = p.frame;
    const int bottom = X(f.bottom);
    // The canvas pen's current width goes into the covered row, so the curve pen has to be set
    // before this is called, as print_report_legend does.
    PrintSpline(n, TRect(X(f.left), X(f.top), X(f.right), bottom),
                evaluation::CoveredFromRow(bottom, p.framePenWidth, Printer()->Canvas()->Pen()->Width()));
}

}  // namespace

// Tests the flags update_graph_page sets from the run groups, so a selection changed in the window
// counts only once the flags have been set again.
bool evaluation::ReportSlotChosen(int slot) {
    return run_choice_flags[slot][0] == 1 || run_choice_flags[slot][1] == 1 || run_choice_flags[slot][2] == 1 ||
           run_choice_flags[slot][3] == 1;
}

void print_bspline_curve(int n, int left, int bottom, int right, int top) {
    // TRect takes top before bottom, unlike this function's parameters. The covered row is put one
    // below the limits, at 901 for a bottom of 900, so no row within them counts as covered.
    PrintSpline(n, TRect(left, top, right, bottom), std::max(top, bottom) + 1);
}

void print_report_legend(int slot, int run, double offset, const evaluation::ReportScales& page) {
    if (slot < 0 || slot > 3 || run < 0 || run > 3) return;
    TCanvas& canvas = *Printer()->Canvas();
    // Width and colour are set before both curves: PrintCurve reads the width back from the pen,
    // and power and torque share the slot's colour.
    canvas.Pen()->SetWidth(evaluation::CurvePenWidth());
    canvas.Pen()->SetColor(evaluation::kPaperColors[slot]);
    // A curve that never reaches the axis minimum is left out; the slot keeps its legend.
    if (show_slot_hp[slot] == 1) PrintCurve(slot_result_curves[rcPower][slot], slot, run, page);
    if (show_slot_tq[slot] == 1) PrintCurve(slot_result_curves[rcTorque][slot], slot, run, page);
    evaluation::PrintSlotLegend(canvas, slot, page.pageWidth, page.frame, offset);
}

void draw_graphic_report_page(TPrinter& printer) {
    TForm1Controls* c = Form1Controls;
    TForm5* settings = state::Window(Form5);
    if (c == nullptr || settings == nullptr || slot_result_curves[0] == nullptr) return;
    // One slot with torque switched on is enough, chosen for printing or not.
    bool torque = false;
    for (int s = 0; s < 4; ++s) torque = torque || show_slot_tq[s] == 1;
    TCanvas& canvas = *printer.Canvas();
    canvas.Font()->Assign(settings->fontdialogudprint->Font());
    const double w = printer.PageWidth(), h = printer.PageHeight();
    const PageFrame f = evaluation::FrameOf(w, h);
    const AnsiString lineWidth = fw::TextOf(c->printlinewidth_edit);
    const int framePenWidth = evaluation::FramePenWidth(lineWidth.str());
    evaluation::PrintPageDecor(canvas, w, f, framePenWidth);
    // Set after the font was taken over from the font dialog, so the scale labels are black
    // whatever colour was picked there.
    canvas.Font()->SetColor(clBlack);
    PowerScale(canvas, f, w);
    // The same divisions as in PowerScale, so the grid rows meet the power labels.
    const double dy = evaluation::ReportPowerDivisions(graph_hp_min, graph_hp_max, f.height).size;
    const bool bySpeed = graph_x_is_speed == 1;
    const evaluation::ReportScales page =
        evaluation::ReportScalesOf(w, h, graph_hp_min, graph_hp_max, bySpeed ? graph_speed_min : graph_rpm_min,
                                   bySpeed ? graph_speed_max : graph_rpm_max, framePenWidth);
    if (bySpeed) SpeedAxis(canvas, f, dy);
    else RpmAxis(canvas, f, dy, torque);
    // The road load curve needs the speed axis and a shown torque curve, and is left out when
    // negative power is added to the curves.
    if (show_air_curve == 1 && torque && bySpeed && add_negative_hp == 0) RoadLoad(canvas, f, page.powerScale);
    for (int s = 0; s < 4; ++s)
        if (evaluation::ReportSlotChosen(s))
            print_report_legend(s, slot_run_index[s], s == 0 ? 0.0 : X(11 * s * f.unit), page);
    // The frame once more over the curves, as the screen draws its axes last: a run
    // rolling out at 0 hp lies under the frame's bottom edge, not along it in red.
    evaluation::PrintFrame(canvas, f, framePenWidth);
}

void print_graphic_report() {
    TForm1Controls* c = Form1Controls;
    if (c == nullptr || slot_result_curves[0] == nullptr) return;
    TForm5* settings = state::Window(Form5);
    // Cancelling the print dialog ends here, before any header choice is taken over or a document
    // is started.
    if (settings == nullptr || !settings->PrintDialog1->Execute()) return;
    // Taken from the settings window and stored before the header is prepared and the page drawn.
    for (int s = 0; s < 4; ++s) remark_lines_to_print[s] = settings->RemarkChoice(s)->ItemIndex();
    evaluation::PreparePrintHeader();
    evaluation::PrintDocument("vandor print", [](TPrinter& printer) { draw_graphic_report_page(printer); });
}

void print_graph_report() {
    TForm5* settings = state::Window(Form5);
    if (settings == nullptr) return;
    // The choices are preset on each call, item 1 for an evaluated slot and item 0 otherwise, so
    // changes made in the window last for one printout. print_graphic_report reads them back after
    // the window closes.
    for (int s = 0; s < 4; ++s) settings->RemarkChoice(s)->SetItemIndex(slot_evaluated[s] == 1 ? 1 : 0);
    settings->ShowModal();
    print_graphic_report();
}
