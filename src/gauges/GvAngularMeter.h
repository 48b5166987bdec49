#pragma once
// TGvAngularMeter: a round dial gauge - a scale arc with three coloured zones, tick
// marks, numeric labels, a caption of one or more lines ("|" separates them) and a
// needle with a hub and a centre dot.
//
// Everything but the needle is drawn once into a face image that the meter keeps;
// a paint lays the face on the drawing bitmap and draws only the needle over it, so
// moving the needle (Position) never redraws the scale. The face is rebuilt by the
// face properties, by a new size, caption, font, colour or labels font.
//
// Angles are degrees clockwise from 12 o'clock. The scale starts at Angle + 180
// (with the defaults 40 degrees clockwise past 6 o'clock) and sweeps AngleOffset
// degrees clockwise.
//
// Setting MinValue above MaxValue (or MaxValue below MinValue) raises EGvException
// "Value out of range." unless the meter is loading, so that a window may set them in
// either order; Position is held within the range; Percent1 + Percent2 is cut to 100.
#include <functional>
#include <memory>
#include <vector>

#include "gauges/GvGraphicControl.h"
#include "platform/graphics/Font.h"

class TGvAngularMeter : public TGvGraphicImageControl {
public:
    explicit TGvAngularMeter(TComponent* AOwner);
    ~TGvAngularMeter() override;

    // --- Range and value ---
    double MinValue() const { return minValue_; }
    void SetMinValue(double Value);
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double Value);
    double Position() const { return position_; }
    // Held within MinValue..MaxValue; a change repaints the needle and fires OnChange.
    void SetPosition(double Value);

    // --- Scale geometry ---
    TGvWordInt Decimals() const { return decimals_; }
    void SetDecimals(TGvWordInt Value);
    int Angle() const { return angle_; }
    void SetAngle(int Value);
    TGvDegrees AngleOffset() const { return angleOffset_; }
    void SetAngleOffset(TGvDegrees Value);
    // -1: the largest circle that fits the control, centred; else a dial of this
    // radius whose centre lies at (Radius, Radius).
    int Radius() const { return radius_; }
    void SetRadius(int Value);
    // Room between the scale and the edge of the dial (for the labels).
    int Spacing() const { return spacing_; }
    void SetSpacing(int Value);

    // --- Ticks ---
    TGvWordInt Ticks() const { return ticks_; }
    void SetTicks(TGvWordInt Value);
    int TicksMin() const { return ticksMin_; }
    void SetTicksMin(int Value);
    int TicksMax() const { return ticksMax_; }
    void SetTicksMax(int Value);
    // Every TicksEnlarge-th tick is long (0: only the first).
    TGvWordInt TicksEnlarge() const { return ticksEnlarge_; }
    void SetTicksEnlarge(TGvWordInt Value);
    TColor TicksColor() const { return ticksColor_; }
    void SetTicksColor(TColor Value);

    // --- Colour zones ---
    TColor ColorZone1() const { return colorZone1_; }
    void SetColorZone1(TColor Value);
    TColor ColorZone2() const { return colorZone2_; }
    void SetColorZone2(TColor Value);
    TColor ColorZone3() const { return colorZone3_; }
    void SetColorZone3(TColor Value);
    TGvPercentInt Percent1() const { return percent1_; }
    // Cut to 100 - Percent2 (not while loading).
    void SetPercent1(TGvPercentInt Value);
    TGvPercentInt Percent2() const { return percent2_; }
    // Cut to 100 - Percent1 (not while loading).
    void SetPercent2(TGvPercentInt Value);

    // --- Labels ---
    int Labels() const { return labels_; }
    void SetLabels(int Value);
    int LabelsOffset() const { return labelsOffset_; }
    void SetLabelsOffset(int Value);
    TFont* LabelsFont() const { return labelsFont_.get(); }
    void SetLabelsFont(TFont* Value);
    // Where the labels (Labels + 1 of them, from MinValue on) are written: the box of
    // each label's text in the meter's own pixels, in the labels font.
    std::vector<TRect> LabelRects() const;

    // --- Needle ---
    // -1: as long as the scale radius.
    int NeedleLength() const { return needleLength_; }
    void SetNeedleLength(int Value);
    int NeedleBaseWidth() const { return needleBaseWidth_; }
    void SetNeedleBaseWidth(int Value);
    TColor NeedleColor() const { return needleColor_; }
    void SetNeedleColor(TColor Value);
    TColor CenterDotColor() const { return centerDotColor_; }
    void SetCenterDotColor(TColor Value);
    int CenterDotWidth() const { return centerDotWidth_; }
    void SetCenterDotWidth(int Value);

    TNotifyEvent OnChange;

    // --- Geometry ---
    int MeterWidth() const;
    int MeterHeight() const;
    int WDiv2() const { return MeterWidth() / 2; }
    int HDiv2() const { return MeterHeight() / 2; }
    // Radius of the scale.
    int GetRadius() const;
    // The point at distance r from the dial's centre in the direction a (degrees
    // clockwise from 12 o'clock).
    TPoint PolarPoint(long double r, long double a) const;
    // Direction of the needle for the present position.
    long double NeedleAngle() const;

    // Draws the needle's hub and centre dot on another canvas, with the meter's top left
    // corner at `origin`: a program that draws needles of its own from the centre
    // mends the hub with it after erasing one.
    void DrawHub(TCanvas* c, TPoint origin) const;

    // Rebuilds the face image (nothing while loading) and repaints.
    void DrawMeterImage();
    // The face without the needle, as last built.
    TBitmap* FaceImage() const { return face_.get(); }
    // Times the face was built.
    int FaceBuildCount() const { return faceBuilds_; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void Loaded() override;
    void Paint() override;
    virtual void Changed();
    // Draws the needle on the drawing bitmap.
    void PaintNeedle();
    void CMTextChanged() override;
    void CMFontChanged() override;
    void CMColorChanged() override;
    void CMSysColorChange() override;

private:
    // Stores a face property and rebuilds the face when it changed.
    template <class T>
    void SetFaceValue(T& field, const T& value) {
        if (gv::detail::StoreChanged(field, value)) DrawMeterImage();
    }
    // Stores a needle property and repaints when it changed.
    template <class T>
    void SetNeedleValue(T& field, const T& value) {
        if (gv::detail::StoreChanged(field, value)) UpdateControlCanvas();
    }
    void RebuildFaceIfMade();
    void DrawZones(TCanvas* c, int r);
    void DrawTicks(TCanvas* c, int r);
    void DrawLabels(TCanvas* c, int r);
    // Runs `visit` with each label's text and box, the canvas in the labels font.
    void ForEachLabel(TCanvas* c, int r, const std::function<void(const AnsiString&, const TRect&)>& visit) const;
    void DrawCaption(TCanvas* c);

    double minValue_ = 0.0;
    double maxValue_ = 100.0;
    double position_ = 0.0;
    int decimals_ = 2;
    int spacing_ = 45;
    int ticks_ = 100;
    int ticksMin_ = 5;
    int ticksMax_ = 14;
    int ticksEnlarge_ = 10;
    TColor ticksColor_ = clWhite;
    TColor colorZone1_ = clGreen;
    TColor colorZone2_ = clBlue;
    TColor colorZone3_ = clRed;
    int percent1_ = 60;
    int percent2_ = 25;
    int labels_ = 10;
    int labelsOffset_ = 30;
    std::unique_ptr<TFont> labelsFont_;
    int angle_ = 40;
    int angleOffset_ = 280;
    int radius_ = -1;
    int needleLength_ = -1;
    int needleBaseWidth_ = 8;
    TColor needleColor_ = clRed;
    TColor centerDotColor_ = clWhite;
    int centerDotWidth_ = 2;
    std::unique_ptr<TBitmap> face_;
    bool constructing_ = true;
    int faceBuilds_ = 0;
};
