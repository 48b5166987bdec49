/*
 * Draws the main test's prompts, run number and needles on the paint box of Form12, and writes the
 * runs' ratios into the main window. Text goes through one font setter that leaves its font and
 * transparent background on the canvas, so text drawn later without a font of its own takes the
 * last one set. Needles are lines from a fixed centre to a table point, and the caller must erase
 * one at the index it was drawn at before drawing the next. The remaining calls mostly pass
 * straight to the screen's own drawing functions.
 */
#include "bench/LiveScreenView.h"

#include <algorithm>

#include "bench/MainTestScreen.h"
#include "bench/NeedleTables.h"
#include "bench/WindowDesign.h"
#include "gauges/GvAngularMeter.h"
#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Flush.h"
#include "platform/framework/PaintBox.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/runtime/Format.h"
#include "state/MainWindowControls.h"
#include "state/SharedBuffers.h"
#include "state/WindowPointers.h"

namespace bench {

namespace {

constexpr const char* kPromptFont = "BankGothic Md BT";

// Needle centres of the speedometer and the rpm meter.
constexpr int kSpeedCentreX = 197, kRpmCentreX = 577, kNeedleCentreY = 230;

TColor ColourOf(NeedlePen pen) {
    switch (pen) {
        case NeedlePen::Erase: return clBlack;
        case NeedlePen::Red: return clRed;
        case NeedlePen::Yellow: break;
    }
    return clYellow;
}

// The settings stay on the canvas after the call. With a transparent background new text does not
// wipe what lies under it, so old text has to be cleared separately.
void SetPromptFont(TCanvas* canvas, int size, TColor colour) {
    canvas->Font()->SetName(kPromptFont);
    canvas->Font()->SetSize(size);
    canvas->Font()->SetColor(colour);
    SetBkMode(canvas->Handle(), TRANSPARENT);
}

// Whether the prompt belongs to the run sequence (its line is cleared first and the
// font turns to 24-point red afterwards) or to a phase.
bool SequencePrompt(Prompt prompt) {
    return prompt == Prompt::StartSequence || prompt == Prompt::NextTest || prompt == Prompt::TestRunning;
}

// TestRunning is not listed: the run number drawn straight after it in StartRun ends by setting
// the same 24-point red.
bool RedAfterwards(Prompt prompt) {
    return prompt == Prompt::StartSequence || prompt == Prompt::NextTest || prompt == Prompt::AnalogCheck ||
           prompt == Prompt::RevCheck;
}

void DrawNeedle(const TGvAngularMeter& meter, int centreX, const std::int32_t* xs, const std::int32_t* ys, int index,
                NeedlePen pen) {
    TCanvas* canvas = state::Window(Form12)->pbox12->Canvas();
    // An index outside the tables is held at the nearest usable entry, so the two reads below stay
    // inside the arrays.
    const int i = std::clamp(index, 0, kNeedleEntries - 3);
    canvas->Pen()->SetColor(ColourOf(pen));
    canvas->MoveTo(centreX, kNeedleCentreY);
    canvas->LineTo(xs[i], ys[i]);
    // The black line starts at the needle's centre and cuts through the hub, which is therefore
    // repaired after each erasing.
    if (pen == NeedlePen::Erase) MendMeterHub(canvas, meter);
}

}  // namespace

// A phase's prompt starts in the screen's white; the two checks, which record nothing,
// say in red how they end.
PromptLine PromptLineOf(Prompt prompt) {
    switch (prompt) {
        // The colours have blue in the high byte: 0x00FF00 is green, 0x00FFFF yellow and 0x0000FF
        // red.
        case Prompt::StartSequence: return {"Press remote to start test sequence", 115, 0x00FF00, 28};
        case Prompt::NextTest: return {"Press button for next test", 250, 0x00FF00, 28};
        case Prompt::TestRunning: return {"Test running", 320, 0x00FFFF, 28};
        case Prompt::PreRecord: return {"Press remote to pre-record RPM", 170, 0xFFFFFF, 28};
        case Prompt::AnalogCheck: return {"Press remote to end A/D check", 190, 0x0000FF, 24};
        case Prompt::PresetRpm: return {"Press remote when preset RPM is reached", 70, 0xFFFFFF, 28};
        case Prompt::RevCheck: return {"Press remote to end RPM test", 195, 0x0000FF, 24};
    }
    return {"", 0, 0xFFFFFF, 28};
}

TCanvas* LiveScreenView::Canvas() { return state::Window(Form12)->pbox12->Canvas(); }

void LiveScreenView::ShowPrompt(Prompt prompt) {
    const PromptLine line = PromptLineOf(prompt);
    TCanvas* canvas = Canvas();
    // Clearing must come before the text is drawn, or it would wipe the new prompt as well.
    if (SequencePrompt(prompt)) clear_speedo_prompt();
    SetPromptFont(canvas, line.size, static_cast<TColor>(line.colour));
    canvas->TextOut(line.x, 5, line.text);
    if (RedAfterwards(prompt)) SetPromptFont(canvas, 24, clRed);
}

void LiveScreenView::ShowRunNumber(int run) {
    TCanvas* canvas = Canvas();
    // The last run's number goes with its whole cell (the prompt clearing's box is
    // sized for a smaller glyph than the fonts at hand draw).
    const TColor brush = canvas->Brush()->Color();
    // Colour and style are both put back after the fill, so drawing that relies on the canvas's
    // current brush is not changed by it.
    const TBrushStyle style = canvas->Brush()->Style();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBlack);
    canvas->FillRect(RunNumberCell(canvas));
    canvas->Brush()->SetColor(brush);
    canvas->Brush()->SetStyle(style);
    SetPromptFont(canvas, kRunNumberSize, clYellow);
    // Runs count from 0 in the code and from 1 on the screen: run 0 shows as "1".
    canvas->TextOut(kRunNumberX, kRunNumberY, Format("%d", run + 1));
    SetPromptFont(canvas, 24, clRed);
}

void LiveScreenView::DrawSpeedNeedle(int index, NeedlePen pen) {
    DrawNeedle(*state::Window(Form12)->speedometer, kSpeedCentreX, speed_needle_x, speed_needle_y, index, pen);
}

void LiveScreenView::DrawRpmNeedle(int index, NeedlePen pen) {
    DrawNeedle(*state::Window(Form12)->rpmmeter, kRpmCentreX, rpm_needle_x, rpm_needle_y, index, pen);
}

void LiveScreenView::DrawLambdaLabels() {
    draw_speedo_lambda_labels();
    SetPromptFont(Canvas(), 24, clRed);
}

void LiveScreenView::DrawChannelBar(std::uint16_t raw, int channel) { draw_channel_bar(raw, channel); }

int LiveScreenView::DrawThrottleBox() { return draw_throttle_box(); }

void LiveScreenView::HoldScreen() { HoldFlush(); }

void LiveScreenView::ReleaseScreen() { ReleaseFlush(); }

void LiveScreenView::ShowRunRatios() {
    if (Form1Controls == nullptr) return;
    TEdit* edits[4] = {Form1Controls->rpm100kmtedit, Form1Controls->rpm100kmtedit2, Form1Controls->rpm100kmtedit3,
                       Form1Controls->rpm100kmtedit4};
    // The stored ratio is rpm per unit of speed, so a hundred times it is the rpm at 100: a ratio
    // of 35.2 shows as "3520". An edit that does not exist is skipped.
    for (int run = 0; run < 4; ++run)
        if (edits[run] != nullptr) edits[run]->SetText(Format("%.0f", slot_header_values[0][run] * 100));
}

void LiveScreenView::ShowPresetError() {
    Application->MessageBox("Speed/Rpm data error, repeat test", "Error", MB_OK | MB_ICONQUESTION);
}

}  // namespace bench
