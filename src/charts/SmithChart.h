#pragma once
// TSmithChart: the chart of the complex reflection coefficient. Layer 1 only, kept
// isometric, all four scales hidden; the diagram (unit disc, constant-resistance
// circles, constant-reactance arcs and their labels, more labels the larger it is)
// is the background of the data area. Items are placed with the ordinary item
// operations at (real part, imaginary part) of the reflection coefficient; the four
// conversion functions relate that to the normalised impedance r + jx.
#include <vector>

#include "charts/XYChart.h"

namespace zel {
double CalcReflectionReal(double r, double x);
double CalcReflectionImag(double r, double x);
// 1.7e38 at the point (1, 0), the open circuit.
double CalcResistance(double u, double v);
double CalcReactance(double u, double v);
// Label level (1..5) the diagram shows at a width of D pixels between (-1, 0) and (1, 0).
int SmithLabelDensity(double D);
}  // namespace zel

// A label of the diagram: centred on at (data-area pixels); onAxis for the resistance
// values along the real axis (drawn on the diagram's colour), else a reactance value
// beyond the unit circle.
struct SmithLabel {
    TPoint at;
    AnsiString text;
    bool onAxis;
};

class TSmithChart : public TCustomXYChart {
public:
    explicit TSmithChart(TComponent* AOwner);

    // Layer 1's conversions, ranges and cross-hair 1.
    void M2R(int px, int py, double& x, double& y) const { TCustomXYChart::M2R(1, px, py, x, y); }
    void R2M(double x, double y, int& px, int& py) const { TCustomXYChart::R2M(1, x, y, px, py); }
    void SetRange(double x1, double y1, double x2, double y2) { TCustomXYChart::SetRange(1, x1, y1, x2, y2); }
    void AutoRange(double margin) { TCustomXYChart::AutoRange(1, margin); }
    void AutoRange(double marginX, double marginY);
    void FindMinMax(double x1, double y1, double x2, double y2, double& minX, double& minY, double& maxX,
                    double& maxY) const {
        TCustomXYChart::FindMinMax(1, x1, y1, x2, y2, minX, minY, maxX, maxY);
    }
    void CrossHairSetPos(double x, double y) { TCustomXYChart::CrossHairSetPos(1, x, y); }
    void CrossHairSetup(TColor color, TCrossHMode mode, TPenStyle style, int width) {
        TCustomXYChart::CrossHairSetup(1, color, mode, style, width);
    }
    TCrossHair* CrossHair() const { return TCustomXYChart::CrossHair(1); }
    void SetCrossHair(const TCrossHair* value) { TCustomXYChart::SetCrossHair(1, value); }
    double GetCrossHairPosX() const { return GetCHPosX(1); }
    double GetCrossHairPosY() const { return GetCHPosY(1); }
    void SetCrossHairPosX(double x) { TCustomXYChart::CrossHairSetPos(1, x, GetCHPosY(1)); }
    void SetCrossHairPosY(double y) { TCustomXYChart::CrossHairSetPos(1, GetCHPosX(1), y); }

    double RangeXLow() const { return GetScalePropsX1()->RangeLow(); }
    double RangeXHigh() const { return GetScalePropsX1()->RangeHigh(); }
    double RangeYLow() const { return GetScalePropsY1()->RangeLow(); }
    double RangeYHigh() const { return GetScalePropsY1()->RangeHigh(); }
    void SetRangeXLow(double v);
    void SetRangeXHigh(double v);
    void SetRangeYLow(double v);
    // A view centred on (0, 0) with the current spans.
    void CenterChart();

    // Rectangles, ellipses and arrows placed from now on are drawn as outlines (the
    // diagram shows through), as the chart's FillTransparent does.
    bool TransparentItems() const { return FillTransparent; }
    void SetTransparentItems(bool value) { FillTransparent = value; }

    TColor DiagramColor() const { return diagramColor_; }
    void SetDiagramColor(TColor c);
    TColor GridColorDark() const { return gridDark_; }
    void SetGridColorDark(TColor c);
    TColor GridColorLight() const { return gridLight_; }
    void SetGridColorLight(TColor c);

    void SetParent(TWinControl* AParent) override;
    // The labels the diagram shows at its present size and range.
    std::vector<SmithLabel> DiagramLabels() const;
    // The base's background, then the Smith diagram.
    void InitGraf(TCanvas* Canvas, int X, int Y) override;

private:
    template <class Set>
    void SetRangeEnd(Set set);
    TPoint Pixel(double x, double y, int shiftX, int shiftY) const;
    void DrawResistanceCircles(TCanvas* Canvas, int sx, int sy);
    void DrawReactanceArcs(TCanvas* Canvas, int sx, int sy);
    int Density() const;

    TColor gridLight_ = 0xDBDBDB;
    TColor gridDark_ = 0xA7A7A7;
    TColor diagramColor_ = 0xF8E8E8;
};
