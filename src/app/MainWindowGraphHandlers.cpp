// The operator's handling of the "Graphs" and "Analog" pages: a zoom rectangle
// dragged with the left button on the result graph, the read-out cursor held with
// the right button on either page (drawn inverted, so drawing it twice removes it),
// the axis spin edits with their step rules, the page's unit choices and the
// show-all-runs button. The arithmetic is evaluation/core/GraphInteraction.h.
#include "app/MainWindowParts.h"
#include "evaluation/AnalogDisplay.h"
#include "evaluation/ResultGraph.h"
#include "evaluation/core/GraphInteraction.h"
#include "evaluation/core/GraphLayout.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/runtime/Format.h"
#include "state/InitialValues.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"

namespace {

// The interaction's state: the zoom rectangle (start and current corner) while the
// left button drags it, and the cursor line while the right button holds it. The
// graph and the analog display share the cursor; one button is held at a time.
std::int32_t zoom_dragging = 0;
evaluation::PixelRect zoom_rect;
std::int32_t cursor_active = 0;
std::int32_t cursor_x = 0;
const state::InitialValues kInteractionAtStart(zoom_dragging, zoom_rect, cursor_active, cursor_x);

constexpr int kBoxHeight = evaluation::kPlotHeight;

void InvertedLine(TCanvas* canvas, int x) {
    canvas->MoveTo(x, 0);
    canvas->LineTo(x, kBoxHeight);
}

void InvertedRectangle(TCanvas* canvas) {
    canvas->Rectangle(zoom_rect.startX, zoom_rect.startY, zoom_rect.endX, zoom_rect.endY);
}

void CursorDown(TCanvas* canvas, int x) {
    cursor_x = x;
    canvas->Pen()->SetMode(pmNot);
    InvertedLine(canvas, x);
    cursor_active = 1;
}

// Moves the cursor line to x and sets the font of the read-out numbers, drawn over
// a black ground so that each overwrites the one before.
void CursorMove(TCanvas* canvas, int x) {
    InvertedLine(canvas, cursor_x);
    cursor_x = x;
    InvertedLine(canvas, cursor_x);
    canvas->Font()->SetSize(8);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBlack);
}

void CursorUp(TCanvas* canvas) {
    cursor_active = 0;
    InvertedLine(canvas, cursor_x);
    canvas->Pen()->SetMode(pmCopy);
}

// A read-out number where it stands after the blanks before it, followed by blanks
// so that no digit of a longer number before stays beside a shorter one. The blanks
// before are not drawn: drawn over black they would wipe the tail of a long number
// of the text to the left.
void ReadoutText(TCanvas* canvas, int x, int y, const char* blanks, double value, const char* format) {
    canvas->TextOut(x + canvas->TextWidth(blanks), y, Format(format, value) + "        ");
}

int RowOf(int slot) { return 10 + 20 * slot; }

}  // namespace

void TForm1::grafwinMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button == mbLeft) {
        zoom_rect = {X, Y, X, Y};
        zoom_dragging = 1;
    } else if (Button == mbRight) {
        CursorDown(grafwin->Canvas(), X);
    }
}

void TForm1::grafwinMouseMove(TObject*, TShiftState, int X, int Y) {
    TCanvas* canvas = grafwin->Canvas();
    if (zoom_dragging == 1) {
        canvas->Pen()->SetMode(pmNot);
        canvas->Brush()->SetStyle(bsClear);
        InvertedRectangle(canvas);
        zoom_rect.endX = X;
        zoom_rect.endY = Y;
        InvertedRectangle(canvas);
    }
    if (cursor_active != 1 || plot_point_arrays[pqPower] == nullptr) return;
    CursorMove(canvas, X);
    const int column = evaluation::ReadoutColumn(X);
    for (int s = 0; s < 4; ++s) {
        if (slot_drawn[s] != 1) continue;
        canvas->Font()->SetColor(evaluation::kSlotColors[s]);
        ReadoutText(canvas, 5, RowOf(s), "           ", plot_point_arrays[pqPower][s][column], "%.1f");
        if (show_slot_tq[s] == 1)
            ReadoutText(canvas, 50, RowOf(s), "          ", plot_point_arrays[pqTorque][s][column], "%.1f");
        if (show_bmep == 1)
            ReadoutText(canvas, 90, RowOf(s), "          ", plot_point_arrays[pqBmep][s][column], "%.1f");
    }
}

void TForm1::grafwinMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
    TCanvas* canvas = grafwin->Canvas();
    if (Button == mbLeft && zoom_dragging == 1) {
        zoom_dragging = 0;
        InvertedRectangle(canvas);
        const evaluation::GraphRanges zoomed = evaluation::ZoomedRanges(
            {{graph_hp_min, graph_hp_max}, {graph_speed_min, graph_speed_max}, {graph_rpm_min, graph_rpm_max}},
            zoom_rect, graph_x_is_speed == 1);
        graph_hp_min = zoomed.power.min;
        graph_hp_max = zoomed.power.max;
        graph_speed_min = zoomed.speed.min;
        graph_speed_max = zoomed.speed.max;
        graph_rpm_min = zoomed.rpm.min;
        graph_rpm_max = zoomed.rpm.max;
        canvas->Pen()->SetMode(pmCopy);
        graph_zoomed = 1;
        update_grafpageClick(this);
    }
    if (Button == mbRight && cursor_active == 1) {
        CursorUp(canvas);
        update_grafpageClick(this);
    }
}

void TForm1::analogdisplayMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int) {
    if (Button == mbRight) CursorDown(analogdisplay->Canvas(), X);
}

void TForm1::analogdisplayMouseMove(TObject*, TShiftState, int X, int) {
    TRadioGroup* runs[4] = {pgraphsel1, pgraphsel2, pgraphsel3, pgraphsel4};
    const int zoom = evaluation::AnalogZoom();
    if (cursor_active != 1 || slot_result_curves[rcSpeed] == nullptr) return;
    TCanvas* canvas = analogdisplay->Canvas();
    CursorMove(canvas, X);
    const double mphFactor = mphflagbox->Checked() ? 1.609344 : 1.0;
    for (int s = 0; s < 4; ++s) {
        const int run = runs[s]->ItemIndex();
        if (run < 1 || run > 4) continue;
        const int i = evaluation::AnalogReadoutSample(X, zoom, evaluation::SlotShift(s), analog_scroll_pos);
        const double speed = slot_result_curves[rcSpeed][s][i];
        canvas->Font()->SetColor(evaluation::kSlotColors[s]);
        ReadoutText(canvas, 5, RowOf(s), "           ", speed, "%.1f");
        ReadoutText(canvas, 50, RowOf(s), "             ", speed * slot_header_values[s][run - 1] * mphFactor, "%.0f");
    }
}

void TForm1::analogdisplayMouseUp(TObject*, TMouseButton Button, TShiftState, int, int) {
    if (Button == mbRight && cursor_active == 1) {
        CursorUp(analogdisplay->Canvas());
        update_grafpageClick(this);
    }
    redraw_graphs();
}

namespace {

bool adjustingSpin = false;

// A spin edit's value (truncated) into its global and its edit, after the step rule
// of the maximum speed or power where there is one; then the graph again.
void TakeAxisSpin(TForm1& form, TUxSpinEdit* spin, evaluation::SpinStep (*rule)(int), std::int32_t& global,
                  TEdit* shown) {
    if (adjustingSpin) return;
    if (rule != nullptr) {
        const evaluation::SpinStep step = rule(spin->AsInteger());
        spin->SetIncrement(step.increment);
        if (step.value != spin->AsInteger()) {
            adjustingSpin = true;
            spin->SetValue(step.value);
            adjustingSpin = false;
        }
    }
    global = spin->AsInteger();
    shown->SetText(IntToStr(global));
    form.update_grafpageClick(&form);
}

}  // namespace

void TForm1::maxkmt_spinChange(TObject*) {
    TakeAxisSpin(*this, maxkmt_spin, evaluation::MaxSpeedStep, graph_speed_max, endkmhedit);
}
void TForm1::minkmt_spinChange(TObject*) { TakeAxisSpin(*this, minkmt_spin, nullptr, graph_speed_min, startkmhedit); }
void TForm1::maxrpm_spinChange(TObject*) { TakeAxisSpin(*this, maxrpm_spin, nullptr, graph_rpm_max, endrpmedit); }
void TForm1::minrpm_spinChange(TObject*) { TakeAxisSpin(*this, minrpm_spin, nullptr, graph_rpm_min, startrpmedit); }
void TForm1::maxhp_spinChange(TObject*) {
    TakeAxisSpin(*this, maxhp_spin, evaluation::MaxPowerStep, graph_hp_max, endhpedit);
}
void TForm1::minhp_spinChange(TObject*) { TakeAxisSpin(*this, minhp_spin, nullptr, graph_hp_min, starthpedit); }

// The axis edits' labels name the units the page shows.
void TForm1::grafside1Enter(TObject*) {
    const bool kw = kwflagbox->Checked();
    show_power_kw = kw ? 1 : 0;
    maxhp_label->SetCaption(kw ? "Max. Kw" : "Max. Hp");
    minhp_label->SetCaption(kw ? "Min. Kw" : "Min. Hp");
    const bool mph = mphflagbox->Checked();
    speed_in_mph = mph ? 1 : 0;
    maxkmt_label->SetCaption(mph ? "Max. Mph" : "Max. Kph");
    minkmt_label->SetCaption(mph ? "Min. Mph" : "Min. Kph");
}

void TForm1::showall_redbuttonClick(TObject*) {
    show_all_runs = show_all_runs == 1 ? 0 : 1;
    showall_redbutton->SetCaption(show_all_runs == 1 ? "One " : "All ");
    update_grafpageClick(this);
}

// Choosing a run of test 1 shows that run alone again.
void TForm1::test1groupClick(TObject*) {
    show_all_runs = 0;
    showall_redbutton->SetCaption("All ");
}

void TForm1::BindGraphPageHandlers() {
    grafwin->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        grafwinMouseDown(S, B, Sh, X, Y);
    };
    grafwin->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { grafwinMouseMove(S, Sh, X, Y); };
    grafwin->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        grafwinMouseUp(S, B, Sh, X, Y);
    };
    analogdisplay->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        analogdisplayMouseDown(S, B, Sh, X, Y);
    };
    analogdisplay->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) {
        analogdisplayMouseMove(S, Sh, X, Y);
    };
    analogdisplay->OnMouseUp = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        analogdisplayMouseUp(S, B, Sh, X, Y);
    };
    maxkmt_spin->OnChange = [this](TObject* S) { maxkmt_spinChange(S); };
    minkmt_spin->OnChange = [this](TObject* S) { minkmt_spinChange(S); };
    maxrpm_spin->OnChange = [this](TObject* S) { maxrpm_spinChange(S); };
    minrpm_spin->OnChange = [this](TObject* S) { minrpm_spinChange(S); };
    maxhp_spin->OnChange = [this](TObject* S) { maxhp_spinChange(S); };
    minhp_spin->OnChange = [this](TObject* S) { minhp_spinChange(S); };
    grafside1->OnShow = [this](TObject* S) { grafside1Enter(S); };
    data1->OnPaint = [this](TObject* S) { update_grafpageClick(S); };
    scalegroup->OnClick = [this](TObject* S) { update_grafpageClick(S); };
    test1group->OnClick = [this](TObject* S) { test1groupClick(S); };
    showall_redbutton->OnClick = [this](TObject* S) { showall_redbuttonClick(S); };
}
