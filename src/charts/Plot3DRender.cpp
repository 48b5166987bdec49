// TPlot3D: one frame of the plot - the cube, the surface in painter's order with its
// colour coding, the three axes with ticks and labels.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/Numbers.h"
#include "charts/Plot3D.h"
#include "charts/XYChart.h"
#include "numerics/AxisScaling.h"
#include "numerics/StringFormatting.h"

namespace {

// The cube runs from -150 to 150 on each axis, centred on the origin. DrawSurface spreads its grid
// over 300.0 units, so the two must change together.
constexpr double kHalfSpan = 150.0;
// Screen coordinates beyond this are off any canvas; holding them keeps the
// conversions defined and the lines drawable.
constexpr double kFarPixel = 1e7;
// An axis never gets more ticks than this, whatever its range.
constexpr int kMaxPlotTicks = 200;

// The three faces of each cube corner, as corner lists in drawing order.
constexpr int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 4, 5, 1}, {2, 3, 7, 6}, {2, 6, 4, 0}, {1, 5, 7, 3}};
// These values are row numbers in kFaces, so both keep the same order. A corner number holds its
// sides in bits, set meaning high: bit 2 for x, bit 1 for y, bit 0 for z. Corner 5 (binary 101) is
// x high, y low, z high.
enum { kXLow, kXHigh, kYLow, kYHigh, kZLow, kZHigh };
constexpr int kCornerFaces[8][3] = {
    {kXLow, kYLow, kZLow},  {kZHigh, kYLow, kXLow},  {kYHigh, kZLow, kXLow},  {kZHigh, kYHigh, kXLow},
    {kYLow, kXHigh, kZLow}, {kZHigh, kYLow, kXHigh}, {kYHigh, kZLow, kXHigh}, {kZHigh, kXHigh, kYHigh}};

double Sign(int corner, int bit) { return (corner >> bit) & 1 ? 1.0 : -1.0; }

int HeldPixel(double v) { return RoundToInt(std::clamp(v, -kFarPixel, kFarPixel)); }

int Channel(TColor c, int shift) { return static_cast<int>((ColorToRGB(c) >> shift) & 0xFF); }

// A blend of two colours at t (0..1), each channel rounded.
TColor Blend(TColor from, TColor to, double t) {
    int ch[3];
    for (int k = 0; k < 3; ++k) {
        const int f = Channel(from, 8 * k), g = Channel(to, 8 * k);
        ch[k] = std::clamp(RoundToInt(t * (g - f) + f), 0, 255);
    }
    return static_cast<TColor>(RGB(ch[0], ch[1], ch[2]));
}

}  // namespace

TPoint TPlot3D::Project(double x, double y, double z) const {
    // The stretch must act along the cube's own axes, so it comes before the rotation; zoom and
    // shift to the screen centre follow.
    const double X = x * scaleFact_[0], Y = y * scaleFact_[1], Z = z * scaleFact_[2];
    const double sx = (X * rot_[0][0] + Y * rot_[0][1] + Z * rot_[0][2]) * magnification_ + centX_;
    const double sy = (X * rot_[1][0] + Y * rot_[1][1] + Z * rot_[1][2]) * magnification_ + centY_;
    return TPoint{HeldPixel(sx), HeldPixel(sy)};
}

TPoint TPlot3D::CornerPoint(int c) const {
    return Project(kHalfSpan * Sign(c, 2), kHalfSpan * Sign(c, 1), kHalfSpan * Sign(c, 0));
}

// Opposite corners c and 7 - c differ in all three signs, so their depths differ only in sign.
double TPlot3D::CornerDepth(int c) const {
    return Sign(c, 2) * rot_[2][0] + Sign(c, 1) * rot_[2][1] + Sign(c, 0) * rot_[2][2];
}

// NaN takes the low colour, and a value beyond the scale takes that of the nearer end. On a scale
// of 0 to 10, 7.5 gives f = 0.75: three quarters of the way from low to high with two colours,
// otherwise halfway from mid to high.
TColor TPlot3D::CalcColorCoding(double value) const {
    if (std::isnan(value)) value = colorScaleLow_;
    value = std::clamp(value, colorScaleLow_, colorScaleHigh_);
    const double f = (value - colorScaleLow_) / (colorScaleHigh_ - colorScaleLow_);
    if (colorCodingMode_ == ccmTwoColors) return Blend(colorLow_, colorHigh_, f);
    if (f < 0.5) return Blend(colorLow_, colorMid_, 2.0 * f);
    return Blend(colorMid_, colorHigh_, 2.0 * (f - 0.5));
}

// What is drawn later covers what came before: the faces, the edges at corner far, the surface,
// then the edges at corner near, which therefore stay visible. OnDataRendered comes last, when the
// frame is complete.
void TPlot3D::ConstructDataBmp(TCanvas* Canvas) {
    int far = 0;
    for (int c = 1; c < 8; ++c)
        if (CornerDepth(c) < CornerDepth(far)) far = c;
    const int near = 7 - far;
    const bool box = boundBoxStyle_ != bbNone;
    if (box) {
        DrawCubeFaces(Canvas, near);
        Canvas->Pen()->SetColor(colorCubeHidLin_);
        for (int bit = 0; bit < 3; ++bit) {
            const TPoint a = CornerPoint(far), b = CornerPoint(far ^ (1 << bit));
            Canvas->MoveTo(a.x, a.y);
            Canvas->LineTo(b.x, b.y);
        }
    }
    DrawSurface(Canvas);
    if (box) {
        Canvas->Pen()->SetColor(colorCubeFrame_);
        for (int n : {near ^ 1, near ^ 2, near ^ 4}) {
            const TPoint a = CornerPoint(near), b = CornerPoint(n);
            Canvas->MoveTo(a.x, a.y);
            Canvas->LineTo(b.x, b.y);
        }
    }
    // The x axis runs along the edge on near's y side and the opposite z side. DrawAxis puts the
    // low value at its first point, so the ends may need swapping: for near = 7, a = 6 and b = 2
    // become 2 and 6.
    if (visibleCoords_[0]) {
        int a = near ^ 1, b = a ^ 4;
        if (Sign(a, 2) > Sign(b, 2)) std::swap(a, b);
        DrawAxis(Canvas, p3skX, CornerPoint(a), CornerPoint(b), rangeLow_[0], rangeHigh_[0]);
    }
    if (visibleCoords_[1]) {
        int a = near ^ 1, b = a ^ 2;
        if (Sign(a, 1) > Sign(b, 1)) std::swap(a, b);
        DrawAxis(Canvas, p3skY, CornerPoint(a), CornerPoint(b), rangeLow_[1], rangeHigh_[1]);
    }
    // The z axis stands at the rightmost corner on screen. Where rot_[0][2] is 0, corners c and c
    // ^ 1 tie, and the strict comparison keeps the even one, which is the low z end that rangeLow_
    // belongs to.
    if (visibleCoords_[2]) {
        int r = 0;
        double best = -1e300;
        for (int c = 0; c < 8; ++c) {
            const double v = Sign(c, 2) * rot_[0][0] + Sign(c, 1) * rot_[0][1] + Sign(c, 0) * rot_[0][2];
            if (v > best) best = v, r = c;
        }
        DrawAxis(Canvas, p3skZ, CornerPoint(r), CornerPoint(r ^ 1), rangeLow_[2], rangeHigh_[2]);
    }
    if (OnDataRendered) OnDataRendered(this, Canvas);
}

void TPlot3D::DrawCubeFaces(TCanvas* Canvas, int Near) {
    Canvas->Pen()->SetColor(colorCubeFrame_);
    Canvas->Brush()->SetStyle(boundBoxStyle_ == bbFrame ? bsClear : bsSolid);
    for (int face : kCornerFaces[Near]) {
        TPoint pts[4];
        double depth = 0.0;
        for (int k = 0; k < 4; ++k) {
            pts[k] = CornerPoint(kFaces[face][k]);
            depth += CornerDepth(kFaces[face][k]);
        }
        // Over the four corners the signs of the other two axes cancel, leaving four times one
        // entry of rot_'s third row. An entry of 0.5 gives depth 2.0, n = 100 and a colour halfway
        // between low and high.
        const int n = RoundToInt(50.0 * depth);
        int ch[3];
        for (int k = 0; k < 3; ++k) {
            const int lo = Channel(colorCubeFaceLow_, 8 * k), hi = Channel(colorCubeFaceHigh_, 8 * k);
            ch[k] = std::clamp(lo + (hi - lo) * n / 200, 0, 255);
        }
        Canvas->Brush()->SetColor(static_cast<TColor>(RGB(ch[0], ch[1], ch[2])));
        Canvas->Polygon({pts[0], pts[1], pts[2], pts[3]});
    }
    Canvas->Brush()->SetStyle(bsSolid);
}

void TPlot3D::DrawSurface(TCanvas* Canvas) {
    const int cols = gridMat_->NrOfColumns(), rows = gridMat_->NrOfRows();
    for (TIntMatrix* m : {screenX_.get(), screenY_.get(), orderMat_.get()})
        if (m->NrOfColumns() != cols || m->NrOfRows() != rows) m->Resize(cols, rows);
    const double dx = cols > 1 ? 300.0 / (cols - 1) : 1.0;
    const double dy = rows > 1 ? 300.0 / (rows - 1) : 1.0;
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(colorHigh_);
    Canvas->Pen()->SetColor(colorMesh_);
    const double ax = viewAngleX_, az = viewAngleZ_;
    // Cells paint over one another, so the view angles decide at which side each loop starts. With
    // ax = 45 and az = 30 rows and columns both run upwards; at az = 120 the rows run downwards
    // and the columns still upwards.
    const bool rowsForward = (ax > 180.0) != (az < 90.0 || az > 270.0);
    const bool colsForward = (ax > 180.0) == (az > 180.0);
    for (int k = 1; k <= rows - 1; ++k) {
        const int j = rowsForward ? k : rows - k;
        for (int m = 1; m <= cols - 1; ++m) {
            const int i = colsForward ? m : cols - m;
            DrawCell(Canvas, i, j, k, m, dx, dy);
        }
    }
}

// i and j name the cell's first grid point, while k and m count cells in drawing order. A point
// shared by several cells keeps what the last of them stored.
void TPlot3D::DrawCell(TCanvas* Canvas, int i, int j, int k, int m, double dx, double dy) {
    const int cols = gridMat_->NrOfColumns(), rows = gridMat_->NrOfRows();
    const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
    const int order[4] = {(k - 1) * cols + m, (k - 1) * cols + m + 1, k * cols + m + 1, k * cols + m};
    TQuad quad;
    double values[4];
    bool finite = true;
    for (int c = 0; c < 4; ++c) {
        values[c] = gridMat_->GetVal(ci[c], cj[c]);
        const bool ok = std::isfinite(values[c]);
        finite = finite && ok;
        // A value that is not finite has no place in the cube: the point is kept at
        // the base so that the hit test stays sound, and the cell is not drawn.
        const double z = ok ? std::clamp(CalcIntZ(values[c]), -kFarPixel, kFarPixel) : -kHalfSpan;
        // Indices start at 1 and are centred here: with 5 columns dx is 75, so column 1 lands at
        // -150, column 3 at 0 and column 5 at 150.
        quad[static_cast<std::size_t>(c)] = Project(dx * (ci[c] - cols / 2.0 - 0.5), dy * (cj[c] - rows / 2.0 - 0.5), z);
        screenX_->SetVal(ci[c], cj[c], quad[static_cast<std::size_t>(c)].x);
        screenY_->SetVal(ci[c], cj[c], quad[static_cast<std::size_t>(c)].y);
        orderMat_->SetVal(ci[c], cj[c], order[c]);
    }
    if (!finite) return;
    double value = colorCodeAvg_ ? (values[0] + values[1] + values[2] + values[3]) / 4.0
                                 : std::max({values[0], values[1], values[2], values[3]});
    TColor color = CalcColorCoding(value);
    bool handled = false;
    if (OnBeforeRenderPolygon) OnBeforeRenderPolygon(this, Canvas, handled, i, j, quad, color);
    if (handled) return;
    Canvas->Brush()->SetColor(color);
    if (!meshVisible_) Canvas->Pen()->SetColor(color);
    const auto line = [&](int a, int b) {
        Canvas->MoveTo(quad[static_cast<std::size_t>(a)].x, quad[static_cast<std::size_t>(a)].y);
        Canvas->LineTo(quad[static_cast<std::size_t>(b)].x, quad[static_cast<std::size_t>(b)].y);
    };
    // This leaves the pen at colorMesh_ for the lines that follow, so it has to come first in each
    // waterfall case.
    const auto polygonInOwnColour = [&] {
        Canvas->Pen()->SetColor(color);
        Canvas->Polygon({quad[0], quad[1], quad[2], quad[3]});
        Canvas->Pen()->SetColor(colorMesh_);
    };
    switch (meshKind_) {
    case mkMesh: Canvas->Polygon({quad[0], quad[1], quad[2], quad[3]}); break;
    case mkWaterfallHorz: polygonInOwnColour(), line(0, 3), line(2, 1); break;
    case mkWaterfallVert: polygonInOwnColour(), line(0, 1), line(2, 3); break;
    case mkWaterfallDiag: polygonInOwnColour(), line(0, 2); break;
    case mkGrid:
        Canvas->Polygon({quad[0], quad[1], quad[2], quad[3]});
        for (const TPoint& p : quad) Canvas->SetPixels(p.x, p.y, colorMesh_);
        break;
    }
}

// A setting of -2 fits the decimals to the range. A span of 10 gives ln(10) / 2.5 = 0.92, rounded
// to 1, so 1 decimal; a span of 0.01 gives -1.84, rounded to -2, so 4.
int TPlot3D::AxisDecimals(TP3ScaleKind Kind, double Low, double High) const {
    const int d = decPlace_[Kind];
    if (d != -2) return d;
    const double span = std::fabs(High - Low);
    if (span >= 1e6 || span <= 1e-4) return -1;
    if (span >= 100.0) return 0;
    return 2 - RoundToInt(std::log(span) / 2.5);
}

void TPlot3D::DrawAxis(TCanvas* Canvas, TP3ScaleKind Kind, TPoint A, TPoint B, double Low, double High) {
    const double span = High - Low;
    // The span is a divisor below. It is tested on its own because two finite ends can lie so far
    // apart that their difference overflows.
    if (!std::isfinite(Low) || !std::isfinite(High) || span == 0.0 || !std::isfinite(span)) return;
    zel::SetFontSizeOn(Canvas, 8);
    const TColor colors[3] = {colorXCoords_, colorYCoords_, colorZCoords_};
    Canvas->Pen()->SetColor(colors[Kind]);
    Canvas->Font()->SetColor(colors[Kind]);
    Canvas->Brush()->SetStyle(bsClear);
    const int decimals = AxisDecimals(Kind, Low, High);
    long double first = 0.0L, step = 0.0L;
    std::uint16_t shortTicks = 0;
    CalcScalePars(minTick_[Kind], Low, High, first, step, shortTicks);
    const double dir = High > Low ? 1.0 : -1.0;
    const int h = Canvas->TextHeight("0");
    const bool ticksDown = viewAngleX_ <= 90.0 || (viewAngleX_ > 180.0 && viewAngleX_ <= 270.0);
    const double s = viewAngleX_ <= 180.0 ? 1.0 : -1.0;
    const double azRad = viewAngleZ_ * std::numbers::pi / 180.0;
    for (int k = 0; k < kMaxPlotTicks; ++k) {
        // Each tick is worked out from first, so rounding errors do not add up from tick to tick.
        const double v = static_cast<double>(first + k * step);
        const double t = (v - Low) / span;
        const TPoint P{HeldSum(RoundToInt(std::clamp(t * (B.x - A.x), -kFarPixel, kFarPixel)), A.x),
                       HeldSum(RoundToInt(std::clamp(t * (B.y - A.y), -kFarPixel, kFarPixel)), A.y)};
        TPoint E;
        int dy = 0;
        if (Kind == p3skZ) E = TPoint{P.x + 8, P.y}, dy = -h / 2;
        else if (ticksDown) E = TPoint{P.x, P.y + 8};
        else E = TPoint{P.x, P.y - 8}, dy = -h;
        Canvas->MoveTo(P.x, P.y);
        Canvas->LineTo(E.x, E.y);
        AnsiString label;
        // Rounding can leave the zero tick as a tiny remainder; anything that small against the
        // span is written as a plain zero.
        if (std::fabs(v / span) >= 1e-14) label = strff(v, 1, decimals);
        else if (std::fabs(span) <= 100000.0) label = strff(0.0, 1, decimals);
        else label = decimals != 0 ? "0.0" : "0";
        if (label.Length() > 14) label = label.SubString(1, 14);
        if (OnBeforeDrawScaleLabel) OnBeforeDrawScaleLabel(this, Canvas, Kind, label, P.x, P.y);
        const int half = Canvas->TextWidth(label) / 2;
        int left = E.x + 3;
        if (Kind == p3skX) {
            // At viewAngleZ_ 0 the shift is 0 and the label is centred on its tick. Towards 90 it
            // grows to half the label's width, so with s = 1 the text ends at the tick. The y
            // labels use the cosine and are centred at 90 instead.
            const int shift = RoundToInt(std::sin(azRad) * half) * static_cast<int>(s);
            left = (viewAngleZ_ > 90.0 && viewAngleZ_ <= 270.0) ? E.x - half + shift : E.x - half - shift;
        } else if (Kind == p3skY) {
            const int shift = RoundToInt(std::cos(azRad) * half) * static_cast<int>(s);
            left = viewAngleZ_ <= 180.0 ? E.x - half + shift : E.x - half - shift;
        }
        Canvas->TextOut(left, E.y + dy, label);
        const double next = static_cast<double>(first + (k + 1) * step);
        // The test looks one tick ahead, so the first tick is drawn in any case. The slack of a
        // thousandth of a step keeps a tick that rounding puts just past High, and dir lets the
        // test serve falling ranges. A zero step would repeat one tick.
        if (step == 0.0L || (next - High) * dir > 0.001 * static_cast<double>(step) * dir) break;
    }
    Canvas->Brush()->SetStyle(bsSolid);
}
