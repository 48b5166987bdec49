/*
 * Draws a bar of equal segments, lit up to the position and coloured in three zones. The value
 * setters hold the position within the range, and Limits turns it by way of a percentage into a
 * number of lit segments. Geometry runs through CalcPaintParams, which counts the segments that
 * fit, then calls SetBounds to snap the control to a whole number of them; snapping_ keeps the two
 * from calling each other without end. While a form loads, range and position are stored unchecked
 * and the setters leave the geometry to Loaded, which first puts the range in order.
 */
#include "gauges/GvLevelBar.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "gauges/GvPublishedTypes.h"
#include "gauges/GvUtils.h"
#include "platform/graphics/Canvas.h"

namespace {

// In declaration order: a stored form sets the range before the position.
const bool kLevelBarPublished = fw::PublishOnFirstUse([] {
    using L = TGvLevelBar;
    fw::Publish<L, TControl>("TGvLevelBar")
        .Integer("MaxValue", &L::MaxValue, &L::SetMaxValue, 100)
        .Integer("MinValue", &L::MinValue, &L::SetMinValue, 0)
        .Integer("Position", &L::Position, &L::SetPosition, 0)
        .Integer("Percent1", &L::Percent1, &L::SetPercent1, 60)
        .Integer("Percent2", &L::Percent2, &L::SetPercent2, 25)
        .Object("Palette1", MakeClassTypeInfo("TGvPalette"), &L::Palette1, &L::SetPalette1)
        .Object("Palette2", MakeClassTypeInfo("TGvPalette"), &L::Palette2, &L::SetPalette2)
        .Object("Palette3", MakeClassTypeInfo("TGvPalette"), &L::Palette3, &L::SetPalette3)
        .Object("Bevel", MakeClassTypeInfo("TGvBevel"), &L::Bevel, &L::SetBevel)
        .Enum("Orientation", GvOrientationTypeInfo(), &L::Orientation,
              &L::SetOrientation, voVertical)
        .Integer("Spacing", &L::Spacing, &L::SetSpacing, 1)
        .Integer("TickHeight", &L::TickHeight, &L::SetTickHeight, 1)
        .Enum("Style", MakeEnumTypeInfo("TGvProgressStyle", {"psBottomLeft", "psTopRight"}), &L::Style, &L::SetStyle,
              psBottomLeft)
        .Integer("Step", &L::Step, &L::SetStep, 10)
        .InOrder({"MaxValue", "MinValue", "Position", "Percent1", "Percent2", "Palette1", "Palette2", "Palette3",
                  "Bevel", "Orientation", "Spacing", "TickHeight", "Style", "Step", "Anchors", "Constraints", "Color",
                  "DragCursor", "DragKind", "DragMode", "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint",
                  "Visible"})
        .Creatable();
    return true;
});

int Saturated(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

TGvLevelBar::TGvLevelBar(TComponent* AOwner)
    : TGvGraphicImageControl(AOwner),
      palette1_(std::make_unique<TGvPalette>()),
      palette2_(std::make_unique<TGvPalette>()),
      palette3_(std::make_unique<TGvPalette>()),
      bevel_(std::make_unique<TGvBevel>()) {
    palette2_->SetLow(clOlive);
    palette2_->SetHigh(clYellow);
    palette3_->SetLow(clMaroon);
    palette3_->SetHigh(clRed);
    bevel_->SetInnerStyle(TGvBevelStyle::bsLowered);
    bevel_->SetInnerWidth(2);
    bevel_->SetInnerColor(clBlack);
    SetControlStyle(ControlStyle() << csOpaque);
    // Attached after the defaults above are set, so those neither repaint nor resize the
    // unfinished bar.
    for (TGvPalette* palette : {palette1_.get(), palette2_.get(), palette3_.get()})
        palette->OnChange = [this](TObject*) { UpdateControlCanvas(); };
    bevel_->OnChange = [this](TObject*) { BevelChanged(); };
    SetParentColor(false);
    SetColor(clBlack);
    SetBounds(0, 0, 20, 170);
}

TGvLevelBar::~TGvLevelBar() {
    for (TGvPalette* palette : {palette1_.get(), palette2_.get(), palette3_.get()}) palette->OnChange = nullptr;
    bevel_->OnChange = nullptr;
}

// --- Value ---

void TGvLevelBar::SetPosition(int Value) {
    if (Loading()) {
        position_ = Value;  // held within the range by Loaded
        return;
    }
    // Compared after holding: at 100 in a range of 0 to 100, a request for 150 changes nothing and
    // fires no event.
    if (!gv::detail::StoreChanged(position_, gv::detail::HeldInRange(Value, minValue_, maxValue_))) return;
    UpdateControlCanvas();
    Changed();
}

void TGvLevelBar::SetMinValue(int Value) {
    // Outside loading a minimum at or above the maximum is refused; during loading it is stored
    // and Loaded settles the pair.
    if (Value == minValue_ || (Value >= maxValue_ && !Loading())) return;
    minValue_ = Value;
    if (Loading()) return;
    if (position_ < minValue_) SetPosition(minValue_);
    else UpdateControlCanvas();
}

void TGvLevelBar::SetMaxValue(int Value) {
    if (Value == maxValue_ || (Value <= minValue_ && !Loading())) return;
    maxValue_ = Value;
    if (Loading()) return;
    if (position_ > maxValue_) SetPosition(maxValue_);
    else UpdateControlCanvas();
}

void TGvLevelBar::StepBy(int Delta) { SetPosition(Saturated(static_cast<std::int64_t>(position_) + Delta)); }

int TGvLevelBar::GetPercentDone() const {
    // The subtraction is done in 64 bits, since the distance between two int limits can exceed an
    // int.
    return SolveForY(static_cast<std::int64_t>(position_) - minValue_, static_cast<std::int64_t>(maxValue_) - minValue_);
}

void TGvLevelBar::Changed() {
    if (OnChange) OnChange(this);
    if (position_ == minValue_ && OnMinValue) OnMinValue(this);
    if (position_ == maxValue_ && OnMaxValue) OnMaxValue(this);
}

void TGvLevelBar::SetPercent1(TGvPercentInt Value) {
    if (gv::detail::StoreZoneShare(percent1_, Value, percent2_, Loading())) UpdateControlCanvas();
}

void TGvLevelBar::SetPercent2(TGvPercentInt Value) {
    Value = gv::detail::ToPercentInt(Value);
    if (Value == percent2_) return;
    // The three zones share 100 percent: beside a Percent1 of 60, 40 is accepted and 45 refused.
    // While loading the test is off.
    if (!Loading() && Value + percent1_ > 100) return;
    percent2_ = Value;
    UpdateControlCanvas();
}

// --- Geometry ---

void TGvLevelBar::SetOrientation(TGvOrientation Value) {
    if (Value == orientation_) return;
    orientation_ = Value;
    // Turns the bar by swapping its sides, 20 by 170 becoming 170 by 20 before snapping.
    // orientation_ is set first because the SetBounds override measures along it.
    if (!Loading()) SetBounds(Left(), Top(), Height(), Width());
    UpdateControlCanvas();
}

void TGvLevelBar::SetSpacing(int Value) {
    if (Value == spacing_) return;
    spacing_ = std::clamp(Value, -100000, 100000);
    if (!Loading()) CalcPaintParams();
    UpdateControlCanvas();
}

void TGvLevelBar::SetTickHeight(int Value) {
    if (Value == tickHeight_ || Value <= 0) return;
    tickHeight_ = std::min(Value, 100000);
    if (!Loading()) CalcPaintParams();
    UpdateControlCanvas();
}

void TGvLevelBar::SetStyle(TGvProgressStyle Value) {
    if (Value == style_) return;
    style_ = Value;
    UpdateControlCanvas();
}

void TGvLevelBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TGvGraphicImageControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!Loading() && !snapping_) CalcPaintParams();
}

void TGvLevelBar::CalcPaintParams() {
    // A pitch below 1 (a negative Spacing as large as the segments) would never
    // advance from one segment to the next.
    pitch_ = std::max(1, tickHeight_ + spacing_);
    paintRect_ = ClientRect();
    bevel_->GetVisibleArea(paintRect_);
    const bool vertical = orientation_ == voVertical;
    const int along = vertical ? paintRect_.Height() : paintRect_.Width();
    // The last segment needs no gap behind it, hence the added spacing. Traced for a height of 170
    // with an inset of 2, TickHeight 1 and Spacing 1: pitch 2, along 166, count 167 / 2 = 83, and
    // a snapped length of 4 + 166 - 1 = 169.
    count_ = std::max(0, (along + spacing_) / pitch_);
    const int lead = vertical ? paintRect_.Top : paintRect_.Left;
    const int length = Saturated(2LL * lead + static_cast<std::int64_t>(count_) * pitch_ - spacing_);
    if (length == (vertical ? Height() : Width()) || snapping_) return;
    // With the flag set, the SetBounds override does not call back here. A failing SetBounds must
    // clear it too, or later resizes would no longer measure the bar.
    snapping_ = true;
    try {
        if (vertical) SetBounds(Left(), Top(), Width(), length);
        else SetBounds(Left(), Top(), length, Height());
    } catch (...) {
        snapping_ = false;
        throw;
    }
    snapping_ = false;
    // The segment area of the snapped size.
    paintRect_ = ClientRect();
    bevel_->GetVisibleArea(paintRect_);
}

void TGvLevelBar::BevelChanged() {
    if (!Loading()) {
        // The segment area stays; the bevel grows or shrinks around it.
        const int inset = bevel_->Inset();
        // paintRect_ still holds the area measured with the old bevel: for 16 by 165, an inset
        // going from 2 to 3 turns 20 by 169 into 22 by 171.
        SetBounds(Left(), Top(), paintRect_.Width() + 2 * inset, paintRect_.Height() + 2 * inset);
    }
    UpdateControlCanvas();
}

void TGvLevelBar::Loaded() {
    TGvGraphicImageControl::Loaded();
    // The range and the position were taken as given; a range turned over is undone.
    if (maxValue_ <= minValue_) maxValue_ = minValue_ + 1;
    // Comes after the range repair, for instance 50 to 50 becoming 50 to 51, as holding needs a
    // proper range.
    position_ = gv::detail::HeldInRange(position_, minValue_, maxValue_);
    CalcPaintParams();
    UpdateControlCanvas();
}

// --- Painting ---

void TGvLevelBar::Paint() {
    // Measured before ClearBitmapCanvas, because snapping can still change the size that the
    // drawing bitmap has to match.
    CalcPaintParams();
    ClearBitmapCanvas();
    TRect r = ClientRect();
    bevel_->Paint(BitmapCanvas(), r);
    if (orientation_ == voVertical) DrawVert();
    else DrawHori();
    TGvGraphicImageControl::Paint();
}

// With 20 segments, 50 percent done and shares of 60 and 25, lit is 10, z1 is 12 and z2 is 12 + 5
// = 17: z2 is a running bound, not the width of the second zone.
void TGvLevelBar::Limits(int& lit, int& z1, int& z2) const {
    lit = SolveForX(GetPercentDone(), count_);
    z1 = SolveForX(percent1_, count_);
    z2 = z1 + SolveForX(percent2_, count_);
}

TColor TGvLevelBar::SegmentColor(int k, int lit, int z1, int z2) const {
    // k counts from 1: with bounds 12 and 17, segments 1 to 12 use the first palette, 13 to 17 the
    // second and the rest the third.
    const TGvPalette* palette = k <= z1 ? palette1_.get() : k <= z2 ? palette2_.get() : palette3_.get();
    return palette->GetColors(k <= lit ? 1 : 0);
}

void TGvLevelBar::DrawHori() { DrawSegments(false); }

void TGvLevelBar::DrawVert() { DrawSegments(true); }

void TGvLevelBar::DrawSegments(bool vertical) {
    int lit = 0, z1 = 0, z2 = 0;
    Limits(lit, z1, z2);
    TCanvas* c = BitmapCanvas();
    c->Brush()->SetStyle(bsSolid);
    // From the top (or left) edge forwards, or from the bottom (or right) edge back.
    // A vertical bar starts at its far end, so that the lit segments come last.
    const bool forward = style_ == psBottomLeft;
    const int lead = vertical ? paintRect_.Top : paintRect_.Left;
    const int trail = vertical ? paintRect_.Bottom : paintRect_.Right;
    for (int i = 0; i < count_; ++i) {
        // k is the segment's rank in lighting up, i its place in drawing order. In a vertical bar
        // of 20 the first one drawn, at the top for psBottomLeft, has k 20 and lights last.
        const int k = vertical ? count_ - i : i + 1;
        const std::int64_t offset = static_cast<std::int64_t>(i) * pitch_;
        const int from = Saturated(forward ? lead + offset : trail - tickHeight_ - offset);
        const int to = Saturated(static_cast<std::int64_t>(from) + tickHeight_);
        c->Brush()->SetColor(SegmentColor(k, lit, z1, z2));
        c->FillRect(vertical ? Rect(paintRect_.Left, from, paintRect_.Right, to)
                             : Rect(from, paintRect_.Top, to, paintRect_.Bottom));
    }
}
