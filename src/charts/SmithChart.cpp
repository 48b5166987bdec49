/*
 * Converts between normalised impedance and reflection coefficient, and draws the circular
 * impedance grid with its labels on an XY chart kept isometric. InitGraf drives the drawing: the
 * base chart first, then the filled unit disc, the circles and arcs from the kGrid table, and last
 * the texts from DiagramLabels. All geometry is computed in the reflection plane, where the disc
 * has radius 1, and goes through Pixel to reach the screen. The disc's size in pixels decides
 * which labels appear, while the grid lines are drawn at any size.
 */
#include "charts/SmithChart.h"

#include <cmath>

#include "charts/ChartPublishing.h"
#include "numerics/StringFormatting.h"

namespace zel {

// Real part of (z - 1) / (z + 1) for z = r + jx. With r = 1 and x = 2, k is 0.5 and the result is
// 1 - 2 / (2 + 2) = 0.5; CalcReflectionImag gives 0.5 for the same z.
double CalcReflectionReal(double r, double x) {
    const double k = 1.0 / (1.0 + r);
    return 1.0 - 2.0 / (x * x * k + 1.0 / k);
}

double CalcReflectionImag(double r, double x) {
    // The formula below divides by x, so the real axis is answered directly.
    if (x == 0.0) return 0.0;
    const double k = 1.0 / (1.0 + r);
    return 2.0 / (1.0 / x / (k * k) + x);
}

// Inverse of the two functions above together with CalcReactance: (0.5, 0.5) gives d = 0.5, hence
// resistance -1 + 2 = 1 and reactance 1 / 0.5 = 2.
double CalcResistance(double u, double v) {
    const double d = (u - 1.0) * (u - 1.0) + v * v;
    // At (1, 0) the impedance is infinite; a very large finite number stands for it, and
    // CalcReactance does the same.
    if (d == 0.0) return 1.7e38;
    return -1.0 - 2.0 * (u - 1.0) / d;
}

double CalcReactance(double u, double v) {
    const double d = (u - 1.0) * (u - 1.0) + v * v;
    if (d == 0.0) return 1.7e38;
    return 2.0 * v / d;
}

// Each comparison adds 0 or 1, so the result runs from 1 to 5, the same span as the levels in
// kGrid. A diameter of 600 pixels gives 3; exactly 300 still gives 1.
int SmithLabelDensity(double D) { return 1 + (D > 300) + (D > 500) + (D > 750) + (D > 900); }

}  // namespace zel

namespace {

// The Smith chart's published settings, in the order of its published list: layer 1
// only, its cross-hair changed in place, the upper end of y read only (the view
// stays isometric).
const bool kSmithChartPublished = fw::PublishOnFirstUse([] {
    using C = TSmithChart;
    auto p = fw::Publish<C, TWinControl>("TSmithChart");
    zel::PublishChartMargins(p);
    p.Integer("AllocSize", &C::AllocSize, &C::SetAllocSize)
        .Boolean("AutoRedraw", [](C& c) { return c.AutoRedraw; }, [](C& c, bool v) { c.AutoRedraw = v; }, true)
        .Integer("ClassDefault", &C::ClassDefault, &C::SetClassDefault)
        .Integer("GridColorLight", &C::GridColorLight, &C::SetGridColorLight)
        .Integer("GridColorDark", &C::GridColorDark, &C::SetGridColorDark)
        .Integer("DataColor", &C::DataColor, &C::SetDataCol)
        .Enum("PenStyle", PenStyleTypeInfo(), &C::PenStyle, &C::SetPenStyle, psSolid)
        .Integer("FillColor", &C::FillColor, &C::SetFillCol)
        .Integer("ChartColor", &C::ChartColor, &C::SetChartCol)
        .Integer("ChartFrameColor", &C::ChartFrameColor, &C::SetScaleCol)
        .Integer("WindColor", &C::WindColor, &C::SetWindCol)
        .Integer("DiagramColor", &C::DiagramColor, &C::SetDiagramColor)
        .Integer("LineWidth", &C::LineWidth, &C::SetLineWid, 1)
        .Object("CrossHair", MakeClassTypeInfo("TCrossHair"), &C::CrossHair, &C::SetCrossHair);
    zel::PublishChartCaption(p);
    p.Float("RangeXLow", ftDouble, &C::RangeXLow, &C::SetRangeXLow)
        .Float("RangeXHigh", ftDouble, &C::RangeXHigh, &C::SetRangeXHigh)
        .Float("RangeYLow", ftDouble, &C::RangeYLow, &C::SetRangeYLow)
        .Float("RangeYHigh", ftDouble, &C::RangeYHigh);
    zel::PublishChartMouse(p);
    zel::PublishChartShadow(p);
    zel::PublishChartText(p);
    p.Boolean("TransparentItems", &C::TransparentItems, &C::SetTransparentItems, false);
    p.Creatable();
    // The names must match the registered ones exactly. The sequence is given here and not by the
    // calls above: Font and Align lead, although the margins are registered first.
    p.InOrder({"Font", "Align", "Visible", "ShowHint", "PopupMenu", "Anchors", "Constraints", "MarginLeft",
               "MarginRight", "MarginTop", "MarginBottom", "AllocSize", "AutoRedraw", "ClassDefault", "GridColorLight",
               "GridColorDark", "DataColor", "PenStyle", "FillColor", "ChartColor", "ChartFrameColor", "WindColor",
               "DiagramColor", "LineWidth", "CrossHair", "Caption", "CaptionPosX", "CaptionPosY", "CaptionAlignment",
               "CaptionAnchorHoriz", "CaptionAnchorVert", "RangeXLow", "RangeXHigh", "RangeYLow", "RangeYHigh",
               "MouseAction", "MouseCursorFixed", "ShadowWidth", "ShadowStyle", "ShadowColor", "ShadowBakColor",
               "TextFontStyle", "TextBkStyle", "TextBkColor", "TextAlignment", "TransparentItems"});
    return true;
});

struct GridValue {
    // Serves both as a resistance and as a reactance, so one row describes a circle and a pair of
    // arcs.
    double value;
    // The label is shown when the density reaches this level; the lines ignore it.
    int level;
    // In radians. The value 3.142 lies just past pi, so both ends fall together at the circle's
    // leftmost point and the circle is drawn whole.
    double cutOff;   // resistance circle: angle left out on each side of (1, 0)
    double reactEnd; // reactance arc: ends on the ray towards (reactEnd, 0)
    bool dark;
};

// The row for 0 must stay first: the reactance loops start at index 1 to pass over it, since they
// would divide by its value.
constexpr GridValue kGrid[20] = {
    {0.0, 1, 3.142, 0.0, true},    {0.1, 3, 0.829, 0.2, false},  {0.2, 1, 0.578, 0.33, true},
    {0.3, 3, 0.957, 0.498, false}, {0.4, 3, 1.019, 0.18, false}, {0.5, 1, 0.42, 0.819, true},
    {0.6, 5, 1.14, 0.15, false},   {0.7, 2, 0.801, 0.133, false}, {0.8, 5, 1.248, 0.48, false},
    {0.9, 5, 1.296, 0.084, false}, {1.0, 1, 0.395, 1.0, true},   {1.2, 3, 0.834, 0.45, false},
    {1.5, 2, 0.921, 0.645, false}, {2.0, 1, 1.073, 0.625, true}, {2.5, 4, 0.673, 0.81, false},
    {3.0, 3, 1.036, 0.558, false}, {4.0, 4, 0.92, 0.669, false}, {7.0, 4, 1.35, 0.7, false},
    {10.0, 1, 3.142, 1.0, true},   {5.0, 1, 3.142, 0.95, true},
};

// The grid value's text: one decimal unless it is whole.
AnsiString GridText(double v) {
    // trunc keeps the sign, and labels of the lower half pass negative values, hence the fabs in
    // the test.
    const double frac = v - std::trunc(v);
    return TCustomXYChart::RCSpecStrf(v, 1, std::fabs(frac) > 0.01 ? 1 : 0);
}

// The text is measured with the canvas's current font, so the font must be set before this is
// called.
void CentredText(TCanvas* Canvas, TPoint at, const AnsiString& text) {
    Canvas->TextOut(at.x - Canvas->TextWidth(text) / 2, at.y - Canvas->TextHeight(text) / 2, text);
}

}  // namespace

TSmithChart::TSmithChart(TComponent* AOwner) : TCustomXYChart(AOwner) {
    SetIsoMetric(true);
    SetGridStyle(gsPoints);
    SetGridDx(0.0);
    SetGridDy(0.0);
    // The unit disc spans -1 to 1, so these ends leave a border of 0.2 around it. The casts give
    // the two axis kinds the common pointer type the list needs.
    for (TScaleProps* p : {static_cast<TScaleProps*>(GetScalePropsX1()), static_cast<TScaleProps*>(GetScalePropsY1())}) {
        p->SetRangeHigh(1.2);
        p->SetRangeLow(-1.2);
    }
    for (int l = 1; l <= 2; ++l) {
        GetScalePropsX(l)->SetVisible(false);
        GetScalePropsY(l)->SetVisible(false);
    }
}

void TSmithChart::SetParent(TWinControl* AParent) {
    TCustomXYChart::SetParent(AParent);
    // Painting is released once the chart has a parent; removing the parent leaves the setting
    // alone.
    if (AParent && SuppressPaint()) SetSuppressPaint(false);
}

void TSmithChart::AutoRange(double marginX, double marginY) {
    // The larger margin keeps the plane isometric.
    TCustomXYChart::AutoRange(1, std::max(marginX, marginY));
}

// Runs one range change with painting suppressed. The isometric setting is applied again after the
// change and before painting is released, so that no picture is drawn with the two axes out of
// proportion. The callable runs at once, which is why the setters can capture v by reference.
template <class Set>
void TSmithChart::SetRangeEnd(Set set) {
    SetSuppressPaint(true);
    set();
    SetIsoMetric(true);
    SetSuppressPaint(false);
}

void TSmithChart::SetRangeXLow(double v) {
    SetRangeEnd([&] { GetScalePropsX1()->SetRangeLow(v); });
}
void TSmithChart::SetRangeXHigh(double v) {
    SetRangeEnd([&] { GetScalePropsX1()->SetRangeHigh(v); });
}
void TSmithChart::SetRangeYLow(double v) {
    SetRangeEnd([&] { GetScalePropsY1()->SetRangeLow(v); });
}

// Keeps the width and height of the view and moves the origin to its middle: an x range of -1 to 3
// becomes -2 to 2. SetRange takes both low ends first, then both high ends.
void TSmithChart::CenterChart() {
    const double dx = RangeXHigh() - RangeXLow();
    const double dy = RangeYHigh() - RangeYLow();
    SetRange(-dx / 2, -dy / 2, dx / 2, dy / 2);
}

// Like the two grid colour setters below, returns early on an unchanged colour to spare a repaint.
void TSmithChart::SetDiagramColor(TColor c) {
    if (c == diagramColor_) return;
    diagramColor_ = c;
    Paint();
}
void TSmithChart::SetGridColorDark(TColor c) {
    if (c == gridDark_) return;
    gridDark_ = c;
    Paint();
}
void TSmithChart::SetGridColorLight(TColor c) {
    if (c == gridLight_) return;
    gridLight_ = c;
    Paint();
}

TPoint TSmithChart::Pixel(double x, double y, int shiftX, int shiftY) const {
    int px = 0, py = 0;
    TCustomXYChart::R2M(1, x, y, px, py);
    return TPoint{px + shiftX, py + shiftY};
}

int TSmithChart::Density() const {
    // Only the distance between the points counts, so no shift is needed.
    const TPoint left = Pixel(-1, 0, 0, 0), right = Pixel(1, 0, 0, 0);
    return zel::SmithLabelDensity(std::hypot(right.x - left.x, right.y - left.y));
}

void TSmithChart::InitGraf(TCanvas* Canvas, int X, int Y) {
    TCustomXYChart::InitGraf(Canvas, X, Y);
    // Shifting by X - LRim() agrees with the labels, which DiagramLabels shifts by -LRim() and the
    // loops below move by X; the vertical direction works the same way.
    const int sx = X - LRim(), sy = Y - TRim();
    Canvas->Pen()->SetColor(gridDark_);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(diagramColor_);
    Canvas->SetFont(Font());
    // a is the lower left and b the upper right corner in the plane. Pixels grow downwards, so b
    // supplies the top of the ellipse's box and a the bottom.
    const TPoint a = Pixel(-1, -1, sx, sy), b = Pixel(1, 1, sx, sy);
    Canvas->Ellipse(a.x, b.y, b.x, a.y);
    const TPoint left = Pixel(-1, 0, sx, sy), right = Pixel(1, 0, sx, sy);
    Canvas->MoveTo(left.x, left.y);
    Canvas->LineTo(right.x, right.y);
    // The labels outside the disc are written with this clear brush and get no background.
    Canvas->Brush()->SetStyle(bsClear);
    DrawResistanceCircles(Canvas, sx, sy);
    DrawReactanceArcs(Canvas, sx, sy);
    const std::vector<SmithLabel> labels = DiagramLabels();
    for (const SmithLabel& l : labels) {
        if (l.onAxis) continue;
        CentredText(Canvas, TPoint{l.at.x + X, l.at.y + Y}, l.text);
    }
    // Labels on the axis come last and with a filled background, so the axis line and the circles
    // do not run through their digits.
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(diagramColor_);
    for (const SmithLabel& l : labels) {
        if (l.onAxis) CentredText(Canvas, TPoint{l.at.x + X, l.at.y + Y}, l.text);
    }
}

void TSmithChart::DrawResistanceCircles(TCanvas* Canvas, int sx, int sy) {
    for (const GridValue& g : kGrid) {
        Canvas->Pen()->SetColor(g.dark ? gridDark_ : gridLight_);
        // The circle for resistance r has its centre at r / (1 + r) and radius 1 / (1 + r), so its
        // right edge is at (1, 0) for each r. For r = 1 and a cutOff of 0.395 the arc starts near
        // (0.96, 0.19), passes through the origin and ends near (0.96, -0.19).
        const double c = g.value / (1 + g.value), rad = 1 / (1 + g.value);
        const TPoint tl = Pixel(c - rad, rad, sx, sy), br = Pixel(c + rad, -rad, sx, sy);
        const TPoint from = Pixel(c + rad * std::cos(g.cutOff), rad * std::sin(g.cutOff), sx, sy);
        const TPoint to = Pixel(c + rad * std::cos(g.cutOff), -rad * std::sin(g.cutOff), sx, sy);
        Canvas->Arc(tl.x, tl.y, br.x, br.y, from.x, from.y, to.x, to.y);
    }
}

// Where the arc of reactance x (sign: upper or lower half) meets the unit circle.
static void ReactanceOnDisc(double x, double sign, double& u, double& v) {
    // This is the reflection coefficient at zero resistance: x = 2 gives u = 3 / 5 and v = 4 / 5
    // in the upper half.
    u = (x * x - 1) / (x * x + 1);
    v = sign * 2 * x / (x * x + 1);
}

void TSmithChart::DrawReactanceArcs(TCanvas* Canvas, int sx, int sy) {
    for (int i = 1; i < 20; ++i) {
        const GridValue& g = kGrid[i];
        Canvas->Pen()->SetColor(g.dark ? gridDark_ : gridLight_);
        // The circle for reactance x has radius 1 / x and its centre at (1, 1 / x), mirrored below
        // the axis for -x.
        const double x = g.value, rad = 1 / x;
        for (const double sign : {1.0, -1.0}) {
            const double cy = sign * rad;
            const TPoint tl = Pixel(1 - rad, cy + rad, sx, sy), br = Pixel(1 + rad, cy - rad, sx, sy);
            double pu = 0, pv = 0;
            ReactanceOnDisc(x, sign, pu, pv);
            const TPoint onDisc = Pixel(pu, pv, sx, sy);
            // The end: where the ray from the centre towards (t, 0) leaves the circle.
            const double ex = g.reactEnd - 1, ey = -cy, len = std::hypot(ex, ey);
            // For x = 2 in the upper half the centre is (1, 0.5) and reactEnd is 0.625, so the ray
            // is (-0.375, -0.5) with length 0.625 and the arc ends at (0.7, 0.1). len cannot be 0,
            // because the centre lies off the axis.
            const TPoint end = Pixel(1 + rad * ex / len, cy + rad * ey / len, sx, sy);
            // Counter-clockwise on the screen: from the disc for +x, towards it for -x.
            if (sign > 0) Canvas->Arc(tl.x, tl.y, br.x, br.y, onDisc.x, onDisc.y, end.x, end.y);
            else Canvas->Arc(tl.x, tl.y, br.x, br.y, end.x, end.y, onDisc.x, onDisc.y);
        }
    }
}

// Positions are relative to the corner inside the rims, and the caller adds its own origin. At
// density 1 seven rows qualify, which gives 12 labels around the disc and 7 on the axis.
std::vector<SmithLabel> TSmithChart::DiagramLabels() const {
    const int sx = -LRim(), sy = -TRim();
    const int density = Density();
    const TPoint centre = Pixel(0, 0, sx, sy);
    std::vector<SmithLabel> labels;
    for (int i = 1; i < 20; ++i) {
        const GridValue& g = kGrid[i];
        if (g.level > density) continue;
        for (const double sign : {1.0, -1.0}) {
            double pu = 0, pv = 0;
            ReactanceOnDisc(g.value, sign, pu, pv);
            const TPoint onDisc = Pixel(pu, pv, sx, sy);
            TPoint at = onDisc;
            const double dx = onDisc.x - centre.x, dy = onDisc.y - centre.y, d = std::hypot(dx, dy);
            // Moves the label 10 pixels outwards from the centre. On a disc of radius 200 pixels
            // the point for +2 lies at (120, -160) from the centre and moves by (6, -8). A point
            // straight above or below the centre, as for the value 1, moves vertically, and this
            // branch also avoids dividing by 0 when the disc shrinks to one pixel.
            if (onDisc.x == centre.x || d == 0) at.y += onDisc.y <= centre.y ? -10 : 10;
            else at = TPoint{onDisc.x + static_cast<int>(std::lround(10 * dx / d)),
                             onDisc.y + static_cast<int>(std::lround(10 * dy / d))};
            labels.push_back({at, GridText(sign * g.value), false});
        }
    }
    for (const GridValue& g : kGrid) {
        if (g.level > density) continue;
        // This is the left crossing of the resistance circle with the axis: 0 lands at -1, 1 at
        // the origin and 2 at one third.
        labels.push_back({Pixel((g.value - 1) / (g.value + 1), 0, sx, sy), GridText(g.value), true});
    }
    return labels;
}
