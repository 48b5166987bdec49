#pragma once
// TScale: one axis scale (base line, long and short ticks, labels, caption) for a
// linear or logarithmic range, with numeric, time, date/time or user texts as labels.
// It stands alone on a form and paints itself, or it is the axis drawer of a chart,
// which binds it to its own bitmap's canvas (UseForeignCanvas), marks it IsHelper and
// calls DrawXScale/DrawYScale itself, then reads the ticks back (NumTicks, GetTickPos).
//
// Mapping: x types put RangeLow at MarginLeft and RangeHigh at Width - MarginRight - 1;
// y types RangeHigh at MarginTop and RangeLow at Height - MarginBottom - 1 (in ln of
// the value on a logarithmic scale). Equal ends are pushed apart by 1.0; pixels are
// held to the 32-bit range. The tick layout is zel::LayOutTicks (ScaleTicks.h); a
// range that is not finite draws no ticks. Labels that would overlap one already
// written are left out (the decades of a logarithmic scale are written first);
// horizontal labels, their date lines and the caption are kept inside the scale.
#include <functional>
#include <vector>

#include "platform/framework/ControlTypes.h"
#include "platform/framework/Controls.h"
#include "platform/graphics/Canvas.h"
#include "charts/DTLabel.h"
#include "charts/ScaleTicks.h"
#include "numerics/ZelTypes.h"

enum TScaleUnitAnchor : std::uint8_t { uaSclTopLft, uaSclCenter, uaSclBotRgt };
namespace zel {
// Its type information, for the scale and the chart's axis settings that publish it.
const TTypeInfo* ScaleUnitAnchorTypeInfo();
}  // namespace zel

class TScale;
using TScaleTickDrawnEvent = std::function<void(TObject* Sender, TCanvas*& Canvas, TScaleType ScaleType,
                                                double CurrentTickPos, int ChartX, int ChartY)>;
using TScaleRenderedEvent = std::function<void(TObject* Sender, TCanvas* Canvas)>;

class TScale : public TGraphicControl {
public:
    explicit TScale(TComponent* AOwner);
    ~TScale() override;

    // --- Properties.
    TFrameStyle FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(TFrameStyle value);
    TColor ColorScale() const { return colorScale_; }
    void SetColorScale(TColor value);
    TColor ColorBackGnd() const { return colorBackGnd_; }
    void SetColorBackGnd(TColor value);
    TColorScheme ColorScheme() const { return colorScheme_; }
    void SetColorScheme(TColorScheme value);
    bool Logarithmic() const { return logarithmic_; }
    void SetLogarithmic(bool value);
    double ScaleFactor() const { return scaleFactor_; }
    double ScaleOffset() const { return scaleOffset_; }
    double RangeHigh() const { return rangeHigh_; }
    void SetRangeHigh(double value);
    double RangeLow() const { return rangeLow_; }
    void SetRangeLow(double value);
    void SetRange(double Low, double High);
    bool ShortTicks() const { return shortTicks_; }
    void SetShortTicks(bool value);
    int NumTicks() const { return static_cast<int>(tickPositions_.size()); }
    int MinTicks() const { return minTicks_; }
    void SetMinTicks(int value);  // held to 2..10
    int DecPlaces() const { return decPlaces_; }
    void SetDecPlaces(int value);  // held to -3..12
    bool ShowBaseLine() const { return showBaseLine_; }
    void SetShowBaseLine(bool value);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    TFigType LabelType() const { return labelType_; }
    // Time labels take 4 decimals (a scale being loaded keeps the decimals it is given).
    void SetLabelType(TFigType value);
    TDTLabel* DateFormat() const { return dateFormat_; }
    void SetDateFormat(TDTLabel* value);
    int MarginTop() const { return marginTop_; }
    int MarginBottom() const { return marginBottom_; }
    int MarginRight() const { return marginRight_; }
    int MarginLeft() const { return marginLeft_; }
    void SetMarginTop(int value);
    void SetMarginBottom(int value);
    void SetMarginRight(int value);
    void SetMarginLeft(int value);
    bool IsHelper() const { return isHelper_; }
    void SetIsHelper(bool value);
    int CaptionPosX() const { return captionPosX_; }
    int CaptionPosY() const { return captionPosY_; }
    void SetCaptionPosX(int value);
    void SetCaptionPosY(int value);
    TAlignment CaptionAlignment() const { return captionAlignment_; }
    void SetCaptionAlignment(TAlignment value);
    TScaleUnitAnchor CaptionAnchor() const { return captionAnchor_; }
    void SetCaptionAnchor(TScaleUnitAnchor value);
    const AnsiString& UserTickText() const { return userTickText_; }
    void SetUserTickText(const AnsiString& value);
    const AnsiString& ScaleInscript() const { return scaleInscript_; }
    void SetScaleInscript(const AnsiString& value);
    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& value);
    int ForCvPosX() const { return forCvPosX_; }
    int ForCvPosY() const { return forCvPosY_; }
    void SetForCvPosX(int value);
    void SetForCvPosY(int value);
    TScaleType ScaleType() const { return scaleType_; }
    void SetScaleType(TScaleType value);
    bool SuppressPaint() const { return suppressPaint_; }
    void SetSuppressPaint(bool value);

    TScaleTickDrawnEvent OnScaleTickDrawn;
    TScaleRenderedEvent OnBeforeScaleRendered;
    TScaleRenderedEvent OnAfterScaleRendered;

    // --- Operations.
    int R2M(double value) const;
    int ConvertToPixelCoords(double value) const { return R2M(value); }
    double M2R(int pixel) const;
    double ConvertPixelToScale(int pixel) const { return M2R(pixel); }
    // Recorded tick number index (1..NumTicks); 0.0 outside.
    double GetTickPos(int index) const;
    // Draws on canvas at (x, y) from now on; nullptr returns to the control's own canvas.
    void UseForeignCanvas(TCanvas* canvas, int x, int y);
    void ForcePaint();
    void DrawXScale(TCanvas* Canvas, int y);
    void DrawYScale(TCanvas* Canvas, int x);
    // The width of the widest number or text label the scale writes with the canvas's
    // font (0 for date/time scales and scales without labels).
    int WidestLabel(TCanvas* canvas) const;
    void Changed(TObject* Sender);
    void Assign(TPersistent* Source) override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    // The highlight and shadow colours of the frame (set by ColorScheme).
    TColor FrameHighlight() const { return colorHighlight_; }
    TColor FrameShadow() const { return colorShadow_; }

protected:
    void AssignTo(TPersistent* Dest) override;
    void Loaded() override;
    void Paint() override;

private:
    bool TakesLogarithmic() const;
    void AdjustScalePars();
    void TriggerPaint();
    void DrawTicks(TCanvas* canvas, bool horizontal, int base);
    zel::ScaleTickRequest TickRequest() const;
    bool DrawDateTimeMessage(TCanvas* canvas, bool horizontal, int base);
    void DrawCaption(TCanvas* canvas, bool horizontal, int base);
    void Render(TCanvas* target, int originX, int originY, int width, int height);
    int Inward() const;

    TFrameStyle frameStyle_ = fsLowered;
    TColor colorScale_ = clBlack;
    TColor colorBackGnd_ = clBtnFace;
    TColor colorDarkShadow_ = clBlack;
    TColor colorShadow_ = 0x808080;
    TColor colorHighlight_ = 0xFFFFFF;
    TColorScheme colorScheme_ = csBWG;
    bool logarithmic_ = false;
    double scaleFactor_ = 1.0;
    double scaleOffset_ = 0.0;
    double rangeHigh_ = 100.0;
    double rangeLow_ = 0.0;
    bool shortTicks_ = true;
    int minTicks_ = 3;
    int decPlaces_ = -2;
    bool notYetLoaded_ = true;
    bool showBaseLine_ = true;
    bool transparent_ = false;
    TFigType labelType_ = ftNum;
    TDTLabel* dateFormat_ = nullptr;
    int marginTop_ = 20;
    int marginBottom_ = 20;
    int marginRight_ = 20;
    int marginLeft_ = 20;
    bool isHelper_ = false;
    int captionPosX_ = 4;
    int captionPosY_ = 4;
    TAlignment captionAlignment_ = taCenter;
    TScaleUnitAnchor captionAnchor_ = uaSclTopLft;
    AnsiString userTickText_;
    AnsiString scaleInscript_;
    std::vector<double> tickPositions_;
    AnsiString caption_;
    TCanvas* foreignCanvas_ = nullptr;
    int forCvPosX_ = 0;
    int forCvPosY_ = 0;
    TScaleType scaleType_ = sctXB;
    bool suppressPaint_ = true;
};
