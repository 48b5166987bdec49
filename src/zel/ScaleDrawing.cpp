// Drawing of TScale's ticks, labels and caption along its base line.
#include <algorithm>
#include <cmath>

#include "zel/Scale.h"
#include "zel/ScaleDateTicks.h"
#include "zel/ScaleTicks.h"

namespace {

// Limits only the list of recorded tick values; ticks beyond it are still drawn.
constexpr int kMaxRecordedTicks = 250;

}  // namespace

// +1 when ticks and labels lie toward larger coordinates (down or right), else -1.
int TScale::Inward() const { return scaleType_ == sctXT || scaleType_ == sctYL ? 1 : -1; }

void TScale::DrawXScale(TCanvas* Canvas, int y) {
    // The clamped count is stored back, so the member itself changes. The date/time check also
    // divides the range by it.
    minTicks_ = std::clamp(minTicks_, 2, 20);
    DrawTicks(Canvas, true, y);
    DrawCaption(Canvas, true, y);
}

void TScale::DrawYScale(TCanvas* Canvas, int x) {
    DrawTicks(Canvas, false, x);
    DrawCaption(Canvas, false, x);
}

void TScale::DrawTicks(TCanvas* canvas, bool horizontal, int base) {
    // A clear brush leaves the background visible behind the label text; a solid one fills it.
    canvas->Brush()->SetStyle(transparent_ ? bsClear : bsSolid);
    // The list is rebuilt on each draw and holds scale values, not pixels.
    tickPositions_.clear();
    tickPositions_.reserve(kMaxRecordedTicks);
    zel::ScaleTickLayout layout;
    if (labelType_ == ftDateTime) {
        // A message takes the place of the ticks and leaves the recorded list empty; the caller
        // still draws the caption.
        if (DrawDateTimeMessage(canvas, horizontal, base)) return;
        layout = zel::LayOutDateTimeTicks({rangeLow_, rangeHigh_, minTicks_, shortTicks_, dateFormat_});
    } else {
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
        layout = zel::LayOutTicks(request);
    }
    const int in = Inward();
    const int heightOf0 = canvas->TextHeight("0");
    for (const zel::ScaleTick& t : layout.ticks) {
        const int along = R2M(t.value);
        // Long ticks are 7 pixels on a horizontal scale and 6 on a vertical one. Short ticks are
        // 4, except on a vertical logarithmic scale, where they are 6 like the long ones.
        const int length = t.isLong ? (horizontal ? 7 : 6) : (horizontal ? 4 : layout.logarithmic ? 6 : 4);
        if (t.recorded && NumTicks() < kMaxRecordedTicks) tickPositions_.push_back(t.value);
        const int tx = horizontal ? along : base, ty = horizontal ? base : along;
        canvas->MoveTo(tx, ty);
        if (horizontal) canvas->LineTo(tx, ty + in * length);
        else canvas->LineTo(tx + in * length, ty);
        if (t.labelled && !t.label.IsEmpty()) {
            const int w = canvas->TextWidth(t.label);
            if (horizontal) {
                const int half = w / 2;
                int left = along - half;
                // Keeps the centred label 2 pixels inside the control. With Width 200, a label 30
                // wide and a tick at 190, 190 + 15 passes 198, so the left edge becomes 200 - 30 -
                // 2 = 168.
                if (left < 2) left = 2;
                else if (along + half >= Width() - 2) left = Width() - 2 * half - 2;
                const int h = canvas->TextHeight(t.label);
                const int top = in > 0 ? base + 7 : base - 7 - h;
                canvas->TextOut(left, top, t.label);
                if (!t.dateLine.IsEmpty()) {
                    const int dw = canvas->TextWidth(t.dateLine);
                    // The date line goes on the far side of the label from the base line: below it
                    // when ticks point down, above it when they point up. Only its left edge is
                    // held inside the control.
                    canvas->TextOut(std::max(2, along - dw / 2), top + in * h, t.dateLine);
                }
            } else {
                // Labels left of the base line are right-aligned, each ending 8 pixels from it.
                const int left = in > 0 ? base + 8 : base - 6 - w - 2;
                // Half the height of a digit centres the label on its tick; the date line goes one
                // text height lower on either side of the scale.
                canvas->TextOut(left, along - heightOf0 / 2, t.label);
                if (!t.dateLine.IsEmpty()) {
                    const int dLeft = in > 0 ? base + 8 : base - 6 - canvas->TextWidth(t.dateLine) - 2;
                    canvas->TextOut(dLeft, along - heightOf0 / 2 + heightOf0, t.dateLine);
                }
            }
        }
        // Called for unlabelled ticks too, after the tick and its label are drawn. The coordinates
        // passed are where the tick meets the base line.
        if (OnScaleTickDrawn) {
            TCanvas* c = canvas;
            OnScaleTickDrawn(this, c, scaleType_, t.value, tx, ty);
        }
    }
}

bool TScale::DrawDateTimeMessage(TCanvas* canvas, bool horizontal, int base) {
    const bool valid = rangeHigh_ >= rangeLow_ && rangeLow_ >= -693593 && rangeHigh_ <= 3000000;
    // Date/time values count days, so the limit is about one second per requested tick. A range of
    // 5 seconds with 10 ticks gives half a second each and brings up the message. An invalid range
    // skips the division.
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
        // The first line sits one line height above the middle and the others follow downward,
        // which keeps the block roughly centred.
        const int top = middle + (i - 1) * lineHeight;
        const int left = Inward() > 0 ? base + 2 : base - 2 - canvas->TextWidth(text);
        canvas->TextOut(left, top, text);
    }
    return true;
}

void TScale::DrawCaption(TCanvas* canvas, bool horizontal, int base) {
    if (caption_.IsEmpty()) return;
    // The stored position is an offset from the anchor along the scale and from the base line
    // across it.
    int x = captionPosX_, y = captionPosY_;
    if (horizontal) {
        y += base;
        switch (captionAnchor_) {
        case uaSclTopLft: x += marginLeft_; break;
        // The centre is that of the space between the margins: with Width 400 and margins 50 and
        // 30 it is 50 + 320 / 2 = 210.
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
    const int w = canvas->TextWidth(caption_);
    // Alignment decides which part of the text lies at x: its left end, its right end, or
    // otherwise its middle.
    const int left = captionAlignment_ == taLeftJustify ? x : captionAlignment_ == taRightJustify ? x - w : x - w / 2;
    canvas->TextOut(left, y, caption_);
}
