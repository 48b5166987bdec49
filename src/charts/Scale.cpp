/*
 * Keeps the settings of an axis scale, turns them into a map between values and pixels, and
 * decides when and on which canvas the scale is painted. Setters that move the map call
 * AdjustScalePars, whose scaleFactor_ and scaleOffset_ R2M and M2R then use. Changes end in
 * TriggerPaint, which either invalidates the control or goes through Paint to Render. Loading and
 * suppressPaint_ hold painting back. An opaque scale is built on a bitmap first, a transparent one
 * directly on the target.
 */
#include "charts/Scale.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Numbers.h"
#include "charts/ZelBase.h"

namespace zel {

// The static is built on the first call and shared afterwards. The names stand in the order of the
// TScaleUnitAnchor values.
const TTypeInfo* ScaleUnitAnchorTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo("TScaleUnitAnchor", {"uaSclTopLft", "uaSclCenter", "uaSclBotRgt"});
    return info;
}

}  // namespace zel

namespace {

// In the order of the published list (NumTicks is read only); its own Caption
// replaces the control's.
const bool kScalePublished = fw::PublishOnFirstUse([] {
    using S = TScale;
    fw::Publish<S, TControl>("TScale")
        .String("Caption", &S::Caption, &S::SetCaption)
        .Integer("CaptionPosX", &S::CaptionPosX, &S::SetCaptionPosX)
        .Integer("CaptionPosY", &S::CaptionPosY, &S::SetCaptionPosY)
        .Enum("CaptionAlignment", AlignmentTypeInfo(), &S::CaptionAlignment, &S::SetCaptionAlignment)
        .Enum("CaptionAnchor", zel::ScaleUnitAnchorTypeInfo(), &S::CaptionAnchor, &S::SetCaptionAnchor)
        .Integer("ColorBackGnd", &S::ColorBackGnd, &S::SetColorBackGnd)
        .Integer("ColorScale", &S::ColorScale, &S::SetColorScale)
        .Enum("ColorScheme", zel::ColorSchemeTypeInfo(), &S::ColorScheme, &S::SetColorScheme)
        .Object("DateFormat", MakeClassTypeInfo("TDTLabel"), &S::DateFormat, &S::SetDateFormat)
        .Integer("DecPlaces", &S::DecPlaces, &S::SetDecPlaces)
        .Enum("FrameStyle", zel::FrameStyleTypeInfo(), &S::FrameStyle, &S::SetFrameStyle)
        .Enum("LabelType", zel::FigTypeTypeInfo(), &S::LabelType, &S::SetLabelType)
        .Boolean("Logarithmic", &S::Logarithmic, &S::SetLogarithmic)
        .Integer("MarginTop", &S::MarginTop, &S::SetMarginTop)
        .Integer("MarginBottom", &S::MarginBottom, &S::SetMarginBottom)
        .Integer("MarginLeft", &S::MarginLeft, &S::SetMarginLeft)
        .Integer("MarginRight", &S::MarginRight, &S::SetMarginRight)
        .Integer("MinTicks", &S::MinTicks, &S::SetMinTicks)
        .Integer("NumTicks", &S::NumTicks)
        .Float("RangeLow", ftDouble, &S::RangeLow, &S::SetRangeLow)
        .Float("RangeHigh", ftDouble, &S::RangeHigh, &S::SetRangeHigh)
        .Boolean("ShortTicks", &S::ShortTicks, &S::SetShortTicks)
        .Boolean("ShowBaseLine", &S::ShowBaseLine, &S::SetShowBaseLine)
        .String("ScaleInscript", &S::ScaleInscript, &S::SetScaleInscript)
        .Enum("ScaleType", MakeEnumTypeInfo("TScaleType", {"sctXB", "sctXT", "sctYL", "sctYR"}), &S::ScaleType,
              &S::SetScaleType)
        .Boolean("Transparent", &S::Transparent, &S::SetTransparent)
        .String("UserTickText", &S::UserTickText, &S::SetUserTickText)
        .InOrder({"Align", "Anchors", "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment", "CaptionAnchor",
                  "ColorBackGnd", "ColorScale", "ColorScheme", "DateFormat", "DecPlaces", "Font", "FrameStyle",
                  "LabelType", "Logarithmic", "MarginTop", "MarginBottom", "MarginLeft", "MarginRight", "MinTicks",
                  "NumTicks", "ParentFont", "ParentShowHint", "PopupMenu", "RangeLow", "RangeHigh", "ShortTicks",
                  "ShowBaseLine", "ShowHint", "ScaleInscript", "ScaleType", "Transparent", "UserTickText", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

// Painting stays off until the object is complete. dateFormat_ has to exist before SetBounds is
// called, which otherwise returns before it works out the map.
TScale::TScale(TComponent* AOwner) : TGraphicControl(AOwner) {
    suppressPaint_ = true;
    dateFormat_ = new TDTLabel;
    dateFormat_->OnChange = [this](TObject* Sender) { Changed(Sender); };
    SetBounds(Left(), Top(), 400, 400);
    AdjustScalePars();
    suppressPaint_ = false;
}

TScale::~TScale() { delete dateFormat_; }

// --- Setters.

void TScale::SetScaleType(TScaleType value) {
    if (scaleType_ == value) return;
    scaleType_ = value;
    AdjustScalePars();
    TriggerPaint();
}

void TScale::SetMarginTop(int value) { marginTop_ = std::max(value, 0), AdjustScalePars(), TriggerPaint(); }
void TScale::SetMarginBottom(int value) { marginBottom_ = std::max(value, 0), AdjustScalePars(), TriggerPaint(); }
void TScale::SetMarginRight(int value) { marginRight_ = std::max(value, 0), AdjustScalePars(), TriggerPaint(); }
void TScale::SetMarginLeft(int value) { marginLeft_ = std::max(value, 0), AdjustScalePars(), TriggerPaint(); }

// The end being set wins and the other gives way. With rangeLow_ at 5, setting the high end to 5
// moves the low end to 6, so the range runs downwards until the low end is set too. SetRange
// changes both ends in one step and paints once.
void TScale::SetRangeHigh(double value) {
    rangeHigh_ = value;
    if (value == rangeLow_) rangeLow_ = value + 1.0;
    AdjustScalePars();
    TriggerPaint();
}

void TScale::SetRangeLow(double value) {
    rangeLow_ = value;
    if (value == rangeHigh_) rangeHigh_ = value + 1.0;
    AdjustScalePars();
    TriggerPaint();
}

void TScale::SetRange(double Low, double High) {
    rangeLow_ = Low;
    rangeHigh_ = Low == High ? Low + 1.0 : High;
    AdjustScalePars();
    TriggerPaint();
}

void TScale::SetDecPlaces(int value) {
    decPlaces_ = std::clamp(value, -3, 12);
    AdjustScalePars();
    TriggerPaint();
}

void TScale::SetLogarithmic(bool value) {
    // Until Loaded has run the value is taken unchecked, because the range may not have been read
    // yet; Loaded makes up for the check. After that, a request the range or the label type rules
    // out ends as false.
    if (value && !notYetLoaded_ && !IsLoading() && !TakesLogarithmic()) value = false;
    logarithmic_ = value;
    AdjustScalePars();
    TriggerPaint();
}

bool TScale::TakesLogarithmic() const {
    // R2M takes logarithms above the same limit of 1e-100, so both ends of an accepted range can
    // be mapped.
    return rangeLow_ > 1e-100 && rangeHigh_ > 1e-100 && labelType_ != ftDateTime;
}

void TScale::SetLabelType(TFigType value) {
    labelType_ = value;
    if (value == ftDateTime) logarithmic_ = false;
    // Time labels show four decimals of a second, unless a stored scale gives its own.
    if (value == ftTime && !IsLoading()) decPlaces_ = 4;
    TriggerPaint();
}

void TScale::SetMinTicks(int value) { minTicks_ = std::clamp(value, 2, 10), TriggerPaint(); }

void TScale::SetShortTicks(bool value) {
    if (shortTicks_ != value) shortTicks_ = value, TriggerPaint();
}
void TScale::SetFrameStyle(TFrameStyle value) {
    if (frameStyle_ != value) frameStyle_ = value, TriggerPaint();
}
void TScale::SetColorScale(TColor value) {
    if (colorScale_ != value) colorScale_ = value, TriggerPaint();
}
void TScale::SetColorBackGnd(TColor value) {
    if (colorBackGnd_ != value) colorBackGnd_ = value, TriggerPaint();
}
void TScale::SetIsHelper(bool value) {
    if (isHelper_ != value) isHelper_ = value, TriggerPaint();
}

void TScale::SetColorScheme(TColorScheme value) {
    if (colorScheme_ == value) return;
    colorScheme_ = value;
    colorShadow_ = value == csBWG ? TColor(0x808080) : clBtnShadow;
    colorHighlight_ = value == csBWG ? TColor(0xFFFFFF) : clBtnHighlight;
    TriggerPaint();
}

// The setters from here to SetForCvPosY leave the map alone, so painting is enough. They paint
// even when the value is unchanged.
void TScale::SetCaption(const AnsiString& value) { caption_ = value, TriggerPaint(); }
void TScale::SetCaptionPosX(int value) { captionPosX_ = value, TriggerPaint(); }
void TScale::SetCaptionPosY(int value) { captionPosY_ = value, TriggerPaint(); }
void TScale::SetCaptionAlignment(TAlignment value) { captionAlignment_ = value, TriggerPaint(); }
void TScale::SetCaptionAnchor(TScaleUnitAnchor value) { captionAnchor_ = value, TriggerPaint(); }
void TScale::SetUserTickText(const AnsiString& value) { userTickText_ = value, TriggerPaint(); }
void TScale::SetScaleInscript(const AnsiString& value) { scaleInscript_ = value, TriggerPaint(); }
void TScale::SetShowBaseLine(bool value) { showBaseLine_ = value, TriggerPaint(); }
void TScale::SetTransparent(bool value) { transparent_ = value, TriggerPaint(); }
void TScale::SetForCvPosX(int value) { forCvPosX_ = value, TriggerPaint(); }
void TScale::SetForCvPosY(int value) { forCvPosY_ = value, TriggerPaint(); }

void TScale::SetDateFormat(TDTLabel* value) {
    // The scale's own object stays in place, so a pointer obtained from DateFormat() remains
    // valid. Null is ignored.
    if (value) dateFormat_->Assign(value);  // notifies, which repaints
}

void TScale::SetSuppressPaint(bool value) {
    if (suppressPaint_ == value) return;
    suppressPaint_ = value;
    if (!value) TriggerPaint();
}

void TScale::ForcePaint() {
    const bool saved = suppressPaint_;
    suppressPaint_ = false;
    TriggerPaint();
    suppressPaint_ = saved;
}

void TScale::Changed(TObject*) { TriggerPaint(); }

// The canvas is borrowed: the scale keeps the pointer but does not delete it. Unlike SetForCvPosX
// and SetForCvPosY, this does not paint.
void TScale::UseForeignCanvas(TCanvas* canvas, int x, int y) {
    foreignCanvas_ = canvas;
    forCvPosX_ = x;
    forCvPosY_ = y;
}

// --- Mapping.

void TScale::AdjustScalePars() {
    // Equal ends would divide by zero, so the former map stays. During loading the settings are
    // incomplete, and Loaded calls this again.
    if (IsLoading() || rangeHigh_ == rangeLow_) return;
    const bool horizontal = scaleType_ == sctXB || scaleType_ == sctXT;
    const int extent = horizontal ? Width() - marginLeft_ - marginRight_ - 1 : Height() - marginTop_ - marginBottom_ - 1;
    if (extent <= 0) {
        scaleFactor_ = 0;
        scaleOffset_ = Width() / 2;
        return;
    }
    if (logarithmic_) {
        // The negated comparisons turn NaN away as well.
        if (!(rangeLow_ > 0) || !(rangeHigh_ > 0)) return;
        const double lnLow = std::log(rangeLow_), lnHigh = std::log(rangeHigh_);
        if (horizontal) {
            // For 1 to 1000 on 359 pixels the factor is 359 / 6.908 = 51.97, so a decade takes
            // 119.7 pixels; with a left margin of 20 the value 10 lands at pixel 140.
            scaleFactor_ = extent / (lnHigh - lnLow);
            scaleOffset_ = marginLeft_ - scaleFactor_ * lnLow;
        } else {
            scaleFactor_ = extent / (lnLow - lnHigh);
            scaleOffset_ = marginTop_ - scaleFactor_ * lnHigh;
        }
        return;
    }
    // With a width of 400, margins of 20 and a range of 0 to 100, extent is 359, the factor 3.59
    // and the offset 20, so 0 maps to pixel 20 and 100 to pixel 379.
    if (horizontal) {
        scaleFactor_ = extent / (rangeHigh_ - rangeLow_);
        scaleOffset_ = marginLeft_ - scaleFactor_ * rangeLow_;
    } else {
        // Pixels count downwards, so a rising range gets a negative factor. At a height of 400 the
        // same numbers give -3.59 and an offset of 379, which puts 100 at pixel 20.
        scaleFactor_ = extent / (rangeLow_ - rangeHigh_);
        scaleOffset_ = marginTop_ - scaleFactor_ * rangeHigh_;
    }
}

// On a logarithmic scale a value too small for the logarithm goes to pixel 0, or to Width() when
// the range runs downwards. The clamp comes before the rounding so that the result fits an int.
int TScale::R2M(double value) const {
    double p;
    if (!logarithmic_) p = scaleFactor_ * value + scaleOffset_;
    else if (value > 1e-100) p = scaleFactor_ * std::log(value) + scaleOffset_;
    else p = rangeHigh_ < rangeLow_ ? Width() : 0;
    p = std::clamp(p, -2147483647.0, 2147483647.0);
    return RoundToInt(p);
}

// Undoes R2M up to its rounding; on a logarithmic scale the map yields ln of the value, hence the
// exp.
double TScale::M2R(int pixel) const {
    const double v = (pixel - scaleOffset_) / scaleFactor_;
    return logarithmic_ ? std::exp(v) : v;
}

double TScale::GetTickPos(int index) const {
    // Callers count ticks from 1, the vector from 0. A real tick can also be 0.0, so only NumTicks
    // tells whether an index was valid.
    if (index < 1 || index > NumTicks()) return 0.0;
    return tickPositions_[index - 1];
}

// --- Framework overrides.

void TScale::Loaded() {
    // The inherited call comes first because AdjustScalePars and Paint do nothing while
    // IsLoading() holds.
    TGraphicControl::Loaded();
    // Read unchecked while loading: a range it cannot take makes the scale linear.
    if (logarithmic_ && !TakesLogarithmic()) logarithmic_ = false;
    AdjustScalePars();
    notYetLoaded_ = false;
    TriggerPaint();
}

void TScale::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // AdjustScalePars reads the width and height, so the new size must be in place before it runs.
    TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (dateFormat_ == nullptr) return;  // still being built
    AdjustScalePars();
    TriggerPaint();
}

// Fields are copied directly, since the setters would paint one by one and could alter values on
// the way. isHelper_, OnBeforeScaleRendered and OnAfterScaleRendered are not copied and keep the
// target's own values. A new field has to be added here by hand.
void TScale::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TScale*>(Source);
    if (s == nullptr) {
        TGraphicControl::Assign(Source);
        return;
    }
    frameStyle_ = s->frameStyle_;
    colorScale_ = s->colorScale_;
    colorBackGnd_ = s->colorBackGnd_;
    colorDarkShadow_ = s->colorDarkShadow_;
    colorShadow_ = s->colorShadow_;
    colorHighlight_ = s->colorHighlight_;
    colorScheme_ = s->colorScheme_;
    OnScaleTickDrawn = s->OnScaleTickDrawn;
    logarithmic_ = s->logarithmic_;
    scaleFactor_ = s->scaleFactor_;
    scaleOffset_ = s->scaleOffset_;
    rangeHigh_ = s->rangeHigh_;
    rangeLow_ = s->rangeLow_;
    shortTicks_ = s->shortTicks_;
    minTicks_ = s->minTicks_;
    decPlaces_ = s->decPlaces_;
    showBaseLine_ = s->showBaseLine_;
    transparent_ = s->transparent_;
    labelType_ = s->labelType_;
    {
        // A change in dateFormat_ calls Changed, which would paint a half-copied scale, so its
        // handler is taken off for the copy and then put back.
        auto keep = dateFormat_->OnChange;
        dateFormat_->OnChange = nullptr;
        dateFormat_->Assign(s->dateFormat_);
        dateFormat_->OnChange = keep;
    }
    marginTop_ = s->marginTop_;
    marginBottom_ = s->marginBottom_;
    marginRight_ = s->marginRight_;
    marginLeft_ = s->marginLeft_;
    captionPosX_ = s->captionPosX_;
    captionPosY_ = s->captionPosY_;
    userTickText_ = s->userTickText_;
    scaleInscript_ = s->scaleInscript_;
    tickPositions_ = s->tickPositions_;
    caption_ = s->caption_;
    captionAnchor_ = s->captionAnchor_;
    captionAlignment_ = s->captionAlignment_;
    foreignCanvas_ = s->foreignCanvas_;
    forCvPosX_ = s->forCvPosX_;
    forCvPosY_ = s->forCvPosY_;
    scaleType_ = s->scaleType_;
    // This is taken over before TriggerPaint, so the source's setting decides whether the copy
    // paints now.
    suppressPaint_ = s->suppressPaint_;
    TriggerPaint();
}

void TScale::AssignTo(TPersistent* Dest) {
    if (auto* d = dynamic_cast<TScale*>(Dest)) d->Assign(this);
    else TGraphicControl::AssignTo(Dest);
}

// --- Painting.

void TScale::TriggerPaint() {
    // A transparent scale does not wipe its old drawing, so it asks for a repaint through
    // Invalidate. An opaque one covers its whole area and can paint at once, and a helper paints
    // directly either way.
    if (transparent_ && !isHelper_) Invalidate();
    else Paint();
}

void TScale::Paint() {
    // At design time a hidden scale is still painted, unless it is a helper.
    if (!Visible() && !(ComponentState().Contains(csDesigning) && !isHelper_)) return;
    if (IsLoading() || suppressPaint_) return;
    // This comes before the Parent() test, so a scale without a parent can still paint on a bound
    // canvas.
    if (foreignCanvas_) {
        Render(foreignCanvas_, forCvPosX_, forCvPosY_, Width(), Height());
        return;
    }
    if (Parent() == nullptr) return;  // no surface to paint on yet
    Render(Canvas(), 0, 0, Width(), Height());
}

void TScale::Render(TCanvas* target, int originX, int originY, int width, int height) {
    target->SetFont(Font());
    if (OnBeforeScaleRendered) OnBeforeScaleRendered(this, target);
    const auto drawOn = [&](TCanvas* c, int ox, int oy) {
        c->Pen()->SetColor(colorScale_);
        c->Pen()->SetStyle(psSolid);
        c->Pen()->SetWidth(1);
        switch (scaleType_) {
        case sctXB: DrawXScale(c, oy + height - marginBottom_ - 1); break;
        case sctXT: DrawXScale(c, oy + marginTop_); break;
        case sctYL: DrawYScale(c, marginLeft_ + ox); break;
        case sctYR: DrawYScale(c, width + ox - marginRight_ - 1); break;
        }
        if (!showBaseLine_) return;
        c->Pen()->SetColor(colorScale_);
        if (scaleType_ == sctXB || scaleType_ == sctXT) {
            const int y = scaleType_ == sctXB ? oy + height - marginBottom_ - 1 : oy + marginTop_;
            c->MoveTo(marginLeft_, y);
            c->LineTo(width - marginRight_ - 1, y);
        } else {
            const int x = scaleType_ == sctYL ? marginLeft_ + ox : width + ox - marginRight_ - 1;
            c->MoveTo(x, marginTop_);
            c->LineTo(x, height - marginBottom_ - 1);
        }
    };
    if (transparent_) {
        drawOn(target, originX, originY);
        if (OnAfterScaleRendered) OnAfterScaleRendered(this, target);
        return;
    }
    // The scale is finished off screen and copied in one go, so no half-drawn state reaches the
    // target. Whatever OnBeforeScaleRendered drew in this area is covered by the copy.
    TBitmap bitmap;
    bitmap.SetSize(std::max(width, 0), std::max(height, 0));
    TCanvas* c = bitmap.Canvas();
    c->SetFont(Font());
    // Rectangle draws its outline with the pen, so the pen needs the background colour too.
    c->Pen()->SetColor(colorBackGnd_);
    c->Brush()->SetColor(colorBackGnd_);
    c->Brush()->SetStyle(bsSolid);
    c->Rectangle(0, 0, width, height);
    drawOn(c, 0, 0);
    // The handler gets the bitmap's canvas, whose origin is the scale's own corner. The frame is
    // drawn afterwards and lies over the handler's work at the edges.
    if (OnAfterScaleRendered) OnAfterScaleRendered(this, c);
    DrawFrame(c, frameStyle_, 0, 0, width - 1, height - 1, colorHighlight_, clSilver, colorShadow_,
              colorDarkShadow_, colorDarkShadow_);
    target->Draw(originX, originY, &bitmap);
}
