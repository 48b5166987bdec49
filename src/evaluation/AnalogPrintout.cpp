/*
 * Prints the analog page: a frame with dotted grid and scale labels, then for each slot with a
 * chosen run its main curve, channel curves and legend. The print command asks for settings first,
 * then prepares the header and opens the document, in which every slot is evaluated just before it
 * is printed. All positions derive from the page size through one frame calculation, so the page
 * and its curves agree without sharing state. Samples, delays and conversions come from the same
 * functions that the screen uses.
 */
#include "evaluation/AnalogPrintout.h"

#include <algorithm>
#include <span>
#include <vector>

#include "evaluation/AnalogDisplay.h"
#include "evaluation/CurveRun.h"
#include "evaluation/PrintSettingsWindow.h"
#include "evaluation/PrintedPage.h"
#include "evaluation/SlotEvaluation.h"
#include "evaluation/core/AnalogTrace.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/FontDialog.h"
#include "platform/framework/PrintDialog.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/graphics/Printer.h"
#include "platform/runtime/Numbers.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/WindowPointers.h"

namespace {

int X(float v) { return TruncToInt(static_cast<double>(v)); }

struct AnalogFrame {
    float l, r, t, b, w, h, u, g;
};

AnalogFrame FrameOf(float pw, float ph) {
    // A page of 4800 by 6000 gives l = 400, r = 4560, t = 1000 and b = 3600, so w = 4160 and h =
    // 2600; g is then 260, a tenth of the height.
    AnalogFrame f;
    f.l = pw / 12;
    f.r = pw - 0.05f * pw;
    f.t = ph / 6;
    f.b = ph * 0.2f * 3;
    f.w = f.r - f.l;
    f.h = f.b - f.t;
    f.u = ph / 167;
    f.g = f.h / 10;
    return f;
}

// The grid step g is not handed on; it serves only the label rows and the grid here.
evaluation::PageFrame PageOf(const AnalogFrame& f) {
    evaluation::PageFrame p;
    p.left = f.l;
    p.right = f.r;
    p.top = f.t;
    p.bottom = f.b;
    p.width = f.w;
    p.height = f.h;
    p.unit = f.u;
    return p;
}

// The row of a label at grid level m.
int LevelRow(const AnalogFrame& f, double m) { return X(static_cast<float>((f.t - 20) + f.h - m * f.g)); }

// A point of a curve held within the frame.
TPoint Clipped(const AnalogFrame& f, int x, float y) {
    // Values outside the scale run along the frame's edge instead of leaving it. x is held on the
    // right only, since the curves start at f.l and move to the right.
    if (y > f.b) y = f.b;
    else if (y < f.t) y = f.t;
    return TPoint(x > f.r ? X(f.r) : x, X(y));
}

int ChosenRun(int slot) {
    TRadioGroup* runs[4] = {Form1Controls->pgraphsel1, Form1Controls->pgraphsel2, Form1Controls->pgraphsel3,
                            Form1Controls->pgraphsel4};
    const int k = fw::ItemIndexOr(runs[slot], 0);
    // Returns 1 to 4, or 0 for no run; callers subtract 1 to get the run index.
    return k >= 1 && k <= 4 ? k : 0;
}

}  // namespace

void print_graph_page(float pw, float ph) {
    TForm1Controls* c = Form1Controls;
    if (c == nullptr) return;
    TCanvas& canvas = *Printer()->Canvas();
    const AnalogFrame f = FrameOf(pw, ph);
    evaluation::PrintPageDecor(canvas, pw, PageOf(f), 5);
    evaluation::GridDots dots;
    // Rows of dots lie one grid level apart and the columns a hundredth of the width, so the
    // labels below line up with the rows.
    for (float y = f.t; y < f.b; y += f.g)
        for (float x = f.l; x < f.r; x += f.w / 100) dots.Add(X(x), X(y));
    dots.Print(canvas);
    evaluation::TransparentText(canvas);
    canvas.Font()->SetColor(clBlack);
    if (c->left_scale != nullptr) {
        const auto texts = evaluation::LeftScaleTextsOf(c->left_scale->ItemIndex() + 1);
        // One level for each text in the order of LeftScaleTextsOf: the end value at the top, the
        // start value at 0, and the caption at 5.5 between two numbers. On a 6000 high page level
        // 10 lands at 980 and level 0 at 3580, 20 units above their grid lines.
        const double levels[12] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 5.5};
        for (std::size_t k = 0; k < texts.size(); ++k) canvas.TextOut(X(f.l - pw / 27), LevelRow(f, levels[k]), texts[k]);
    }
    // Paper has two views: index 0 prints power, any other index speed. print_graph_slot must
    // decide the same way, or labels and curve would disagree.
    const bool power = c->vskala == nullptr || c->vskala->ItemIndex() == 0;
    for (const auto& label :
         evaluation::AnalogPrintRightLabels(power, graph_hp_max, show_power_kw == 1, speed_in_mph == 1))
        canvas.TextOut(X(f.r + 10), LevelRow(f, label.level), label.text.c_str());
}

void print_graph_slot(std::int16_t slot, std::int16_t run, float pw, float ph) {
    TForm1Controls* c = Form1Controls;
    if (c == nullptr || slot < 0 || slot > 3 || run < 0 || run > 3) return;
    TCanvas& canvas = *Printer()->Canvas();
    const AnalogFrame f = FrameOf(pw, ph);
    canvas.Pen()->SetWidth(evaluation::CurvePenWidth());
    canvas.Pen()->SetColor(evaluation::kPaperColors[slot]);
    double delays[10];
    for (int n = 0; n < 10; ++n) delays[n] = evaluation::ChannelDelayOf(n + 1);
    // The step is a 600th of the frame width times the zoom. Both loops below cut x to a whole
    // number after each step, so 6.93 moves on by 6; they must do it alike for channels and main
    // curve to stay in line.
    const float dx = f.w / 600 * static_cast<float>(evaluation::AnalogZoom());
    // Same first sample as on screen; the lower bound keeps the array index from going negative.
    const int s0 = std::max(0, analog_scroll_pos + evaluation::SlotShift(slot));
    const double* time = slot_result_curves[rcTime][slot];
    const double* speed = slot_result_curves[rcSpeed][slot];
    const double* power = slot_result_curves[rcPower][slot];
    const bool powerView = c->vskala == nullptr || c->vskala->ItemIndex() == 0;
    const evaluation::TraceEnds end = evaluation::TraceEndsOfRun(
        slot, run, powerView ? evaluation::AnalogQuantity::Power : evaluation::AnalogQuantity::Speed);

    // Main curve, from the frame's bottom left corner; none against a zero power range.
    if (!powerView || graph_hp_max != 0) {
        std::vector<TPoint> points;
        int x = X(f.l);
        for (int i = s0; i < end.main; ++i, x = X(static_cast<float>(x) + dx)) {
            // Half of graph_hp_max lands halfway up the frame: 3600 - 1300 = 2300 on a 6000 high
            // page. Speed is cut to a whole number before it is scaled.
            const float y = powerView ? f.b - static_cast<float>(power[i]) * f.h / static_cast<float>(graph_hp_max)
                                      : f.b - static_cast<float>(TruncToInt(speed[i])) * f.h /
                                                    (10 * evaluation::kSpeedPerGridLevel);
            points.push_back(Clipped(f, x, y));
        }
        evaluation::DrawCurveRun(canvas, {X(f.l), X(f.b)}, points);
    }

    // Channel curves, each from its own previous point.
    const float scale = f.h / 550;
    const std::span<const double> times(time, state::kRunSamples);
    for (int n = 0; n < 10; ++n) {
        TCheckBox* box = evaluation::ChannelBox(n + 1);
        if (box == nullptr || !box->Checked()) continue;
        // Smoothing is passed as 0 here, whatever the page's setting says.
        auto conversion = evaluation::ChannelConversionOf(n + 1, 0);
        if (!evaluation::Drawable(conversion)) continue;
        conversion.invert = !conversion.invert;  // paper rows grow upwards: the plain value
        const std::span<const std::uint16_t> samples(slot_analog[n][slot][run], state::kRunSamples);
        std::vector<TPoint> points;
        int x = X(f.l);
        for (int i = s0; i < end.channels; ++i, x = X(static_cast<float>(x) + dx)) {
            const int j = evaluation::DelayedSample(times, i, delays[n]);
            const float v = static_cast<float>(evaluation::ChannelRow(samples, j, conversion));
            points.push_back(Clipped(f, x, f.b - scale * v));
        }
        // From the frame's left edge at the first point's height.
        if (points.empty()) continue;
        // Starting at the first point's own height avoids a stroke up from the bottom corner.
        evaluation::DrawCurveRun(canvas, {X(f.l), points[0].y}, points);
    }
    // Each slot's legend sits 11 units below the one before, so that up to four do not overlap.
    evaluation::PrintSlotLegend(canvas, slot, pw, PageOf(f), 11.0 * slot * f.u);
}

void print_analog_page() {
    TForm1Controls* c = Form1Controls;
    if (c == nullptr || slot_result_curves[0] == nullptr) return;
    TForm5* settings = state::Window(Form5);
    if (settings == nullptr) return;
    // The remark choices go back to item 1 on every call, before the window opens; they are read
    // again only after the print dialog has been accepted.
    for (int s = 0; s < 4; ++s) settings->RemarkChoice(s)->SetItemIndex(1);
    settings->ShowModal();
    show_slot_hp[1] = 1;
    bool any = false;
    for (int s = 0; s < 4; ++s) any = any || ChosenRun(s) > 0;
    // With no run chosen in any slot, the command ends before the print dialog appears.
    if (!any) return;
    // Cancelling ends the command before a document is opened; when the dialog is missing,
    // printing goes on without asking.
    if (c->printdialog2 != nullptr && !c->printdialog2->Execute()) return;
    for (int s = 0; s < 4; ++s) remark_lines_to_print[s] = settings->RemarkChoice(s)->ItemIndex();
    evaluation::PreparePrintHeader();
    evaluation::PrintDocument("vandor-analog", [&](TPrinter& printer) {
        const float pw = static_cast<float>(printer.PageWidth()), ph = static_cast<float>(printer.PageHeight());
        // The font must be set before the page is printed, because print_graph_page changes only
        // its colour.
        printer.Canvas()->Font()->Assign(settings->fontdialogudprint->Font());
        print_graph_page(pw, ph);
        for (std::int16_t s = 0; s < 4; ++s) {
            const int k = ChosenRun(s);
            if (k == 0) continue;
            // print_graph_slot reads the slot's result curves, so this run has to be evaluated
            // first.
            evaluate_slot(s, k - 1);
            print_graph_slot(s, static_cast<std::int16_t>(k - 1), pw, ph);
        }
    });
}
