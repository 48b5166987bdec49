/*
 * Holds the settings of a chart axis and the table of which layer controls which layer's ranges,
 * and publishes both as named properties. An axis setter typically stores its value and calls
 * Changed, which passes the news to OnChange. Range, smallest range, logarithmic flag and label
 * type limit one another; while loading_ is set the range and the flag are stored without being
 * compared, and Settle afterwards brings them into agreement. In the layer table a layer either
 * controls itself or follows one that does.
 */
#include "charts/ScaleProps.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/PublishedTypes.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Published.h"
#include "charts/Scale.h"

namespace {

// An axis's settings in the order of their published list; the date format and the
// font are changed in place. Each of the two kinds adds where its axis lies.
const bool kScalePropsPublished = fw::PublishOnFirstUse([] {
    using S = TScaleProps;
    // DateFormat has no setter; edits to the object reach the axis through the OnChange hooked in
    // the constructor.
    fw::Publish<S, TPersistent>("TScaleProps")
        .String("Caption", &S::Caption, &S::SetCaption)
        .Integer("CaptionPosX", &S::CaptionPosX, &S::SetCaptionPosX, 0)
        .Integer("CaptionPosY", &S::CaptionPosY, &S::SetCaptionPosY, 0)
        .Enum("CaptionAlignment", AlignmentTypeInfo(), &S::CaptionAlignment, &S::SetCaptionAlignment, taCenter)
        .Enum("CaptionAnchor", zel::ScaleUnitAnchorTypeInfo(), &S::CaptionAnchor, &S::SetCaptionAnchor, uaSclTopLft)
        .Integer("ColorScale", &S::ColorScale, &S::SetColorScale)
        .Object("DateFormat", MakeClassTypeInfo("TDTLabel"), &S::DateFormat)
        .Integer("DecPlaces", &S::DecPlaces, &S::SetDecPlaces, -2)
        .Boolean("Logarithmic", &S::Logarithmic, &S::SetLogAx, false)
        .Enum("LabelType", zel::FigTypeTypeInfo(), &S::LabelType, &S::SetLabelType, ftNum)
        .Object("Font", FontClassInfo(), &S::Font, &S::SetFont)
        .Integer("MinTicks", &S::MinTicks, &S::SetMinTicks, 3)
        .Float("RangeLow", ftDouble, &S::RangeLow, &S::SetRangeLow)
        .Float("RangeHigh", ftDouble, &S::RangeHigh, &S::SetRangeHigh)
        .Boolean("ShortTicks", &S::ShortTicks, &S::SetShortTicks, true)
        .String("ScaleInscript", &S::ScaleInscript, &S::SetScaleInscript)
        .Integer("ScalePos", &S::ScalePos, &S::SetScalePos, 0)
        .Float("MinRange", ftDouble, &S::MinRange, &S::SetMinRngDiff)
        .String("UserTickText", &S::UserTickText, &S::SetUserTickText)
        .Boolean("Visible", &S::Visible, &S::SetVisible, false);
    fw::Publish<TScalePropsHoriz, TScaleProps>("TScalePropsHoriz")
        .Enum("ScaleLocation", MakeEnumTypeInfo("TScaleLocHoriz", {"slTop", "slBottom"}),
              &TScalePropsHoriz::ScaleLocation, &TScalePropsHoriz::SetScaleLocation, slBottom);
    fw::Publish<TScalePropsVert, TScaleProps>("TScalePropsVert")
        .Enum("ScaleLocation", MakeEnumTypeInfo("TScaleLocVert", {"slLeft", "slRight"}),
              &TScalePropsVert::ScaleLocation, &TScalePropsVert::SetScaleLocation, slLeft);
    return true;
});

// Which layer controls each layer's x and y range.
const bool kJointLayersPublished = fw::PublishOnFirstUse([] {
    using J = TJointLayers;
    auto p = fw::Publish<J, TPersistent>("TJointLayers");
    for (int layer = 1; layer <= 2; ++layer) {
        // layer is captured by value because the accessors outlive the loop. The last argument
        // matches the state Reset gives, each layer controlling itself.
        p.Integer(layer == 1 ? "L01xControlledBy" : "L02xControlledBy",
                  [layer](J& j) { return j.XControlledBy(layer); },
                  [layer](J& j, int v) { j.SetControlledLayerX(layer, v); }, layer)
            .Integer(layer == 1 ? "L01yControlledBy" : "L02yControlledBy",
                     [layer](J& j) { return j.YControlledBy(layer); },
                     [layer](J& j, int v) { j.SetControlledLayerY(layer, v); }, layer);
    }
    return true;
});

}  // namespace

TScaleProps::TScaleProps() : dateFormat_(std::make_unique<TDTLabel>()), font_(std::make_unique<TFont>()) {
    // The handlers keep this, so in-place edits of the format or the font notify like a setter,
    // and the object must stay at its address.
    dateFormat_->OnChange = [this](TObject*) { Changed(); };
    font_->OnChange = [this](TObject*) { Changed(); };
}

TScaleProps::~TScaleProps() = default;

void TScaleProps::Changed() {
    if (OnChange) OnChange(this);
}

void TScaleProps::SetCaption(const AnsiString& value) { caption_ = value, Changed(); }
void TScaleProps::SetCaptionPosX(int value) { captionPosX_ = value, Changed(); }
void TScaleProps::SetCaptionPosY(int value) { captionPosY_ = value, Changed(); }
void TScaleProps::SetCaptionAlignment(TAlignment value) { captionAlignment_ = value, Changed(); }
void TScaleProps::SetCaptionAnchor(TScaleUnitAnchor value) { captionAnchor_ = value, Changed(); }
void TScaleProps::SetColorScale(TColor value) { colorScale_ = value, Changed(); }
void TScaleProps::SetDecPlaces(int value) { decPlaces_ = std::clamp(value, -3, 12), Changed(); }
void TScaleProps::SetMinTicks(int value) { minTicks_ = value, Changed(); }
void TScaleProps::SetShortTicks(bool value) { shortTicks_ = value, Changed(); }
void TScaleProps::SetScaleInscript(const AnsiString& value) { scaleInscript_ = value, Changed(); }
void TScaleProps::SetUserTickText(const AnsiString& value) { userTickText_ = value, Changed(); }
void TScaleProps::SetVisible(bool value) { visible_ = value, Changed(); }
void TScaleProps::SetScaleType(TScaleType value) { scaleType_ = value, Changed(); }

void TScaleProps::SetFont(TFont* value) {
    // Copies into the axis's own font, so the caller keeps value; null is ignored.
    if (value) font_->Assign(value);  // notifies through the font
}

void TScaleProps::SetLabelType(TFigType value) {
    labelType_ = value;
    // Date labels and a logarithmic axis exclude each other; SetLogAx guards the other direction.
    if (value == ftDateTime) logarithmic_ = false;
    // Time labels show four decimals of a second, unless a stored axis gives its own.
    if (value == ftTime && !loading_) decPlaces_ = 4;
    Changed();
}

void TScaleProps::SetLogAx(bool value) {
    // While loading, the flag is taken as given because the range may not be there yet; Settle
    // checks it. Otherwise a request that the range or the label type rules out leaves the axis
    // linear.
    if (!value || loading_) logarithmic_ = value;
    else logarithmic_ = rangeLow_ >= kLogAxisMinimum && rangeHigh_ >= kLogAxisMinimum && labelType_ != ftDateTime;
    Changed();
}

// Relies on the enumerators up to sctXT being the horizontal axes. Each direction keeps its own
// position, so a change of scaleType_ can change the value read here.
int TScaleProps::ScalePos() const { return scaleType_ <= sctXT ? scalePosHoriz_ : scalePosVert_; }

void TScaleProps::SetScalePos(int value) {
    (scaleType_ <= sctXT ? scalePosHoriz_ : scalePosVert_) = value;
    Changed();
}

// An end that is not a finite number is refused (the range stays), as a logarithmic
// axis refuses ends below 1e-100.
void TScaleProps::SetRangeLow(double value) {
    if (!std::isfinite(value)) {
        Changed();
        return;
    }
    if (loading_) {
        rangeLow_ = value;
    } else if (std::fabs(rangeHigh_ - value) < minRange_) {
        // Too close to the high end: the new low end wins and the high end gives way. With 0 to 10
        // and a smallest range of 1, setting 9.5 gives 9.5 to 10.5, while 12 lies 2 away and is
        // stored, leaving the ends reversed.
        rangeLow_ = value;
        rangeHigh_ = rangeLow_ + minRange_;
    } else if (!(logarithmic_ && value < kLogAxisMinimum)) {
        rangeLow_ = value;
    }
    Changed();
}

void TScaleProps::SetRangeHigh(double value) {
    if (!std::isfinite(value)) {
        Changed();
        return;
    }
    if (loading_) {
        rangeHigh_ = value;
    } else if (std::fabs(rangeLow_ - value) < minRange_) {
        // The mirror case: from 0 to 10, setting 0.5 gives -0.5 to 0.5.
        rangeHigh_ = value;
        rangeLow_ = rangeHigh_ - minRange_;
    } else if (!(logarithmic_ && value < kLogAxisMinimum)) {
        rangeHigh_ = value;
    }
    Changed();
}

// Neither checks nor notifies; a caller that needs either must see to it.
void TScaleProps::StoreRange(double low, double high) {
    rangeLow_ = low;
    rangeHigh_ = high;
}

void TScaleProps::SetMinRngDiff(double value) {
    // Written as a negation so that a value that is not a number is refused too, here without a
    // notification.
    if (!(value > kLogAxisMinimum) || !std::isfinite(value)) return;
    minRange_ = value;
    if (!loading_ && WidenToMinRange()) Changed();
}

// Widens about the midpoint: 4 to 4.5 with a smallest range of 1 becomes 3.75 to 4.75. Returns
// whether anything changed, so callers notify only then.
bool TScaleProps::WidenToMinRange() {
    if (!(std::fabs(rangeHigh_ - rangeLow_) < minRange_)) return false;
    const double m = (rangeHigh_ + rangeLow_) / 2;
    rangeLow_ = m - minRange_ / 2;
    rangeHigh_ = m + minRange_ / 2;
    return true;
}

// Ends loading. Widening comes before the logarithmic test because it can push the low end below
// the limit: 0.1 to 0.2 with a smallest range of 1 becomes -0.35 to 0.65, and the axis turns
// linear. Both corrections share one notification.
void TScaleProps::Settle() {
    loading_ = false;
    bool changed = WidenToMinRange();
    // A logarithmic axis on a range it cannot take turns linear.
    if (logarithmic_ && !(rangeLow_ >= kLogAxisMinimum && rangeHigh_ >= kLogAxisMinimum && labelType_ != ftDateTime)) {
        logarithmic_ = false;
        changed = true;
    }
    if (changed) Changed();
}

void TScaleProps::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TScaleProps*>(Source);
    if (s == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Copied directly rather than through the setters, whose checks depend on the order of calls
    // and which would each notify. OnChange and loading_ stay this object's own.
    caption_ = s->caption_;
    captionPosX_ = s->captionPosX_;
    captionPosY_ = s->captionPosY_;
    captionAlignment_ = s->captionAlignment_;
    captionAnchor_ = s->captionAnchor_;
    colorScale_ = s->colorScale_;
    decPlaces_ = s->decPlaces_;
    logarithmic_ = s->logarithmic_;
    labelType_ = s->labelType_;
    minTicks_ = s->minTicks_;
    rangeLow_ = s->rangeLow_;
    rangeHigh_ = s->rangeHigh_;
    shortTicks_ = s->shortTicks_;
    scaleInscript_ = s->scaleInscript_;
    scaleType_ = s->scaleType_;
    scalePosHoriz_ = s->scalePosHoriz_;
    scalePosVert_ = s->scalePosVert_;
    minRange_ = s->minRange_;
    userTickText_ = s->userTickText_;
    visible_ = s->visible_;
    {
        // The handler is taken off during the copy, or the font could call Changed before the date
        // format is copied; the one call at the end covers everything.
        auto keep = font_->OnChange;
        font_->OnChange = nullptr;
        font_->Assign(s->font_.get());
        font_->OnChange = keep;
    }
    {
        auto keep = dateFormat_->OnChange;
        dateFormat_->OnChange = nullptr;
        dateFormat_->Assign(s->dateFormat_.get());
        dateFormat_->OnChange = keep;
    }
    Changed();
}

// --- Joined layers.

void TJointLayers::SetControlledLayerX(int layer, int value) { SetControlled(x_, layer, value); }
void TJointLayers::SetControlledLayerY(int layer, int value) { SetControlled(y_, layer, value); }

// A layer set to itself becomes independent again. Otherwise the target must control itself, which
// rules out chains: while layer 1 follows layer 2, joining 2 to 1 fails. The checks come before
// the store, so a failed call leaves the table as it was.
void TJointLayers::SetControlled(int (&table)[2], int layer, int value) {
    const auto fail = [this](const AnsiString& text) {
        throw EZelXYChartError(zel::ComponentMessage(owner ? owner->Name() : AnsiString(), text));
    };
    if (value < 1 || value > 2) fail(AnsiString("Destination layer ") + IntToStr(value) + " is out of range");
    const int l = Index(layer);
    if (value == layer) {
        table[l] = value;
        return;
    }
    if (table[Index(value)] != value) fail(AnsiString("Destination layer ") + IntToStr(value) + " is already joined");
    AnsiString others;
    for (int k = 1; k <= 2; ++k) {
        if (k != layer && table[Index(k)] == layer) others += (others.IsEmpty() ? "" : ", ") + IntToStr(k);
    }
    if (!others.IsEmpty()) fail(AnsiString("Layer ") + IntToStr(layer) + " is joined by other layers (" + others + ")");
    table[l] = value;
    // Both handlers see the new table, OnJoined before OnChange.
    if (OnJoined) OnJoined(layer);
    if (OnChange) OnChange(this);
}

// Each layer controls itself again; no handler is called.
void TJointLayers::Reset() {
    x_[0] = y_[0] = 1;
    x_[1] = y_[1] = 2;
}

void TJointLayers::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TJointLayers*>(Source);
    if (s == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // Takes over the source's tables without the join checks, and calls OnChange but not OnJoined.
    std::copy(std::begin(s->x_), std::end(s->x_), std::begin(x_));
    std::copy(std::begin(s->y_), std::end(s->y_), std::begin(y_));
    if (OnChange) OnChange(this);
}
