/*
 * Draws the analog page on screen: the left and right scale strips, a dotted grid, and for each
 * slot with a chosen run its main curve and the checked channel curves over it. A full redraw
 * paints the scales, clears the plot, then evaluates and draws one slot after another. The result
 * curves are kept per slot and not per run, so a run has to be evaluated before its slot is drawn.
 * The small query functions turn the controls into numbers, and the printout reads the same ones.
 */
#include "evaluation/AnalogDisplay.h"

#include <span>
#include <vector>

#include "bench/RunTestLoop.h"
#include "evaluation/CurveRun.h"
#include "evaluation/EvaluationState.h"
#include "evaluation/ResultGraph.h"
#include "evaluation/SlotEvaluation.h"
#include "evaluation/core/AnalogTrace.h"
#include "evaluation/core/RunEvaluation.h"
#include "files/AnalogSettingsControls.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Edit.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/framework/UpDown.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Pen.h"
#include "platform/runtime/Numbers.h"
#include "state/AnalogWindowControls.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/WindowPointers.h"
#include "widgets/SpinEdit.h"

namespace {

constexpr TColor kStripColor = 0x1F1F1F;

// Callers dereference this directly, so the main window must exist; redraw_graphs tests that
// before it draws anything.
TForm1Controls* Main() { return Form1Controls; }

// A scale strip's canvas, cleared with the panel's colour, numbers in the strip's font.
TCanvas* ClearedStrip(TPaintBox* strip, int width) {
    // A missing strip gives null, and the callers then skip their texts.
    if (strip == nullptr) return nullptr;
    TCanvas* canvas = strip->Canvas();
    canvas->Font()->Assign(strip->Font());
    canvas->Brush()->SetColor(kStripColor);
    canvas->FillRect(TRect(0, 0, width, 549));
    SetBkMode(canvas->Handle(), TRANSPARENT);
    return canvas;
}

// The slots hold pointers to the windows' control pointers, so the outer pointer is tested here
// before it is followed.
AnsiString TextOf(TEdit** edit) { return fw::TextOf(edit != nullptr ? *edit : nullptr); }
double NumberOf(TEdit** edit, const char* caption, int channel) {
    return bench::ConversionNumber(edit != nullptr ? *edit : nullptr, caption, channel);
}
bool FirstItem(TRadioGroup** group) { return fw::ItemIndexOr(group != nullptr ? *group : nullptr, 0) == 0; }

// The conversion controls of channel 1..10 while their window lives.
bool ConversionOf(int channel, state::ConversionSlots& slots) {
    // Channels 1 to 5 have their controls in one window and the rest in another. When that window
    // is gone, slots stays untouched and the caller falls back to its default.
    if (channel <= 5) {
        TForm8Controls* window = state::Window(Form8Controls);
        if (window == nullptr) return false;
        slots = state::ConversionSlotsOf(*window, channel);
    } else {
        TForm10Controls* window = state::Window(Form10Controls);
        if (window == nullptr) return false;
        slots = state::ConversionSlotsOf(*window, channel);
    }
    return true;
}

}  // namespace

evaluation::ChannelConversion evaluation::ChannelConversionOf(int channel, int smoothing) {
    evaluation::ChannelConversion c;
    state::ConversionSlots slots{};
    if (!ConversionOf(channel, slots)) return c;
    c.factor = NumberOf(slots.factor, "\"* / factor\"", channel);
    c.multiply = FirstItem(slots.factorUse);
    c.offset = NumberOf(slots.offset, "\"+ - factor\"", channel);
    c.add = FirstItem(slots.offsetUse);
    c.invert = slots.invert != nullptr && fw::CheckedOf(*slots.invert);
    // The smoothing setting reaches channels 1 and 6 only; the others keep the default of
    // ChannelConversion.
    if (channel == 1 || channel == 6) c.smoothing = smoothing;
    return c;
}

double evaluation::ChannelDelayOf(int channel) {
    state::ConversionSlots slots{};
    return ConversionOf(channel, slots) ? NumberOf(slots.delay, "\"Time delay\"", channel) : 0.0;
}

int evaluation::SlotShift(int slot) {
    TUpDown* shifts[4] = {Main()->move1, Main()->move2, Main()->move3, Main()->move4};
    // A slot outside 0..3 or a missing control counts as no shift.
    return slot >= 0 && slot < 4 && shifts[slot] != nullptr ? shifts[slot]->Position() : 0;
}

int evaluation::AnalogZoom() {
    int zoom = Main()->zoomupdown != nullptr ? Main()->zoomupdown->Position() : 1;
    // Zoom is the x step between samples, so at 0 all points of a curve would fall into one
    // column.
    if (zoom < 1) {
        zoom = 1;
        if (Main()->zoomupdown != nullptr) Main()->zoomupdown->SetPosition(1);
    }
    return zoom;
}

std::vector<AnsiString> evaluation::LeftScaleTextsOf(int channel) {
    files::LeftScaleSlots slots{};
    // Callers pass the list index + 1. With nothing selected the index is -1, which asks for
    // channel 0 and gets no texts.
    if (channel >= 1 && channel <= 5 && state::Window(Form6Controls) != nullptr)
        slots = files::LeftScaleSlotsOf(*Form6Controls, channel);
    else if (channel >= 6 && channel <= 10 && state::Window(Form11Controls) != nullptr)
        slots = files::LeftScaleSlotsOf(*Form11Controls, channel);
    else
        return {};
    std::vector<AnsiString> texts;
    // The order matters: draw_scale_texts pairs text k with row k of its table, and the printout
    // with entry k of its level list.
    for (int k = 0; k < 12; ++k) texts.push_back(TextOf(slots[k]));
    return texts;
}

evaluation::AnalogQuantity evaluation::ChosenQuantity() {
    const int item = fw::ItemIndexOr(Main()->vskala, 0);
    // Index 0 is power and 1 is speed; any other index gives rpm.
    return item == 0 ? AnalogQuantity::Power : item == 1 ? AnalogQuantity::Speed : AnalogQuantity::Rpm;
}

evaluation::TraceEnds evaluation::TraceEndsOfRun(int slot, int run, AnalogQuantity quantity) {
    // A slot's runs lie end to end in one array, so run 2 starts at 2 * kRunSamples. The point
    // count next to it is kept per slot only and belongs to the run last evaluated.
    const std::span<const std::uint32_t> counts(&slot_speed_counts[slot][run * state::kRunSamples], state::kRunSamples);
    return TraceEndsOf(quantity, RecordedSamples(counts), slot_curve_points[slot]);
}

TCheckBox* evaluation::ChannelBox(int channel) {
    TCheckBox* boxes[10] = {Main()->dana1, Main()->dana2, Main()->dana3, Main()->dana4, Main()->dana5,
                            Main()->dana6, Main()->dana7, Main()->dana8, Main()->dana9, Main()->dana10};
    return channel >= 1 && channel <= 10 ? boxes[channel - 1] : nullptr;
}

namespace {

// A text drawn whole in a strip `width` wide: one wider than the strip is drawn in a
// smaller size of the strip's font, down to the smallest that still reads.
void TextOutWhole(TCanvas* canvas, int y, const AnsiString& text, int width) {
    constexpr int kSmallestPixels = 7;
    const int height = canvas->Font()->Height();
    // A negative font height means character height in pixels, and the shrinking works on its
    // size. From -12 it tries -11, -10 and so on until the text fits or 7 is reached; at 7 the
    // text is drawn even if still too wide.
    int pixels = height < 0 ? -height : height;
    while (canvas->TextWidth(text) > width && pixels > kSmallestPixels) canvas->Font()->SetHeight(-(--pixels));
    canvas->TextOut(0, y, text);
    // Put back so that the next text starts from the full size again.
    canvas->Font()->SetHeight(height);
}

}  // namespace

void draw_scale_texts() {
    constexpr int kStripWidth = 45;
    TCanvas* left = ClearedStrip(Main()->lskala, kStripWidth);
    // The strip is already cleared at this point, so without a channel list it stays empty rather
    // than showing old numbers.
    if (left == nullptr || Main()->left_scale == nullptr) return;
    const auto texts = evaluation::LeftScaleTextsOf(Main()->left_scale->ItemIndex() + 1);
    for (std::size_t k = 0; k < texts.size(); ++k)
        TextOutWhole(left, evaluation::kLeftScaleRows[k], texts[k], kStripWidth);
}

void draw_graph_scales() {
    draw_scale_texts();
    TCanvas* right = ClearedStrip(Main()->hskala, 47);
    if (right == nullptr) return;
    for (const auto& text : evaluation::RightScaleTexts(evaluation::ChosenQuantity(), graph_hp_max, graph_rpm_min, graph_rpm_max,
                                                        show_power_kw == 1, speed_in_mph == 1))
        right->TextOut(0, text.y, text.text.c_str());
}

void clear_graph_canvas() {
    if (Main()->analogdisplay == nullptr) return;
    TCanvas* plot = Main()->analogdisplay->Canvas();
    plot->Brush()->SetColor(clBlack);
    plot->FillRect(TRect(0, 0, 900, 550));
    // Nine dotted rows, 55 pixels apart, split the 550 rows into ten levels; the outer edges get
    // no dots.
    for (int y = 55; y <= 495; y += 55)
        for (int x = 0; x <= 890; x += 10) plot->SetPixels(x, y, 0xFFFFFF);
}

void draw_slot_curves(std::int16_t slot, std::int16_t run) {
    if (Main()->analogdisplay == nullptr || slot < 0 || slot > 3 || run < 0 || run > 3) return;
    TCanvas* plot = Main()->analogdisplay->Canvas();
    double delays[10];
    // Read once per slot, as the channel loop below would otherwise go back to the controls for
    // each sample.
    for (int n = 0; n < 10; ++n) delays[n] = evaluation::ChannelDelayOf(n + 1);
    const int zoom = evaluation::AnalogZoom();
    const int shift = evaluation::SlotShift(slot);
    plot->Pen()->SetColor(evaluation::kSlotColors[slot]);
    const double* time = slot_result_curves[rcTime][slot];
    const double* speed = slot_result_curves[rcSpeed][slot];
    const double* power = slot_result_curves[rcPower][slot];
    const evaluation::AnalogQuantity quantity = evaluation::ChosenQuantity();
    // With the mph box checked the speed is first turned from miles to kilometres, so 100 counts
    // as 160.9344 before the slot's header value is applied.
    const double rpmFactor =
        slot_header_values[slot][run] * (fw::CheckedOf(Main()->mphflagbox) ? 1.609344 : 1.0);
    // The sample shown at the left edge. Scroll 20 with shift 5 starts at sample 25; scroll 20
    // with shift -30 is held at 0, since the index goes straight into the arrays.
    const int first = std::max(0, analog_scroll_pos + shift);
    const evaluation::TraceEnds end = evaluation::TraceEndsOfRun(slot, run, quantity);

    std::vector<TPoint> points;
    int x = 0;
    // At zoom 3 the samples 25, 26 and 27 land at x = 0, 3 and 6.
    for (int i = first; i < end.main; ++i, x += zoom) {
        const int y = quantity == evaluation::AnalogQuantity::Power ? evaluation::PowerRow(power[i], graph_hp_max)
                      : quantity == evaluation::AnalogQuantity::Speed
                          ? evaluation::SpeedRow(speed[i])
                          : evaluation::RpmRow(speed[i] * rpmFactor, graph_rpm_min, graph_rpm_max);
        points.emplace_back(x, y);
    }
    evaluation::DrawCurveRun(*plot, {0, 549}, points);

    const int smoothing = TruncToInt(ux::SpinValueOf(Main()->analogsmooth));
    const std::span<const double> times(time, state::kRunSamples);
    for (int n = 0; n < 10; ++n) {
        if (!fw::CheckedOf(evaluation::ChannelBox(n + 1))) continue;
        const auto conversion = evaluation::ChannelConversionOf(n + 1, smoothing);
        if (!evaluation::Drawable(conversion)) continue;
        const std::span<const std::uint16_t> samples(slot_analog[n][slot][run], state::kRunSamples);
        points.clear();
        // Channels start again at x = 0 from the same first sample, which keeps them in line with
        // the main curve.
        x = 0;
        for (int i = first; i < end.channels; ++i, x += zoom) {
            // The delay changes which sample is read, not where it is drawn: the point stays in
            // column i and takes its value from sample j.
            const int j = evaluation::DelayedSample(times, i, delays[n]);
            points.emplace_back(x, TruncToInt(evaluation::ChannelRow(samples, j, conversion)));
        }
        // From the left edge at the first point's height.
        if (points.empty()) continue;
        evaluation::DrawCurveRun(*plot, {0, points[0].y}, points);
    }
}

void redraw_graphs() {
    // Without the main window or the result buffers there is nothing to draw into or from.
    if (Main() == nullptr || slot_result_curves[0] == nullptr) return;
    draw_graph_scales();
    clear_graph_canvas();
    show_slot_hp[1] = 1;
    TRadioGroup* runs[4] = {Main()->pgraphsel1, Main()->pgraphsel2, Main()->pgraphsel3, Main()->pgraphsel4};
    for (int s = 0; s < 4; ++s) {
        const int k = fw::ItemIndexOr(runs[s], 0);
        // Item 0 means no run for this slot; items 1 to 4 stand for runs 0 to 3. Evaluation comes
        // right before drawing because the curves and their end points are read from the slot's
        // results.
        if (k > 0 && k <= 4) {
            evaluate_slot(s, k - 1);
            draw_slot_curves(static_cast<std::int16_t>(s), static_cast<std::int16_t>(k - 1));
        }
    }
}
