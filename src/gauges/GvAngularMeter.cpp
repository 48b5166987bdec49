/*
 * Draws the dial in two stages. DrawMeterImage builds the background, zones, ticks, labels and
 * caption into face_, and Paint copies that image to the base class's bitmap and adds the needle.
 * Setters follow the same split: SetFaceValue leads to a rebuild, SetNeedleValue just to a
 * repaint. PolarPoint turns the angles of zones, ticks, labels and needle into pixels, so they
 * share one centre and one direction. While the component loads, range checks are relaxed and no
 * face is built; Loaded then settles the position and builds it.
 */
#include "gauges/GvAngularMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "gauges/GvUtils.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"

namespace {

// Pixel sizes beyond any screen are held here, so that the geometry stays in range.
constexpr int kMaxPixels = 1'000'000;
// Sums and doublings of held sizes stay far inside an int: a radius of 1,000,000 gives a dial
// 2,000,000 wide. Negative sizes are allowed down to the same bound.
int ToPixels(int v) { return std::clamp(v, -kMaxPixels, kMaxPixels); }

const char* const kOutOfRange = "Value out of range.";

}  // namespace

namespace {

// In declaration order: a stored form sets the range before the position.
const bool kAngularMeterPublished = fw::PublishOnFirstUse([] {
    using M = TGvAngularMeter;
    // The trailing numbers equal the initial values of the matching fields in the class, such as
    // 280 for AngleOffset, so a change to one has to be made to the other.
    fw::Publish<M, TControl>("TGvAngularMeter")
        .Float("MaxValue", ftDouble, &M::MaxValue, &M::SetMaxValue)
        .Float("MinValue", ftDouble, &M::MinValue, &M::SetMinValue)
        .Float("Position", ftDouble, &M::Position, &M::SetPosition)
        .Integer("Decimals", &M::Decimals, &M::SetDecimals, 2)
        .Integer("Angle", &M::Angle, &M::SetAngle, 40)
        .Integer("AngleOffset", &M::AngleOffset, &M::SetAngleOffset, 280)
        .Integer("Radius", &M::Radius, &M::SetRadius, -1)
        .Integer("Spacing", &M::Spacing, &M::SetSpacing, 45)
        .Integer("Ticks", &M::Ticks, &M::SetTicks, 100)
        .Integer("TicksMin", &M::TicksMin, &M::SetTicksMin, 5)
        .Integer("TicksMax", &M::TicksMax, &M::SetTicksMax, 14)
        .Integer("TicksEnlarge", &M::TicksEnlarge, &M::SetTicksEnlarge, 10)
        .Integer("TicksColor", &M::TicksColor, &M::SetTicksColor)
        .Integer("ColorZone1", &M::ColorZone1, &M::SetColorZone1)
        .Integer("ColorZone2", &M::ColorZone2, &M::SetColorZone2)
        .Integer("ColorZone3", &M::ColorZone3, &M::SetColorZone3)
        .Integer("Percent1", &M::Percent1, &M::SetPercent1, 60)
        .Integer("Percent2", &M::Percent2, &M::SetPercent2, 25)
        .Integer("Labels", &M::Labels, &M::SetLabels, 10)
        .Integer("LabelsOffset", &M::LabelsOffset, &M::SetLabelsOffset, 30)
        .Integer("NeedleLength", &M::NeedleLength, &M::SetNeedleLength, -1)
        .Integer("NeedleBaseWidth", &M::NeedleBaseWidth, &M::SetNeedleBaseWidth, 8)
        .Integer("NeedleColor", &M::NeedleColor, &M::SetNeedleColor)
        .Integer("CenterDotColor", &M::CenterDotColor, &M::SetCenterDotColor)
        .Integer("CenterDotWidth", &M::CenterDotWidth, &M::SetCenterDotWidth, 2)
        .Object("LabelsFont", FontClassInfo(), &M::LabelsFont, &M::SetLabelsFont)
        .Boolean("Transparent", &M::Transparent, &M::SetTransparent, false)
        .String("Caption", &M::Caption, &M::SetCaption)
        .InOrder({"MaxValue", "MinValue", "Position", "Decimals", "Angle", "AngleOffset", "Radius", "Spacing",
                  "Ticks", "TicksMin", "TicksMax", "TicksEnlarge", "TicksColor", "ColorZone1", "ColorZone2",
                  "ColorZone3", "Percent1", "Percent2", "Labels", "LabelsOffset", "NeedleLength", "NeedleBaseWidth",
                  "NeedleColor", "CenterDotColor", "CenterDotWidth", "LabelsFont", "Transparent", "Anchors",
                  "Constraints", "Caption", "Color", "DragCursor", "DragKind", "DragMode", "Font", "Hint",
                  "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TGvAngularMeter::TGvAngularMeter(TComponent* AOwner)
    : TGvGraphicImageControl(AOwner), labelsFont_(std::make_unique<TFont>()), face_(std::make_unique<TBitmap>()) {
    // Without csSetCaption the caption does not take over the component's name, which would
    // otherwise be drawn on the dial.
    SetControlStyle((ControlStyle() << csOpaque) >> csSetCaption);
    // This and the colour and font calls below lead to RebuildFaceIfMade or similar notifications,
    // but constructing_ is still true and DrawMeterImage returns at once. The face is first built
    // by the last line of the constructor.
    SetBounds(0, 0, 310, 250);
    SetColor(clBlack);
    SetParentColor(false);
    Font()->SetColor(clWhite);
    labelsFont_->SetColor(clWhite);
    // A change made directly to the font reaches the face through this handler, which is why
    // SetLabelsFont needs no redraw of its own.
    labelsFont_->OnChange = [this](TObject*) { DrawMeterImage(); };
    constructing_ = false;
    DrawMeterImage();
}

// face_ is declared after labelsFont_ and so destroyed before it; a late font notification would
// draw on a deleted image.
TGvAngularMeter::~TGvAngularMeter() { labelsFont_->OnChange = nullptr; }

// --- Range and value ---

void TGvAngularMeter::SetMinValue(double Value) {
    if (Value == minValue_) return;
    // NaN is refused even while loading. It needs its own test because comparisons with NaN are
    // false and would let it through.
    if (std::isnan(Value) || (Value > maxValue_ && !Loading())) throw EGvException(kOutOfRange);
    minValue_ = Value;
    // The position follows the range without firing OnChange: with the position at 10, a new
    // minimum of 20 moves it to 20. During loading it is left alone, as the range may still be
    // incomplete.
    if (position_ < minValue_ && !Loading()) position_ = minValue_;
    DrawMeterImage();
}

void TGvAngularMeter::SetMaxValue(double Value) {
    if (Value == maxValue_) return;
    if (std::isnan(Value) || (Value < minValue_ && !Loading())) throw EGvException(kOutOfRange);
    maxValue_ = Value;
    // Mirror of SetMinValue: a position of 90 drops to 80 when the maximum becomes 80, again
    // without OnChange.
    if (position_ > maxValue_ && !Loading()) position_ = maxValue_;
    DrawMeterImage();
}

void TGvAngularMeter::SetPosition(double Value) {
    // A NaN met during loading falls through to the test below and is dropped, so position_ never
    // receives one here.
    if (Loading() && !std::isnan(Value)) {
        position_ = Value;  // held within the range by Loaded
        return;
    }
    // The value is held in range before it is compared. In a range of 0 to 100, setting 150 stores
    // 100, and setting 150 again changes nothing and fires nothing.
    if (std::isnan(Value) || !gv::detail::StoreChanged(position_, gv::detail::HeldInRange(Value, minValue_, maxValue_)))
        return;
    // The repaint comes before the event, so a handler that reads the meter finds the new position
    // already stored and passed on for drawing.
    UpdateControlCanvas();
    Changed();
}

void TGvAngularMeter::Changed() {
    if (OnChange) OnChange(this);
}

// --- Face and needle properties ---

void TGvAngularMeter::SetDecimals(TGvWordInt Value) { SetFaceValue(decimals_, gv::detail::ToWordInt(Value)); }
// The bound is a hundred full turns either way; angles beyond 360 are kept as given, since sine
// and cosine take them.
void TGvAngularMeter::SetAngle(int Value) { SetFaceValue(angle_, std::clamp(Value, -36000, 36000)); }
void TGvAngularMeter::SetAngleOffset(TGvDegrees Value) { SetFaceValue(angleOffset_, gv::detail::ToDegrees(Value)); }
// Every negative radius becomes -1, the value that makes the dial fit the control. 0 is a real
// radius.
void TGvAngularMeter::SetRadius(int Value) { SetFaceValue(radius_, std::clamp(Value, -1, kMaxPixels)); }
void TGvAngularMeter::SetSpacing(int Value) { SetFaceValue(spacing_, ToPixels(Value)); }
void TGvAngularMeter::SetTicks(TGvWordInt Value) { SetFaceValue(ticks_, gv::detail::ToWordInt(Value)); }
void TGvAngularMeter::SetTicksMin(int Value) { SetFaceValue(ticksMin_, ToPixels(Value)); }
void TGvAngularMeter::SetTicksMax(int Value) { SetFaceValue(ticksMax_, ToPixels(Value)); }
void TGvAngularMeter::SetTicksEnlarge(TGvWordInt Value) { SetFaceValue(ticksEnlarge_, gv::detail::ToWordInt(Value)); }
void TGvAngularMeter::SetTicksColor(TColor Value) { SetFaceValue(ticksColor_, Value); }
// Stored without a bound; ForEachLabel draws nothing for a count below 1.
void TGvAngularMeter::SetLabels(int Value) { SetFaceValue(labels_, Value); }
void TGvAngularMeter::SetLabelsOffset(int Value) { SetFaceValue(labelsOffset_, ToPixels(Value)); }
void TGvAngularMeter::SetLabelsFont(TFont* Value) {
    // The font's settings are copied and the caller keeps its object. Null and the meter's own
    // font are ignored.
    if (Value && Value != labelsFont_.get()) labelsFont_->Assign(Value);
}

// The zone colours redraw even when unchanged.
void TGvAngularMeter::SetColorZone1(TColor Value) {
    colorZone1_ = Value;
    DrawMeterImage();
}
void TGvAngularMeter::SetColorZone2(TColor Value) {
    colorZone2_ = Value;
    DrawMeterImage();
}
void TGvAngularMeter::SetColorZone3(TColor Value) {
    colorZone3_ = Value;
    DrawMeterImage();
}

// Needs the other share to find the room left: with Percent2 at 25, a request for 90 is held to
// 75. Loading is passed on because the other share may not have been read yet.
void TGvAngularMeter::SetPercent1(TGvPercentInt Value) {
    if (gv::detail::StoreZoneShare(percent1_, Value, percent2_, Loading())) DrawMeterImage();
}

void TGvAngularMeter::SetPercent2(TGvPercentInt Value) {
    if (gv::detail::StoreZoneShare(percent2_, Value, percent1_, Loading())) DrawMeterImage();
}

// Needle setters leave the face image as it is, because the needle is drawn anew over it at each
// paint.
void TGvAngularMeter::SetNeedleLength(int Value) { SetNeedleValue(needleLength_, ToPixels(Value)); }
void TGvAngularMeter::SetNeedleBaseWidth(int Value) { SetNeedleValue(needleBaseWidth_, ToPixels(Value)); }
void TGvAngularMeter::SetNeedleColor(TColor Value) { SetNeedleValue(needleColor_, Value); }
void TGvAngularMeter::SetCenterDotColor(TColor Value) { SetNeedleValue(centerDotColor_, Value); }
void TGvAngularMeter::SetCenterDotWidth(int Value) { SetNeedleValue(centerDotWidth_, ToPixels(Value)); }

// --- Geometry ---

int TGvAngularMeter::MeterWidth() const { return radius_ > -1 ? 2 * radius_ : Width(); }
int TGvAngularMeter::MeterHeight() const { return radius_ > -1 ? 2 * radius_ : Height(); }

int TGvAngularMeter::GetRadius() const {
    // At the default size of 310 by 250 the halves are 155 and 125, so the scale radius is 125 -
    // 45 = 80. A Radius of 100 gives 55. The result is negative when the spacing exceeds the room.
    return radius_ > -1 ? radius_ - spacing_ : std::min(WDiv2(), HDiv2()) - spacing_;
}

TPoint TGvAngularMeter::PolarPoint(long double r, long double a) const {
    // Angles run clockwise from the top, so sine gives x and cosine gives y, subtracted because
    // pixels grow downwards. With the centre at (155, 125), distance 80 at 90 degrees gives (235,
    // 125). Offsets are cut toward zero before the centre is applied, which keeps opposite points
    // symmetrical.
    const long double rad = a * std::numbers::pi_v<long double> / 180.0L;
    return Point(WDiv2() + gv::detail::TruncExtended(r * std::sin(rad)),
                 HDiv2() - gv::detail::TruncExtended(r * std::cos(rad)));
}

long double TGvAngularMeter::NeedleAngle() const {
    const long double start = static_cast<long double>(angle_) + 180.0L;
    const long double range = static_cast<long double>(maxValue_) - minValue_;
    // An empty range (minimum = maximum) shows the needle at the start of the scale.
    if (range == 0) return start;
    // With the defaults the start is 220 degrees; position 50 of 0 to 100 adds 50 * 280 / 100 =
    // 140, giving 360, straight up.
    const long double a = start + (static_cast<long double>(position_) - minValue_) * angleOffset_ / range;
    // Extreme limits can overflow to infinity or NaN, and such an angle must not reach PolarPoint.
    return std::isfinite(a) ? a : start;
}

// --- Face ---

void TGvAngularMeter::DrawMeterImage() {
    // Many setters end here, so this one test keeps a loading or half-constructed meter from being
    // drawn.
    if (Loading() || constructing_) return;
    ++faceBuilds_;
    face_->SetSize(Width(), Height());
    TCanvas* c = face_->Canvas();
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetWidth(1);
    // DrawCaption left the brush clear at the end of the previous build, so the style has to be
    // set again before the background is filled.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(0, 0, Width(), Height()));
    const int r = GetRadius();
    // The order matters: DrawZones fills the inside of the ring with the face colour and would
    // wipe out ticks, labels or caption drawn earlier.
    DrawZones(c, r);
    DrawTicks(c, r);
    DrawLabels(c, r);
    DrawCaption(c);
    UpdateControlCanvas();
}

void TGvAngularMeter::DrawZones(TCanvas* c, int r) {
    const int outer = r + ticksMax_;
    const TRect box = Rect(WDiv2() - outer, HDiv2() - outer, WDiv2() + outer, HDiv2() + outer);
    // Direction points far out on the rays that bound each zone.
    const long double rho = (box.Bottom - box.Top) - ticksMax_;
    const long double a0 = static_cast<long double>(angle_) + 180.0L;
    const long double ae = a0 + angleOffset_;
    // With the defaults the scale runs from 220 to 500 degrees: zone 1 ends at 220 + 280 * 0.6 =
    // 388, zone 2 at 388 + 70 = 458, and zone 3 takes the rest. An empty share leaves its end on
    // its start.
    const long double z1 = percent1_ > 0 ? a0 + angleOffset_ * (percent1_ * 0.01L) : a0;
    const long double z2 = percent2_ > 0 ? z1 + angleOffset_ * (percent2_ * 0.01L) : z1;
    auto zone = [&](TColor color, long double from, long double to) {
        // The pie runs counter-clockwise from its first ray to its second: from the
        // zone's end back to its start.
        const TPoint end = PolarPoint(rho, to);
        const TPoint start = PolarPoint(rho, from);
        // Both rays on one pixel would make a whole disc of a zone thinner than that.
        if (end == start && to - from < 360) return;
        c->Pen()->SetColor(color);
        c->Brush()->SetColor(color);
        c->Pie(box.Left, box.Top, box.Right, box.Bottom, end.x, end.y, start.x, start.y);
    };
    if (percent1_ > 0) zone(colorZone1_, a0, z1);
    if (percent2_ > 0) zone(colorZone2_, z1, z2);
    // Shares that add up to 100 leave no third zone, and drawing one would hand the pie two equal
    // rays.
    if (percent1_ + percent2_ < 100) zone(colorZone3_, z2, ae);
    // The face colour covers the inside, leaving a ring from r - 2 to r + TicksMax.
    const int inner = r - 2;
    c->Pen()->SetColor(Color());
    c->Brush()->SetColor(Color());
    c->Ellipse(WDiv2() - inner, HDiv2() - inner, WDiv2() + inner, HDiv2() + inner);
}

void TGvAngularMeter::DrawTicks(TCanvas* c, int r) {
    // Also keeps the division below from meeting a zero.
    if (ticks_ < 1) return;
    const double step = static_cast<double>(angleOffset_) / ticks_;
    double a = angle_ + 180.0;
    c->Pen()->SetColor(ticksColor_);
    c->Pen()->SetWidth(1);
    // The end is included, so 100 ticks make 101 marks, 2.8 degrees apart by default. The 64-bit
    // counter cannot overflow even if ticks_ is the largest int.
    for (std::int64_t i = 0; i <= ticks_; ++i) {
        // TicksEnlarge 0 marks only the first tick long.
        const bool enlarged = ticksEnlarge_ > 0 ? i % ticksEnlarge_ == 0 : i == 0;
        // Marks grow outwards from the scale radius: at radius 80 a long one reaches 94, the outer
        // edge of the zone ring, and a short one 85.
        const int length = enlarged ? ticksMax_ : ticksMin_;
        const TPoint from = PolarPoint(r, a);
        const TPoint to = PolarPoint(static_cast<long double>(r) + length, a);
        c->MoveTo(from.x, from.y);
        c->LineTo(to.x, to.y);
        a += step;
    }
}

// DrawLabels and LabelRects both go through here, so the boxes reported are computed in the same
// way as those drawn. The canvas is used for measuring and is left with the labels font selected.
void TGvAngularMeter::ForEachLabel(TCanvas* c, int r,
                                   const std::function<void(const AnsiString&, const TRect&)>& visit) const {
    if (labels_ < 1) return;
    c->Font()->Assign(labelsFont_.get());
    const AnsiString format = "%." + IntToStr(decimals_) + "f";
    const double step = static_cast<double>(angleOffset_) / labels_;
    const double increment = (maxValue_ - minValue_) / labels_;
    double a = angle_ + 180.0;
    for (std::int64_t i = 0; i <= labels_; ++i) {
        // Multiplying instead of adding up keeps rounding errors from growing along the scale:
        // from 0 to 100 with 10 labels, the fourth is 3 * 10 = 30. The first label bypasses the
        // product, which would be NaN if the range overflowed to infinity.
        const double value = i == 0 ? minValue_ : minValue_ + static_cast<double>(i) * increment;
        const AnsiString text = Format(format, value);
        const TPoint anchor = PolarPoint(static_cast<long double>(r) + labelsOffset_, a);
        const int w = c->TextWidth(text), h = c->TextHeight(text);
        // Half the text size is taken off so that the label is centred on its anchor, not hung
        // from it.
        const int left = anchor.x - w / 2, top = anchor.y - h / 2;
        visit(text, Rect(left, top, left + w, top + h));
        a += step;
    }
}

void TGvAngularMeter::DrawLabels(TCanvas* c, int r) {
    // A solid brush in the face colour fills the box behind each text, so a label covers whatever
    // lies under it.
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    ForEachLabel(c, r, [c](const AnsiString& text, const TRect& box) { c->TextOut(box.Left, box.Top, text); });
}

std::vector<TRect> TGvAngularMeter::LabelRects() const {
    std::vector<TRect> boxes;
    // The face's canvas serves for measuring alone; no pixel of the finished image changes.
    ForEachLabel(face_->Canvas(), GetRadius(), [&boxes](const AnsiString&, const TRect& box) { boxes.push_back(box); });
    return boxes;
}

void TGvAngularMeter::DrawCaption(TCanvas* c) {
    c->Font()->Assign(Font());
    // A clear brush keeps the caption from erasing parts of the scale behind its letters.
    c->Brush()->SetStyle(bsClear);
    int y = Height() / 2 + needleBaseWidth_;
    AnsiString rest = Caption();
    while (!rest.IsEmpty()) {
        // GetStrParam takes the part up to the bar out of `rest`, which is what ends the loop:
        // "A|B" gives "A", then "B".
        const AnsiString line = GetStrParam(rest, '|');
        // An empty line (two bars in a row) leaves a gap of one line.
        if (!line.IsEmpty()) c->TextOut(WDiv2() - c->TextWidth(line) / 2, y, line);
        // An empty string has no useful height, so a sample text stands for the line.
        y += c->TextHeight(line.IsEmpty() ? AnsiString("gW") : line);
    }
}

// --- Painting ---

void TGvAngularMeter::Paint() {
    ClearBitmapCanvas();
    TCanvas* b = BitmapCanvas();
    const TRect face = Rect(0, 0, face_->Width(), face_->Height());
    if (Transparent()) {
        // The face's background colour lets the captured parent background show.
        b->Brush()->SetColor(Color());
        b->Brush()->SetStyle(bsClear);
        // Whatever was drawn on the face in exactly the background colour becomes see-through as
        // well, including the inside of the ring.
        b->BrushCopy(ClientRect(), face_.get(), face, Color());
    } else {
        b->CopyRectRop(face, face_->Canvas(), face, SRCCOPY);
    }
    // The needle has to be on the bitmap before the base class's Paint runs.
    PaintNeedle();
    TGvGraphicImageControl::Paint();
}

void TGvAngularMeter::PaintNeedle() {
    TCanvas* c = BitmapCanvas();
    // A length of 0 is taken literally; just negative values mean the scale radius.
    const int length = needleLength_ < 0 ? GetRadius() : needleLength_;
    const long double a = NeedleAngle();
    const int half = needleBaseWidth_ / 2;
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(needleColor_);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(needleColor_);
    // A triangle with its tip on the needle's angle and its base across the centre. Pointing
    // straight up with the defaults, it has the corners (155, 45), (151, 125) and (159, 125).
    c->Polygon({PolarPoint(length, a), PolarPoint(half, a - 90), PolarPoint(half, a + 90)});
    // Drawn last, the hub covers the triangle's base.
    DrawHub(c, TPoint{0, 0});
}

// Sets up pen and brush itself because the canvas may come from a caller in any state, and leaves
// them changed.
void TGvAngularMeter::DrawHub(TCanvas* c, TPoint origin) const {
    const int x = origin.x + WDiv2(), y = origin.y + HDiv2();
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetWidth(1);
    c->Brush()->SetStyle(bsSolid);
    // Used as a radius here, so by default the hub is 16 pixels across, twice the width of the
    // needle's base.
    const int hub = needleBaseWidth_;
    c->Pen()->SetColor(needleColor_);
    c->Brush()->SetColor(needleColor_);
    c->Ellipse(x - hub, y - hub, x + hub, y + hub);
    const int dot = centerDotWidth_;
    c->Pen()->SetColor(centerDotColor_);
    c->Brush()->SetColor(centerDotColor_);
    c->Ellipse(x - dot, y - dot, x + dot, y + dot);
}

// --- Life cycle and notifications ---

void TGvAngularMeter::RebuildFaceIfMade() {
    if (face_) DrawMeterImage();
}

void TGvAngularMeter::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // The base class goes first so that the rebuild sees the new width and height.
    TGvGraphicImageControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (!Loading()) RebuildFaceIfMade();
}

void TGvAngularMeter::Loaded() {
    TGvGraphicImageControl::Loaded();
    // The limits are stored unchecked while loading and may be the wrong way round, so the smaller
    // and larger are sorted out before the position is held between them.
    position_ = gv::detail::HeldInRange(position_, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
    // Comes after the base class's Loaded, since a build is refused while Loading() is true. This
    // is where the face first shows the loaded properties.
    DrawMeterImage();
}

void TGvAngularMeter::CMTextChanged() {
    TGvGraphicImageControl::CMTextChanged();
    RebuildFaceIfMade();
}

void TGvAngularMeter::CMFontChanged() {
    TGvGraphicImageControl::CMFontChanged();
    RebuildFaceIfMade();
}

// As in the other notifications here, the base class handles the change first and the face is then
// rebuilt, since the colour is painted into the image.
void TGvAngularMeter::CMColorChanged() {
    TGvGraphicImageControl::CMColorChanged();
    RebuildFaceIfMade();
}

// Colours given as system colours may now look different, so the stored image is out of date
// although no property changed.
void TGvAngularMeter::CMSysColorChange() {
    TGvGraphicImageControl::CMSysColorChange();
    RebuildFaceIfMade();
}
