#pragma once
// The settings of one chart axis (TScaleProps, with a horizontal and a vertical kind
// that choose the edge the axis is drawn on) and the coupling of the ranges of a
// chart's two layers (TJointLayers). The chart copies an axis's settings into the
// TScale that draws it and derives its coordinate transforms from the range.
//
// Range rules: a new end closer to the other end than MinRange moves the other end
// away to MinRange; an end that is not a finite number is ignored, and so are ends
// below 1e-100 on a logarithmic axis; Logarithmic is taken
// only for a positive range. While the chart is loading (Loading) every finite value
// is taken as given, and Settle applies the rules to the whole at the end.
#include <memory>

#include "platform/framework/ControlTypes.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Component.h"
#include "charts/DTLabel.h"
#include "charts/Scale.h"
#include "numerics/ZelError.h"
#include "numerics/ZelTypes.h"

inline constexpr double kLogAxisMinimum = 1e-100;

class TScaleProps : public TPersistent {
public:
    TScaleProps();
    ~TScaleProps() override;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& value);
    int CaptionPosX() const { return captionPosX_; }
    int CaptionPosY() const { return captionPosY_; }
    void SetCaptionPosX(int value);
    void SetCaptionPosY(int value);
    TAlignment CaptionAlignment() const { return captionAlignment_; }
    void SetCaptionAlignment(TAlignment value);
    TScaleUnitAnchor CaptionAnchor() const { return captionAnchor_; }
    void SetCaptionAnchor(TScaleUnitAnchor value);
    TColor ColorScale() const { return colorScale_; }
    void SetColorScale(TColor value);
    TDTLabel* DateFormat() const { return dateFormat_.get(); }
    int DecPlaces() const { return decPlaces_; }
    void SetDecPlaces(int value);  // held to -3..12
    bool Logarithmic() const { return logarithmic_; }
    void SetLogAx(bool value);
    TFigType LabelType() const { return labelType_; }
    // Time labels take 4 decimals (an axis being loaded keeps the decimals it is given).
    void SetLabelType(TFigType value);
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* value);
    int MinTicks() const { return minTicks_; }
    void SetMinTicks(int value);
    bool Loading() const { return loading_; }
    void SetLoading(bool value) { loading_ = value; }
    double RangeLow() const { return rangeLow_; }
    double RangeHigh() const { return rangeHigh_; }
    void SetRangeLow(double value);
    void SetRangeHigh(double value);
    bool ShortTicks() const { return shortTicks_; }
    void SetShortTicks(bool value);
    const AnsiString& ScaleInscript() const { return scaleInscript_; }
    void SetScaleInscript(const AnsiString& value);
    TScaleType ScaleType() const { return scaleType_; }
    int ScalePos() const;
    void SetScalePos(int value);
    double MinRange() const { return minRange_; }
    void SetMinRngDiff(double value);
    const AnsiString& UserTickText() const { return userTickText_; }
    void SetUserTickText(const AnsiString& value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);

    // Ends the loading: the range widened to MinRange, Logarithmic dropped on a range
    // it cannot take.
    void Settle();
    // Writes both ends without the MinRange rule (the chart's forced ranges).
    void StoreRange(double low, double high);

    void Assign(TPersistent* Source) override;

    TNotifyEvent OnChange;

protected:
    void Changed();
    void SetScaleType(TScaleType value);

private:
    bool WidenToMinRange();

private:
    AnsiString caption_;
    int captionPosX_ = 0;
    int captionPosY_ = 0;
    TAlignment captionAlignment_ = taCenter;
    TScaleUnitAnchor captionAnchor_ = uaSclTopLft;
    TColor colorScale_ = clBlack;
    std::unique_ptr<TDTLabel> dateFormat_;
    int decPlaces_ = -2;
    bool logarithmic_ = false;
    TFigType labelType_ = ftNum;
    std::unique_ptr<TFont> font_;
    int minTicks_ = 3;
    bool loading_ = true;
    double rangeLow_ = 0.0;
    double rangeHigh_ = 1.0;
    bool shortTicks_ = true;
    AnsiString scaleInscript_;
    TScaleType scaleType_ = sctXT;
    int scalePosHoriz_ = 0;
    int scalePosVert_ = 0;
    double minRange_ = 1e-10;
    AnsiString userTickText_;
    bool visible_ = false;
};

enum TScaleLocHoriz : std::uint8_t { slTop, slBottom };
enum TScaleLocVert : std::uint8_t { slLeft, slRight };

class TScalePropsHoriz : public TScaleProps {
public:
    TScalePropsHoriz() { SetScaleType(sctXT); }
    TScaleLocHoriz ScaleLocation() const { return ScaleType() == sctXB ? slTop : slBottom; }
    void SetScaleLocation(TScaleLocHoriz value) { SetScaleType(value == slTop ? sctXB : sctXT); }
};

class TScalePropsVert : public TScaleProps {
public:
    TScalePropsVert() { SetScaleType(sctYR); }
    TScaleLocVert ScaleLocation() const { return ScaleType() == sctYR ? slLeft : slRight; }
    void SetScaleLocation(TScaleLocVert value) { SetScaleType(value == slLeft ? sctYR : sctYL); }
};

class EZelXYChartError : public EZelError {
public:
    using EZelError::EZelError;
};

// Which layer controls the x and the y range of each of the two layers.
class TJointLayers : public TPersistent {
public:
    int XControlledBy(int layer) const { return x_[Index(layer)]; }
    int YControlledBy(int layer) const { return y_[Index(layer)]; }
    // Raise EZelXYChartError (prefixed with ownerName) for a refused coupling; on
    // success they store the value, call OnJoined(layer) and notify OnChange.
    void SetControlledLayerX(int layer, int value);
    void SetControlledLayerY(int layer, int value);
    void Reset();
    void Assign(TPersistent* Source) override;

    TComponent* owner = nullptr;  // the chart, whose Name prefixes the messages
    std::function<void(int layer)> OnJoined;
    TNotifyEvent OnChange;

private:
    static int Index(int layer) { return layer == 2 ? 1 : 0; }
    void SetControlled(int (&table)[2], int layer, int value);
    int x_[2] = {1, 2};
    int y_[2] = {1, 2};
};
