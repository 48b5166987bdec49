#pragma once
// TGvLevelBar: an integer value shown as a bar of equal LED segments inside a 3-D
// bevel. The segments run vertically or horizontally and fill from one end (Style);
// Percent1 and Percent2 divide them into three colour zones, each with a palette of
// an unlit (Low) and a lit (High) colour. The bar snaps its length so that a whole
// number of segments fits: 2 x bevel inset + count x (TickHeight + Spacing) - Spacing.
//
// Nothing here raises: a MinValue at or above MaxValue (or MaxValue at or below
// MinValue) and a TickHeight below 1 are ignored, Position is held in the range, and
// Percent1 is cut to 100 - Percent2; a Percent2 that would make the sum pass 100 is
// turned away (the old value stays).
#include <memory>

#include "gauges/GvBevel.h"
#include "gauges/GvGraphicControl.h"
#include "gauges/GvPalette.h"

class TGvLevelBar : public TGvGraphicImageControl {
public:
    explicit TGvLevelBar(TComponent* AOwner);
    ~TGvLevelBar() override;

    int MinValue() const { return minValue_; }
    void SetMinValue(int Value);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int Value);
    int Position() const { return position_; }
    void SetPosition(int Value);
    TGvPercentInt Percent1() const { return percent1_; }
    void SetPercent1(TGvPercentInt Value);
    TGvPercentInt Percent2() const { return percent2_; }
    void SetPercent2(TGvPercentInt Value);

    // The bar's own palettes and bevel; the setters copy the given values in.
    TGvPalette* Palette1() const { return palette1_.get(); }
    void SetPalette1(TGvPalette* Value) { palette1_->Assign(Value); }
    TGvPalette* Palette2() const { return palette2_.get(); }
    void SetPalette2(TGvPalette* Value) { palette2_->Assign(Value); }
    TGvPalette* Palette3() const { return palette3_.get(); }
    void SetPalette3(TGvPalette* Value) { palette3_->Assign(Value); }
    TGvBevel* Bevel() const { return bevel_.get(); }
    void SetBevel(TGvBevel* Value) { bevel_->Assign(Value); }

    TGvOrientation Orientation() const { return orientation_; }
    // Turns the bar: width and height swap (not while loading).
    void SetOrientation(TGvOrientation Value);
    // Gap between segments.
    int Spacing() const { return spacing_; }
    void SetSpacing(int Value);
    // Segment thickness along the bar (1 or more).
    int TickHeight() const { return tickHeight_; }
    void SetTickHeight(int Value);
    // The end the bar fills from.
    TGvProgressStyle Style() const { return style_; }
    void SetStyle(TGvProgressStyle Value);
    int Step() const { return step_; }
    void SetStep(int Value) { step_ = Value; }

    void StepIt() { StepBy(step_); }
    void StepBy(int Delta);
    // The position's share of the range in whole percent.
    int GetPercentDone() const;

    // Segment geometry of the present size.
    int SegmentCount() const { return count_; }
    // Distance from one segment to the next (at least 1).
    int Pitch() const { return pitch_; }
    // The segment area: the client rectangle less the bevel.
    TRect PaintRect() const { return paintRect_; }

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TNotifyEvent OnChange;
    TNotifyEvent OnMinValue;
    TNotifyEvent OnMaxValue;

protected:
    void Loaded() override;
    void Paint() override;
    // Runs OnChange, then OnMinValue / OnMaxValue when the position is at an end.
    virtual void Changed();
    // Works out pitch, segment area and count, and snaps the bar's length.
    void CalcPaintParams();
    void DrawHori();
    void DrawVert();

private:
    void BevelChanged();
    // The segments along the bar, each in its zone's lit or unlit colour.
    void DrawSegments(bool vertical);
    // Colour of segment k (1 = the end the bar fills from).
    TColor SegmentColor(int k, int lit, int z1, int z2) const;
    // Segment limits: lit count and the two zone ends.
    void Limits(int& lit, int& z1, int& z2) const;

    int minValue_ = 0;
    int maxValue_ = 100;
    int position_ = 0;
    int percent1_ = 60;
    int percent2_ = 25;
    std::unique_ptr<TGvPalette> palette1_;
    std::unique_ptr<TGvPalette> palette2_;
    std::unique_ptr<TGvPalette> palette3_;
    std::unique_ptr<TGvBevel> bevel_;
    TGvOrientation orientation_ = voVertical;
    int spacing_ = 1;
    int tickHeight_ = 1;
    TGvProgressStyle style_ = psBottomLeft;
    int step_ = 10;
    TRect paintRect_;
    int pitch_ = 2;
    int count_ = 0;
    bool snapping_ = false;
};
