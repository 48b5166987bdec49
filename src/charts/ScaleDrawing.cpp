// Drawing of TScale's ticks, labels and caption along its base line.
#include <algorithm>
#include <cmath>

#include "charts/Scale.h"
#include "charts/ScaleDateTicks.h"
#include "charts/ScaleTicks.h"

namespace {

// Limits the recorded positions only; ticks beyond it are still drawn.
constexpr int kMaxRecordedTicks = 250;

}  // namespace

// +1 when ticks and labels lie toward larger coordinates (down or right), else -1.
int TScale::Inward() const { return scaleType_ == sctXT || scaleType_ == sctYL ? 1 : -1; }

void TScale::DrawXScale(TCanvas* Canvas, int y) {
    // Stored back in the member, and done before DrawTicks, which divides by it when it checks a
    // date range.
    minTicks_ = std::clamp(minTicks_, 2, 20);
    DrawTicks(Canvas, true, y);
    DrawCaption(Canvas, true, y);
}

void TScale::DrawYScale(TCanvas* Canvas, int x) {
    DrawTicks(Canvas, false, x);
    DrawCaption(Canvas, false, x);
}

namespace {

// Where a label goes and whether it is written: labels that would overlap one already
// placed (with a gap of a few pixels) are left out, decades of a logarithmic scale first.
struct LabelPlace {
    // A width of 0 means the tick has no text, and ChooseShownLabels skips it; DrawTicks therefore
    // gives each real label a width of at least 1.
    int left = 0, top = 0, width = 0, height = 0;
    bool shown = false;
};

constexpr int kLabelGap = 4;

// Compares extents along the axis only. On a horizontal axis a label from 10 to 30 clashes with
// one that starts at 33, but not with one at 34.
bool Overlap(const LabelPlace& a, const LabelPlace& b, bool horizontal) {
    if (horizontal) return a.left < b.left + b.width + kLabelGap && b.left < a.left + a.width + kLabelGap;
    return a.top < b.top + b.height + 1 && b.top < a.top + a.height + 1;
}

// Greedy, in tick order within each pass: a label is kept if it is clear of all kept so far. Of
// labels 30 wide starting at 0, 20 and 40 the first and third stay; the second hits the first and,
// once dropped, blocks nothing.
void ChooseShownLabels(const std::vector<zel::ScaleTick>& ticks, std::vector<LabelPlace>& places, bool horizontal) {
    std::vector<std::size_t> order;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < ticks.size(); ++i)
            if (places[i].width > 0 && ticks[i].decade == (pass == 0)) order.push_back(i);
    std::vector<std::size_t> shown;
    for (std::size_t i : order) {
        bool free = true;
        for (std::size_t j : shown) free = free && !Overlap(places[i], places[j], horizontal);
        if (!free) continue;
        places[i].shown = true;
        shown.push_back(i);
    }
}

}  // namespace

// Measures each label's box in a first pass, settles the overlaps, then draws the ticks and the
// chosen labels in a second. Both passes must compute a label's place alike, or the overlap test
// would judge boxes other than those drawn.
void TScale::DrawTicks(TCanvas* canvas, bool horizontal, int base) {
    canvas->Brush()->SetStyle(transparent_ ? bsClear : bsSolid);
    // Emptied before the message check, so a scale that shows a message keeps no recorded ticks
    // from an earlier drawing.
    tickPositions_.clear();
    tickPositions_.reserve(kMaxRecordedTicks);
    zel::ScaleTickLayout layout;
    if (labelType_ == ftDateTime) {
        if (DrawDateTimeMessage(canvas, horizontal, base)) return;
        layout = zel::LayOutDateTimeTicks({rangeLow_, rangeHigh_, minTicks_, shortTicks_, dateFormat_});
    } else {
        layout = zel::LayOutTicks(TickRequest());
    }
    const int in = Inward();
    const int heightOf0 = canvas->TextHeight("0");
    // Label boxes first (a horizontal label and its date line are kept inside the scale's width).
    std::vector<LabelPlace> places(layout.ticks.size());
    // The lower limit wins: a label wider than the scale starts at 2 and runs over the far edge.
    // In a width of 100, a label 30 wide that wants to start at 85 is moved to 68.
    const auto keptInside = [this](int left, int w) { return std::max(2, std::min(left, Width() - w - 2)); };
    for (std::size_t i = 0; i < layout.ticks.size(); ++i) {
        const zel::ScaleTick& t = layout.ticks[i];
        if (!t.labelled || t.label.IsEmpty()) continue;
        const int along = R2M(t.value);
        const int w = canvas->TextWidth(t.label);
        LabelPlace& p = places[i];
        if (horizontal) {
            const int h = canvas->TextHeight(t.label);
            p.left = keptInside(along - w / 2, w), p.width = std::max(w, 1), p.height = h;
            p.top = in > 0 ? base + 7 : base - 7 - h;
            if (!t.dateLine.IsEmpty()) {
                const int dw = canvas->TextWidth(t.dateLine);
                const int dl = keptInside(along - dw / 2, dw);
                // The box must span both lines. The width needs the old p.left, so it is set
                // first: a label from 40 to 70 with a date from 30 to 80 gives 80 - 30 = 50.
                p.width = std::max(p.left + p.width, dl + dw) - std::min(p.left, dl);
                p.left = std::min(p.left, dl);
            }
        } else {
            p.left = in > 0 ? base + 8 : base - 6 - w - 2, p.width = std::max(w, 1);
            p.top = along - heightOf0 / 2, p.height = t.dateLine.IsEmpty() ? heightOf0 : 2 * heightOf0;
        }
    }
    ChooseShownLabels(layout.ticks, places, horizontal);
    for (std::size_t i = 0; i < layout.ticks.size(); ++i) {
        const zel::ScaleTick& t = layout.ticks[i];
        const int along = R2M(t.value);
        const int length = t.isLong ? (horizontal ? 7 : 6) : (horizontal ? 4 : layout.logarithmic ? 6 : 4);
        if (t.recorded && NumTicks() < kMaxRecordedTicks) tickPositions_.push_back(t.value);
        const int tx = horizontal ? along : base, ty = horizontal ? base : along;
        canvas->MoveTo(tx, ty);
        if (horizontal) canvas->LineTo(tx, ty + in * length);
        else canvas->LineTo(tx + in * length, ty);
        if (places[i].shown) {
            const int w = canvas->TextWidth(t.label);
            if (horizontal) {
                const int h = canvas->TextHeight(t.label);
                const int top = in > 0 ? base + 7 : base - 7 - h;
                canvas->TextOut(keptInside(along - w / 2, w), top, t.label);
                if (!t.dateLine.IsEmpty()) {
                    const int dw = canvas->TextWidth(t.dateLine);
                    // The date goes one line further from the base line: below the label when
                    // ticks point down, above it when they point up.
                    canvas->TextOut(keptInside(along - dw / 2, dw), top + in * h, t.dateLine);
                }
            } else {
                const int left = in > 0 ? base + 8 : base - 6 - w - 2;
                canvas->TextOut(left, along - heightOf0 / 2, t.label);
                if (!t.dateLine.IsEmpty()) {
                    const int dLeft = in > 0 ? base + 8 : base - 6 - canvas->TextWidth(t.dateLine) - 2;
                    canvas->TextOut(dLeft, along - heightOf0 / 2 + heightOf0, t.dateLine);
                }
            }
        }
        // Runs after the tick and its label, also for ticks whose label was left out. c is a copy,
        // so a handler can't change the pointer used for the remaining ticks.
        if (OnScaleTickDrawn) {
            TCanvas* c = canvas;
            OnScaleTickDrawn(this, c, scaleType_, t.value, tx, ty);
        }
    }
}

// Shared by DrawTicks and WidestLabel, so that the width measured belongs to the same layout that
// is drawn.
zel::ScaleTickRequest TScale::TickRequest() const {
    zel::ScaleTickRequest request;
    request.rangeLow = rangeLow_;
    request.rangeHigh = rangeHigh_;
    request.minTicks = minTicks_;
    request.shortTicks = shortTicks_;
    request.decPlaces = decPlaces_;
    request.logarithmic = logarithmic_;
    request.labelType = labelType_;
    request.userTickText = userTickText_;
    request.scaleInscript = scaleInscript_;
    return request;
}

// The widest label the scale writes for its range (0 without labels).
int TScale::WidestLabel(TCanvas* canvas) const {
    if (labelType_ == ftDateTime || labelType_ == ftNoFigs) return 0;
    int widest = 0;
    for (const zel::ScaleTick& t : zel::LayOutTicks(TickRequest()).ticks)
        if (t.labelled) widest = std::max(widest, canvas->TextWidth(t.label));
    return widest;
}

// Returns true when it wrote a message in place of the ticks. An end that is not a number fails
// the comparisons and counts as invalid; equal ends are valid but too short.
bool TScale::DrawDateTimeMessage(TCanvas* canvas, bool horizontal, int base) {
    const bool valid = rangeHigh_ >= rangeLow_ && rangeLow_ >= -693593 && rangeHigh_ <= 3000000;
    const bool tooShort = valid && (rangeHigh_ - rangeLow_) / minTicks_ <= 1.1574e-5;
    if (valid && !tooShort) return false;
    const int middle = R2M((rangeLow_ + rangeHigh_) / 2);
    if (horizontal) {
        const AnsiString text = valid ? "DateTime range is below 1 second" : "invalid DateTime scale";
        const int top = Inward() > 0 ? base + 7 : base - 7 - canvas->TextHeight(text);
        canvas->TextOut(middle - canvas->TextWidth(text) / 2, top, text);
        return true;
    }
    static const char* const kInvalid[] = {"invalid", "DateTime", "scale"};
    static const char* const kShort[] = {"DateTime", "range is", "below 1", "second"};
    const char* const* lines = valid ? kShort : kInvalid;
    const int count = valid ? 4 : 3;
    const int lineHeight = canvas->TextHeight("T");
    for (int i = 0; i < count; ++i) {
        const AnsiString text = lines[i];
        const int top = middle + (i - 1) * lineHeight;
        const int left = Inward() > 0 ? base + 2 : base - 2 - canvas->TextWidth(text);
        canvas->TextOut(left, top, text);
    }
    return true;
}

// The stored position is an offset: across the scale from the base line, along it from the anchor.
// Centred between margins of 30 and 10 in a width of 200, the anchor is 30 + 160 / 2 = 110.
void TScale::DrawCaption(TCanvas* canvas, bool horizontal, int base) {
    if (caption_.IsEmpty()) return;
    int x = captionPosX_, y = captionPosY_;
    if (horizontal) {
        y += base;
        switch (captionAnchor_) {
        case uaSclTopLft: x += marginLeft_; break;
        case uaSclCenter: x += marginLeft_ + (Width() - marginLeft_ - marginRight_) / 2; break;
        case uaSclBotRgt: x += Width() - marginRight_; break;
        }
    } else {
        x += base;
        switch (captionAnchor_) {
        case uaSclTopLft: y += marginTop_; break;
        case uaSclCenter: y += marginTop_ + (Height() - marginTop_ - marginBottom_) / 2; break;
        case uaSclBotRgt: y += Height() - marginBottom_; break;
        }
    }
    const int w = canvas->TextWidth(caption_), h = canvas->TextHeight(caption_);
    int left = captionAlignment_ == taLeftJustify ? x : captionAlignment_ == taRightJustify ? x - w : x - w / 2;
    // The caption is kept whole inside the scale's area (with the chart's default
    // margins the place below the labels is a few pixels short of a line).
    left = std::max(0, std::min(left, Width() - w));
    // With max outermost, a caption larger than the scale starts at 0 and is cut at the far end.
    y = std::max(0, std::min(y, Height() - h));
    canvas->TextOut(left, y, caption_);
}
