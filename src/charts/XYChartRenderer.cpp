// The chart's data renderer: grid, items in list order (runs of line-to items as
// polylines of up to 200 points), text labels, and the frame of the data area.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/runtime/Numbers.h"
#include "charts/XYChart.h"
#include "charts/ZelBase.h"

namespace {

constexpr int kPathPoints = 200;
constexpr int kMaxGridLines = 1000;
constexpr TColor kSilver = 0xC0C0C0;
// Text items and printed character marks are drawn at most this many points high.
constexpr int kMaxFontSize = 1000;

// Pen, brush and font colours given to the canvas only when they change.
struct CanvasState {
    TCanvas* c;
    // These mirror what the canvas holds. The setters compare with them and not with the canvas,
    // so a pen or brush colour set on the canvas directly in between would stay there when the
    // next item asks for the mirrored value.
    TColor pen, brush, font;
    TPenStyle style;
    void PenColor(TColor v) {
        if (v != pen) pen = v, c->Pen()->SetColor(v);
    }
    void PenStyle(TPenStyle v) {
        if (v != style) style = v, c->Pen()->SetStyle(v);
    }
    void BrushColor(TColor v) {
        if (v != brush) brush = v, c->Brush()->SetColor(v);
    }
    void FontColor(TColor v) {
        if (v != font) font = v, c->Font()->SetColor(v);
    }
};

// The steps of one grid family along an axis: from the first position up to high,
// at most kMaxGridLines of them. A step that does not advance ends the family.
std::vector<double> GridPositions(double low, double high, double delta, bool logarithmic, const TScale* scale) {
    std::vector<double> out;
    // An endless or undefined range has no first position to start from and gets no lines.
    if (!std::isfinite(low) || !std::isfinite(high)) return out;
    if (delta == 0) {
        // The scale's own ticks, lowest first (a reversed axis records them downward).
        for (int k = 1; k <= scale->NumTicks() && static_cast<int>(out.size()) < kMaxGridLines; ++k) {
            // Ticks are counted from 1. One lying exactly on high is left out, as in the stepping
            // loop below, which also stops short of high.
            const double t = scale->GetTickPos(k);
            if (t >= low && t < high) out.push_back(t);
        }
        if (scale->NumTicks() == 0) out.push_back(low);
        std::sort(out.begin(), out.end());
        return out;
    }
    double pos;
    if (!logarithmic || delta > 0) {
        // The first multiple of the step at or above low: with low 3 and delta 2, ceil(1.5) * 2
        // gives 4, then 6, 8 and so on.
        pos = std::ceil(low / delta) * delta;
    } else {
        // Written as a negation so that NaN is turned away along with zero and negative values,
        // which have no logarithm.
        if (!(low > 0)) return out;
        const double e = std::log10(low);
        const double f = std::floor(e);
        // f is the decade and m the leading digit in it. For low 30, f is 1 and m is 3, so delta
        // -1 starts at 100, delta -2 at 50 and other negative steps at 30. Rounding removes the
        // small error of the logarithm and power.
        const long long m = Round(std::pow(10.0, e - f));
        if (delta == -1) pos = std::pow(10.0, std::ceil(e));
        else if (delta == -2) pos = std::pow(10.0, f) * (m <= 2 ? 2 : m <= 5 ? 5 : 10);
        else pos = std::pow(10.0, f) * static_cast<double>(m);
    }
    while (pos < high && static_cast<int>(out.size()) < kMaxGridLines) {
        out.push_back(pos);
        double next;
        if (!logarithmic || delta > 0) {
            next = pos + std::fabs(delta);
        } else if (delta == -1) {
            next = pos * 10;
        } else {
            double e = std::log10(pos);
            // A logarithm that comes out a hair below a whole number would be floored into the
            // decade beneath. For 1000 that would give f = 2 and m = 10, so the -2 family would
            // compute 1000 again and end there.
            if (std::fabs(e - std::nearbyint(e)) < 1e-14) e = std::nearbyint(e);
            const double f = std::floor(e);
            const long long m = Round(std::pow(10.0, e - f));
            // Steps through 2, 5 and 10 of each decade: 20 goes to 50, 50 to 100, and 100, with m
            // = 1 in the next decade, to 200. The other branch adds one leading digit, so 90 goes
            // to 100 and 100 to 200.
            if (delta == -2) next = std::pow(10.0, f) * (m < 2 ? 2 : m < 5 ? 5 : 10);
            else next = static_cast<double>(m + 1) * std::pow(10.0, f);
        }
        // Also ends the family when the step is too small to change pos in double precision, or
        // when next is NaN.
        if (!(next > pos)) break;
        pos = next;
    }
    return out;
}

// A position in control pixels before rounding (items far off the chart lie far out).
struct RealPoint {
    long double x, y;
};

// A pixel of a real position, held within +-30000 on its axis so that every drawing
// sum stays far from the integer range (NaN goes far out to the left or top).
int HeldPixel(long double v) {
    // std::clamp would pass NaN through to the rounding, so it has to be caught first.
    if (std::isnan(v)) return -kMaxItemPixels;
    return RoundToInt(static_cast<double>(std::clamp<long double>(v, -kMaxItemPixels, kMaxItemPixels)));
}

struct ClipRect {
    long double left, top, right, bottom;
};

// Cuts the segment a-b to the rectangle (Liang-Barsky, on real positions, so the
// part that shows keeps the segment's slope however far its ends lie). False when
// none of it lies inside; aMoved and bMoved tell which ends were cut.
bool ClipSegment(RealPoint& a, RealPoint& b, const ClipRect& r, bool& aMoved, bool& bMoved) {
    const long double dx = b.x - a.x, dy = b.y - a.y;
    long double t0 = 0, t1 = 1;
    // p is how fast the segment moves towards the border and q how far its start lies inside it. A
    // negative p means the segment enters through this border and can raise t0; a positive p means
    // it leaves and can lower t1. With p zero it runs parallel, and the sign of q alone decides.
    const auto edge = [&t0, &t1](long double p, long double q) {
        if (p == 0) return q >= 0;
        const long double t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!edge(-dx, a.x - r.left) || !edge(dx, r.right - a.x) || !edge(-dy, a.y - r.top) || !edge(dy, r.bottom - a.y))
        return false;
    // Both new ends are measured from the old start, so that start is copied before a is
    // overwritten.
    const RealPoint from = a;
    aMoved = t0 > 0, bMoved = t1 < 1;
    if (aMoved) a = {from.x + t0 * dx, from.y + t0 * dy};
    if (bMoved) b = {from.x + t1 * dx, from.y + t1 * dy};
    return true;
}

}  // namespace

namespace zel {

// A font size in points that keeps its size on a printer's page (whose resolution
// differs from the screen's); on the screen simply the size.
void SetFontSizeOn(TCanvas* canvas, int size) {
    if (!canvas->IsPrinter()) {
        canvas->Font()->SetSize(size);
        return;
    }
    canvas->Font()->SetPixelsPerInch(ScreenPixelsPerInch);
    canvas->Font()->SetSize(size);
    canvas->Font()->SetPixelsPerInch(canvas->PixelsPerInchY());
}

}  // namespace zel

// Draws the grid of the active layer from the positions GridPositions finds on each axis. Lines
// span the whole range of the other axis, and the pen style is put back to solid at the end.
void TCustomXYChart::DrawGrid(TCanvas* Canvas, int OffsX, int OffsY) {
    const int l = activeLayer_;
    const TScaleProps* xp = GetScalePropsX(l);
    const TScaleProps* yp = GetScalePropsY(l);
    // A reversed axis has its low end above its high end. The ends are sorted because
    // GridPositions only steps upwards.
    const double xlo = std::min(xp->RangeLow(), xp->RangeHigh()), xhi = std::max(xp->RangeLow(), xp->RangeHigh());
    const double ylo = std::min(yp->RangeLow(), yp->RangeHigh()), yhi = std::max(yp->RangeLow(), yp->RangeHigh());
    const std::vector<double> xs = GridPositions(xlo, xhi, gridDx_, xp->Logarithmic(), XScale(l));
    const std::vector<double> ys = GridPositions(ylo, yhi, gridDy_, yp->Logarithmic(), YScale(l));
    const auto pt = [&](double x, double y) {
        int px = 0, py = 0;
        R2M(l, x, y, px, py);
        // The clamp comes before the shift, so the rims and offsets are added to a number that is
        // already small.
        return TPoint{std::clamp(px, -30000, 30000) - lRim_ + OffsX, std::clamp(py, -30000, 30000) - tRim_ + OffsY};
    };
    Canvas->Pen()->SetColor(gridColor_);
    // Relies on the order of the enumeration: the dotted line styles must stand at gsHorizDotLines
    // or later, and the solid ones before it.
    const bool dotted = gridStyle_ >= gsHorizDotLines;
    if (gridStyle_ == gsPoints) {
        int drawn = 0;
        for (double x : xs)
            for (double y : ys) {
                // The limit here counts points, not lines. A grid of 40 by 40 positions stops
                // after 1000 points, which is 25 full columns.
                if (drawn++ >= kMaxGridLines) return;
                const TPoint p = pt(x, y);
                Canvas->SetPixels(p.x, p.y, gridColor_);
            }
        return;
    }
    if (dotted) Canvas->Pen()->SetStyle(psDot);
    const bool vert = gridStyle_ == gsVertLines || gridStyle_ == gsVertDotLines || gridStyle_ == gsLines || gridStyle_ == gsDotLines;
    const bool horiz = gridStyle_ == gsHorizLines || gridStyle_ == gsHorizDotLines || gridStyle_ == gsLines || gridStyle_ == gsDotLines;
    if (vert)
        for (double x : xs) {
            const TPoint a = pt(x, ylo), b = pt(x, yhi);
            Canvas->MoveTo(a.x, a.y);
            Canvas->LineTo(b.x, b.y);
        }
    if (horiz)
        for (double y : ys) {
            const TPoint a = pt(xlo, y), b = pt(xhi, y);
            Canvas->MoveTo(a.x, a.y);
            Canvas->LineTo(b.x, b.y);
        }
    if (dotted) Canvas->Pen()->SetStyle(psSolid);
}

// Paints the data area from back to front: the caller's background, grid, items, labels, the
// caller's foreground and the frame. OffsX and OffsY say where the area's top left corner falls on
// the canvas.
void TCustomXYChart::ConstructDataBmp(TCanvas* Canvas, int OffsX, int OffsY, bool BlackWhite, int StartItem) {
    const TColor savedBrush = Canvas->Brush()->Color(), savedPen = Canvas->Pen()->Color();
    if (OnBeforeRenderData) {
        TCanvas* c = Canvas;
        OnBeforeRenderData(this, c, tRim_ - OffsY, lRim_ - OffsX);
        // The handler may have changed these colours, so the ones found on entry are put back
        // before the chart goes on drawing.
        Canvas->Brush()->SetColor(savedBrush);
        Canvas->Pen()->SetColor(savedPen);
    }
    if (gridStyle_ != gsNone && StartItem == 0) DrawGrid(Canvas, OffsX, OffsY);
    RenderItems(Canvas, OffsX, OffsY, BlackWhite);
    // RenderItems leaves the pen at the width of the last item it handled, and the labels and
    // frame need thin lines.
    Canvas->Pen()->SetWidth(1);
    DrawTextLabels(Canvas, OffsX, OffsY);
    if (OnDataRendered) {
        TCanvas* c = Canvas;
        OnDataRendered(this, c, tRim_ - OffsY, lRim_ - OffsX);
    }
    // The frame comes last because lines are cut a little outside the area, and their overhang
    // would otherwise lie over it.
    Canvas->Pen()->SetColor(frameColor_);
    Canvas->Pen()->SetStyle(psSolid);
    const int R = Width() - lRim_ - rRim_ - shadowWidth_ + OffsX;
    const int B = Height() - tRim_ - bRim_ - shadowWidth_ + OffsY;
    Canvas->Polyline({TPoint{OffsX, OffsY}, TPoint{R, OffsY}, TPoint{R, B}, TPoint{OffsX, B}, TPoint{OffsX, OffsY}});
}

// Draws the visible items in list order. Line-to items are gathered in path and drawn together by
// flush, so whatever changes the pen or draws something else must flush first, or the gathered
// lines would come out with the wrong pen or in the wrong order.
void TCustomXYChart::RenderItems(TCanvas* Canvas, int OffsX, int OffsY, bool BlackWhite) {
    // The starting copies must agree with the pen and brush settings made just below, or the first
    // change to one of these values could be skipped.
    CanvasState st{Canvas, chartColor_, chartColor_, chartColor_, psSolid};
    int penWidth = lineWidth_;
    Canvas->Pen()->SetWidth(penWidth);
    Canvas->Pen()->SetColor(chartColor_);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Brush()->SetColor(chartColor_);
    // In GDI 0 means left and top, and the text positions worked out below are top left corners.
    Canvas->SetTextAlign(0);
    // Positions are worked out in control pixels and shifted onto the canvas last.
    const auto toCanvas = [&](int px, int py) { return TPoint{px - lRim_ + OffsX, py - tRim_ + OffsY}; };
    // Rounding happens here, after any clipping, so cut ends are computed from the unrounded
    // positions.
    const auto held = [&](RealPoint p) { return toCanvas(HeldPixel(p.x), HeldPixel(p.y)); };
    const auto real = [&](int layer, double x, double y) {
        RealPoint p{};
        R2MReal(layer, x, y, p.x, p.y);
        return p;
    };
    const auto canvasPoint = [&](int layer, double x, double y) { return held(real(layer, x, y)); };
    // Lines are cut to the data area widened by more than a pen's width, so their cut
    // ends and caps never show.
    const auto clipArea = [&] {
        // Reads penWidth when it is called. With a pen 3 wide the area grows by 5 pixels on each
        // side.
        const long double m = penWidth + 2;
        return ClipRect{lRim_ - m, tRim_ - m, lRim_ + AreaWidth() + m, tRim_ + AreaHeight() + m};
    };
    const auto segment = [&](RealPoint a, RealPoint b) {
        bool aMoved = false, bMoved = false;
        if (!ClipSegment(a, b, clipArea(), aMoved, bMoved)) return;
        const TPoint p = held(a), q = held(b);
        Canvas->MoveTo(p.x, p.y);
        Canvas->LineTo(q.x, q.y);
    };
    // Where the next line-to starts, kept unrounded and unheld so that a line from a point far off
    // the chart keeps its slope. Before any item it is the top left corner of the data area, the
    // same place as the canvas pen below.
    RealPoint pathPos{static_cast<long double>(lRim_), static_cast<long double>(tRim_)};
    Canvas->MoveTo(OffsX, OffsY);
    std::vector<RealPoint> path;
    path.reserve(kPathPoints);
    // A path is drawn as the polylines of its parts inside the area.
    const auto flush = [&] {
        if (path.empty()) return;
        const ClipRect area = clipArea();
        std::vector<TPoint> run;
        const auto drawRun = [&] {
            if (run.size() >= 2) Canvas->Polyline(std::span<const TPoint>(run.data(), run.size()));
            run.clear();
        };
        for (std::size_t k = 1; k < path.size(); ++k) {
            RealPoint a = path[k - 1], b = path[k];
            bool aMoved = false, bMoved = false;
            if (!ClipSegment(a, b, area, aMoved, bMoved)) {
                drawRun();
                continue;
            }
            // A cut start means the path has just come back into the area, so a new run begins at
            // the entry point. Otherwise the start is already the last point of the run.
            if (aMoved || run.empty()) drawRun(), run.push_back(held(a));
            run.push_back(held(b));
            if (bMoved) drawRun();
        }
        drawRun();
        // The next path starts from this point, which joins the pieces when a long line is split
        // or its pen changes midway.
        pathPos = path.back();
        const TPoint last = held(pathPos);
        // In GDI a polyline does not move the pen, yet the items with pixel offsets start from the
        // pen's position.
        Canvas->MoveTo(last.x, last.y);
        path.clear();
    };
    // GDI leaves out the right and bottom edges of rectangles and ellipses, so the larger
    // coordinate on each axis grows by one. Corners (10, 10) and (20, 5) become (10, 11) and (21,
    // 5). The corners need not be sorted.
    const auto widen = [](TPoint& a, TPoint& b) {
        (a.x < b.x ? b.x : a.x) += 1;
        (a.y < b.y ? b.y : a.y) += 1;
    };
    const auto shapeColours = [&](const TrcChartItem& it, TColor c) {
        st.PenColor(c);
        st.BrushColor(BlackWhite ? kSilver : it.FillColor);
        st.PenStyle(it.PenStyle);
    };
    const zel::ChartItemStore& items = *store_;
    const int n = items.Count();
    for (int i = 0; i < n; ++i) {
        const TrcChartItem& it = items[i];
        if (it.Layer != 1 && it.Layer != 2) continue;  // a record from elsewhere with no layer of ours
        // A hidden item is passed over whole, so a hidden move-to does not shift the start of the
        // next visible line. The layer has to be checked before this, since it is used as an
        // index.
        if (!classVisible_[it.ClassNumber] || !layerVisible_[it.Layer - 1]) continue;
        const TColor c = BlackWhite ? clBlack : it.Color;
        const int lineWidth = std::clamp(it.LineWidth, 0, kMaxLineWidth);
        if (lineWidth != penWidth) {
            // The waiting path belongs to the old width, and flush reads penWidth for its clipping
            // area, so it must run before the change.
            flush();
            penWidth = lineWidth;
            Canvas->Pen()->SetWidth(penWidth);
        }
        if (it.ElemType == tkLineto) {
            if (c != st.pen || it.PenStyle != st.style || it.FillColor != st.brush) {
                flush();
                st.PenColor(c);
                st.PenStyle(it.PenStyle);
                st.BrushColor(it.FillColor);
            }
            // An empty path takes the current position as its first point, so a full path of 200
            // points holds 199 line-to items.
            if (path.empty()) path.push_back(pathPos);
            path.push_back(real(it.Layer, it.X1, it.Y1));
            if (static_cast<int>(path.size()) == kPathPoints) flush();
            continue;
        }
        // Besides keeping the list order, this brings pathPos and the canvas pen up to date for
        // the items below that continue from them.
        flush();
        const RealPoint r1 = real(it.Layer, it.X1, it.Y1);
        // The second pair of an ellipse holds its half-axes and not a point, so it is not
        // converted here.
        const bool second = zel::HasSecondPoint(it.ElemType) && it.ElemType != tkEllipse;
        const RealPoint r2 = second ? real(it.Layer, it.X2, it.Y2) : r1;
        TPoint p1 = held(r1);
        TPoint p2 = held(r2);
        const int size = std::clamp(it.Size, -kMaxItemPixels, kMaxItemPixels);
        const int depth = std::clamp(it.Depth, -kMaxItemPixels, kMaxItemPixels);
        const bool onePixel = p1.x == p2.x && p1.y == p2.y;
        switch (it.ElemType) {
        case tkMarkAt:
            st.PenColor(c);
            st.PenStyle(it.PenStyle);
            // Character marks on paper: the item's size, or 10 points when it has none.
            if (it.MarkType >= 48 && Canvas->IsPrinter()) zel::SetFontSizeOn(Canvas, size > 0 ? std::min(size, kMaxFontSize) : 10);
            DrawMarkOnCanvas(Canvas, it.MarkType, p1.x, p1.y);
            break;
        case tkLine:
            st.PenColor(c);
            st.PenStyle(it.PenStyle);
            st.BrushColor(it.FillColor);
            // GDI does not draw the last point of a line, so one that starts and ends on the same
            // pixel would not show at all.
            if (onePixel) Canvas->SetPixels(p1.x, p1.y, c);
            else segment(r1, r2);
            break;
        case tkEllipse:
            // The corners of the box around the centre (X1, Y1): centre (5, 3) with half-axes 2
            // and 1 gives (3, 4) and (7, 2).
            p1 = canvasPoint(it.Layer, it.X1 - it.X2, it.Y1 + it.Y2);
            p2 = canvasPoint(it.Layer, it.X1 + it.X2, it.Y1 - it.Y2);
            [[fallthrough]];
        case tkRect: {
            shapeColours(it, c);
            Canvas->Brush()->SetStyle(it.Transparent ? bsClear : bsSolid);
            // Tested afresh instead of using onePixel, which was worked out before an ellipse got
            // its two corners and is true for each ellipse.
            if (p1.x == p2.x && p1.y == p2.y) {
                Canvas->SetPixels(p1.x, p1.y, c);
                break;
            }
            widen(p1, p2);
            if (it.ElemType == tkRect) Canvas->Rectangle(p1.x, p1.y, p2.x, p2.y);
            else Canvas->Ellipse(p1.x, p1.y, p2.x, p2.y);
            Canvas->Brush()->SetStyle(bsSolid);
            break;
        }
        case tkRectFrame: {
            const TColor f = BlackWhite ? kSilver : it.FillColor;
            st.PenStyle(it.PenStyle);
            st.PenColor(f);
            st.BrushColor(f);
            const int L = std::min(p1.x, p2.x), R = std::max(p1.x, p2.x);
            const int T = std::min(p1.y, p2.y), B = std::max(p1.y, p2.y);
            if (onePixel) {
                Canvas->SetPixels(p1.x, p1.y, f);
                break;
            }
            Canvas->Rectangle(L, B, R, T);
            const TColor S = it.ShadowColor, H = it.HiliteColor;
            // The first colour goes along the left and top edges, the second along the right and
            // bottom. Shadow first looks sunken, highlight first looks raised.
            const auto two = [&](TColor first, TColor second) {
                st.PenColor(first);
                Canvas->Polyline({TPoint{L, B}, TPoint{L, T}, TPoint{R, T}});
                st.PenColor(second);
                Canvas->Polyline({TPoint{R, T}, TPoint{R, B}, TPoint{L, B}});
            };
            // Two complete outlines one pixel apart, the second up and to the left of the first,
            // which gives a ridge or a groove depending on which colour comes first.
            const auto rings = [&](TColor first, TColor second) {
                st.PenColor(first);
                Canvas->Polyline({TPoint{L + 1, B}, TPoint{L + 1, T + 1}, TPoint{R, T + 1}, TPoint{R, B}, TPoint{L + 1, B}});
                st.PenColor(second);
                Canvas->Polyline({TPoint{L, B - 1}, TPoint{L, T}, TPoint{R - 1, T}, TPoint{R - 1, B - 1}, TPoint{L, B - 1}});
            };
            switch (it.FrameType) {
            case fsLowered: two(S, H); break;
            case fsRaised: two(H, S); break;
            case fsEmbossed: rings(S, H); break;
            case fsEngraved: rings(H, S); break;
            default: break;
            }
            break;
        }
        case tk3DBar: {
            shapeColours(it, c);
            int L = std::min(p1.x, p2.x), R = std::max(p1.x, p2.x);
            const int T = std::min(p1.y, p2.y), B = std::max(p1.y, p2.y);
            if (onePixel) {
                Canvas->SetPixels(p1.x, p1.y, c);
                break;
            }
            // For a bar, Size is the angle of the depth direction in degrees and Depth its length
            // in pixels. Size 30 with Depth 20 moves the back face 17 right and 10 up; the sine is
            // negated because y grows downwards.
            const double a = size * M_PI / 180;
            const int ddx = RoundToInt(std::cos(a) * depth), ddy = -RoundToInt(std::sin(a) * depth);
            // Beyond 90 degrees the depth leans left. Swapping the sides attaches the side face to
            // the left edge, and is why the front face below takes the smaller and larger of the
            // two again.
            if (size > 90) std::swap(L, R);
            Canvas->Polygon({TPoint{L, T}, TPoint{L + ddx, T + ddy}, TPoint{R + ddx, T + ddy}, TPoint{R, T}});
            Canvas->Polygon({TPoint{R + ddx, T + ddy}, TPoint{R, T}, TPoint{R, B}, TPoint{R + ddx, B + ddy}});
            Canvas->Rectangle(std::min(L, R), T, std::max(L, R) + 1, B + 1);
            break;
        }
        case tkText: {
            st.FontColor(c);
            Canvas->Font()->SetStyle(TextFontStyle);
            zel::SetFontSizeOn(Canvas, std::clamp(size, -kMaxFontSize, kMaxFontSize));
            st.BrushColor(TextBkColor);
            Canvas->Brush()->SetStyle(TextBkStyle == tbClear ? bsClear : bsSolid);
            const AnsiString text = zel::ItemText(it);
            const int w = Canvas->TextWidth(text), h = Canvas->TextHeight(text);
            int x = p1.x;
            if (TextAlignment == taRightJustify) x -= w;
            else if (TextAlignment == taCenter) x -= w / 2;
            Canvas->TextOut(x, p1.y - h / 2, text);
            Canvas->Brush()->SetStyle(bsSolid);
            break;
        }
        case tkMoveTo:
            // Keeps the unrounded position, while the canvas pen gets the held pixel.
            pathPos = r1;
            Canvas->MoveTo(p1.x, p1.y);
            break;
        case tkMoveRelPix:
        case tkLineRelPix: {
            // Offsets in pixels from the canvas pen; the point reached is held as any other.
            const TPoint from = Canvas->PenPos();
            // A NaN offset means no movement here, whereas HeldPixel would send it far out.
            const auto step = [](double d) { return std::isnan(d) ? 0 : HeldPixel(d); };
            const TPoint q{std::clamp(from.x + step(it.X1), -kMaxItemPixels, kMaxItemPixels),
                           std::clamp(from.y + step(it.Y1), -kMaxItemPixels, kMaxItemPixels)};
            if (it.ElemType == tkLineRelPix) {
                st.PenColor(c);
                st.PenStyle(it.PenStyle);
                st.BrushColor(it.FillColor);
                Canvas->LineTo(q.x, q.y);
                // LineTo stops short of its end point, so that pixel is set separately.
                Canvas->SetPixels(q.x, q.y, c);
            }
            Canvas->MoveTo(q.x, q.y);
            // The reverse of toCanvas, since pathPos is in control pixels: canvas x 120 with a
            // left rim of 50 and no offset is 170.
            pathPos = {static_cast<long double>(q.x + lRim_ - OffsX), static_cast<long double>(q.y + tRim_ - OffsY)};
            break;
        }
        case tkArrow: {
            shapeColours(it, c);
            Canvas->Brush()->SetStyle(it.Transparent ? bsClear : bsSolid);
            if (onePixel) {
                Canvas->SetPixels(p1.x, p1.y, c);
                break;
            }
            // The shaft is cut to the area; the head shows only where its tip does, turned
            // along the shaft's real direction.
            RealPoint tail = r1, tip = r2;
            (tail.x < tip.x ? tip.x : tail.x) += 1;
            (tail.y < tip.y ? tip.y : tail.y) += 1;
            widen(p1, p2);
            segment(tail, tip);
            Canvas->MoveTo(p2.x, p2.y);
            const double s = size;
            // A tip beyond the held range was moved to its limit, so a head drawn there would sit
            // in a false place.
            const bool tipHeld = std::fabs(tip.x) > kMaxItemPixels || std::fabs(tip.y) > kMaxItemPixels;
            if (s > 0 && !tipHeld) {
                // The direction of the shaft, turned so that the sine and cosine below point back
                // from the tip. The ends were widened by one pixel above, so an upright arrow has
                // an x difference of -1 and not zero in this division.
                const double phi = static_cast<double>(std::atan((tip.y - tail.y) / (tip.x - tail.x))) +
                                   (tip.x >= tail.x ? M_PI / 2 : 3 * M_PI / 2);
                // The angle of about 20 degrees, in radians, between the shaft and each side of
                // the head. A long arrow to the right with size 10 gets corners about 9 pixels
                // behind the tip and 3 above and below it.
                const double alpha = 0.3490658503988659;
                const TPoint A{p2.x - RoundToInt(s * std::sin(phi + alpha)), p2.y + RoundToInt(s * std::cos(phi + alpha))};
                const TPoint Bp{p2.x - RoundToInt(s * std::sin(phi - alpha)), p2.y + RoundToInt(s * std::cos(phi - alpha))};
                if (!it.Transparent) Canvas->Polygon({p2, A, Bp});
                else Canvas->LineTo(A.x, A.y), Canvas->MoveTo(p2.x, p2.y), Canvas->LineTo(Bp.x, Bp.y);
            }
            Canvas->Brush()->SetStyle(bsSolid);
            break;
        }
        default: break;
        }
    }
    // Line-to items at the end of the list are still waiting in path and would be lost without
    // this.
    flush();
}

void TCustomXYChart::DrawTextLabels(TCanvas* Canvas, int OffsX, int OffsY) {
    // Counting down draws label 1 last, so where labels overlap the lower number lies on top.
    for (int n = 30; n >= 1; --n) {
        const TTextLabel* lab = labels_[n - 1].get();
        const int layer = lab->Layer();
        if (lab->Mode() == tlOff || !lab->Visible() || (layer != 1 && layer != 2) || !layerVisible_[layer - 1]) continue;
        // The anchor is held within +-30000 pixels as the items are, so that the box
        // and text sums stay numbers after any zoom.
        long double ax = lab->PosX(), ay = lab->PosY();
        long double wx = 0, wy = 0;
        R2MReal(layer, lab->PosX(), lab->PosY(), wx, wy);
        // Each coordinate is replaced on its own: an attached one follows the data through the
        // scales, the other stays a fixed position in control pixels.
        if (lab->AttachToData() == tlamXOnly || lab->AttachToData() == tlamBoth) ax = wx;
        if (lab->AttachToData() == tlamYOnly || lab->AttachToData() == tlamBoth) ay = wy;
        int x = HeldPixel(ax) + OffsX - lRim_, y = HeldPixel(ay) + OffsY - tRim_;
        Canvas->SetFont(lab->Font());
        if (Canvas->IsPrinter()) zel::SetFontSizeOn(Canvas, lab->Font()->Size());
        Canvas->Pen()->SetColor(lab->ColorBorder());
        Canvas->Pen()->SetStyle(psSolid);
        Canvas->Brush()->SetColor(lab->ColorBkg());
        Canvas->Brush()->SetStyle(lab->Transparent() ? bsClear : bsSolid);
        std::vector<AnsiString> lines;
        {
            const AnsiString& cap = lab->Caption();
            int start = 1;
            // Runs one place past the end so that the last line is stored too. In a caption of
            // "ab", a line break and "cd", the break at 3 stores "ab" and position 6 stores "cd".
            // An empty caption gives one empty line.
            for (int k = 1; k <= cap.Length() + 1; ++k) {
                if (k > cap.Length() || cap[k] == '\n') {
                    lines.push_back(cap.SubString(start, k - start));
                    start = k + 1;
                }
            }
        }
        const int nl = static_cast<int>(lines.size());
        int w = 0;
        for (const AnsiString& s : lines) w = std::max(w, Canvas->TextWidth(s));
        if (w == 0) w = Canvas->TextWidth(lab->Caption());
        const int h = Canvas->TextHeight(lab->Caption());
        // From here on y is the bottom of the text block, and its lines are stacked upwards from
        // it.
        if (lab->VerticalAlignment() == vaTop) y += h;
        else if (lab->VerticalAlignment() == vaCenter) y += h / 2;
        if (lab->Alignment() == taRightJustify) x -= w;
        else if (lab->Alignment() == taCenter) x -= w / 2;
        // Leaves 4 pixels at the sides and 2 above and below. With x 100, y 50, width 40 and two
        // lines of height 12, the box is (96, 24) to (144, 52).
        const TRect box(x - 4, y - nl * h - 2, x + w + 4, y + 2);
        switch (lab->Mode()) {
        case tlsimple:
        case tlUnderline:
            if (!lab->Transparent()) {
                // The pen takes the background colour so that the filled box shows no border.
                Canvas->Pen()->SetColor(lab->ColorBkg());
                Canvas->Rectangle(box);
            }
            if (lab->Mode() == tlUnderline) {
                Canvas->Pen()->SetColor(lab->ColorBorder());
                Canvas->MoveTo(x, y);
                Canvas->LineTo(x + w, y);
            }
            break;
        case tlBox: Canvas->Rectangle(box); break;
        case tlShadow: {
            Canvas->Pen()->SetColor(lab->ColorShadow());
            Canvas->Brush()->SetColor(lab->ColorShadow());
            // The shadow is painted first so that the box covers the part they share.
            Canvas->Rectangle(box.Left + lab->ShadowDx(), box.Top + lab->ShadowDy(), box.Right + lab->ShadowDx(),
                              box.Bottom + lab->ShadowDy());
            Canvas->Pen()->SetColor(lab->ColorBorder());
            Canvas->Brush()->SetColor(lab->ColorBkg());
            Canvas->Rectangle(box);
            break;
        }
        default: break;
        }
        // The background is already painted, so the text is written without filling behind its
        // characters.
        Canvas->Brush()->SetStyle(bsClear);
        if (nl <= 1) {
            Canvas->TextOut(x, y - h, lab->Caption());
        } else {
            for (int k = 0; k < nl; ++k) {
                const int lw = Canvas->TextWidth(lines[k]);
                // x already stands at the left of the widest line, so each line is moved by its
                // own slack: width 60 and a line of 40 give 10 when centred and 20 when
                // right-justified.
                const int o = lab->Alignment() == taRightJustify ? w - lw : lab->Alignment() == taCenter ? (w - lw) / 2 : 0;
                Canvas->TextOut(x + o, y - nl * h + k * h, lines[k]);
            }
        }
        Canvas->Brush()->SetStyle(bsSolid);
    }
}
