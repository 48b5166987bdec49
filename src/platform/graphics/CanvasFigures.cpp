// The canvas's figures: pen positions, lines, polylines and polygons, rectangles,
// filled, framed and focus rectangles, stroked and filled on the image span by span
// (or through the device's painter on a printer).
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/GraphicsErrors.h"

using namespace fw::detail;

namespace {

// Everything a figure needs to paint its pen and brush on an image.
struct FigureInks {
    Ink pen;
    Ink gap;  // background of dashed pen gaps
    Ink brush;
    Ink background;  // background between hatch lines
    bool penVisible = false;
    bool dashed = false;
    bool gapsOpaque = false;
    bool brushVisible = false;
    TBrushStyle brushStyle = bsSolid;
    bool backgroundOpaque = false;
    int penWidth = 1;
    bool insideFrame = false;
};

struct CanvasFigures {
    static FigureInks Inks(const TCanvas& c) {
        FigureInks inks;
        const TPen* pen = c.Pen();
        const std::uint8_t rop = TernaryIndexOfBinary(BinaryOpOf(pen->Mode()));
        inks.pen = {CanvasAccess::DevicePixel(c, pen->Color()), rop};
        inks.gap = {CanvasAccess::DevicePixel(c, c.BkColor()), rop};
        inks.brush = {CanvasAccess::DevicePixel(c, c.Brush()->Color()), rop};
        inks.background = inks.gap;
        inks.penVisible = pen->Style() != psClear && pen->Mode() != pmNop;
        inks.penWidth = std::max(1, pen->Width());
        inks.dashed = inks.penWidth == 1 && DashPatternFor(pen->Style()).runs != nullptr;
        inks.gapsOpaque = c.BkMode() == OPAQUE;
        inks.brushStyle = c.Brush()->Style();
        inks.brushVisible = inks.brushStyle != bsClear && pen->Mode() != pmNop;
        inks.backgroundOpaque = c.BkMode() == OPAQUE;
        inks.insideFrame = pen->Style() == psInsideFrame;
        return inks;
    }

    // Paints the fill spans with the brush (hatches pixel by pixel).
    static void PaintFill(const PixelBuffer& buf, const SpanSet& fill, const FigureInks& inks);
};

void CanvasFigures::PaintFill(const PixelBuffer& buf, const SpanSet& fill, const FigureInks& inks) {
    if (!inks.brushVisible) return;
    if (inks.brushStyle == bsSolid) {
        fill.Paint(buf, inks.brush);
        return;
    }
    // The fill is normalised: each pixel lies in one interval.
    fill.ForEachSpan([&](int y, int x0, int x1) {
        if (y < buf.clip.Top || y >= buf.clip.Bottom) return;
        for (int x = std::max(x0, buf.clip.Left); x < std::min(x1, buf.clip.Right); ++x) {
            if (HatchBit(inks.brushStyle, x, y)) Plot(buf, x, y, inks.brush);
            else if (inks.backgroundOpaque) Plot(buf, x, y, inks.background);
        }
    });
}

}  // namespace

// ---------------------------------------------------------------- lines

namespace {

// Draws a 1-pixel line (end pixel left out), dashed when the pen says so. Returns the
// device box it may have touched.
TRect RasterThinLine(const PixelBuffer& buf, const FigureInks& inks, TPoint a, TPoint b, int& dashPosition,
                     int penStyle) {
    DashPattern dash = DashPatternFor(penStyle);
    dash.position = dashPosition;
    if (!inks.dashed) {
        WalkLine(a.x, a.y, b.x, b.y, buf.clip, [&](int x, int y, std::int64_t) { Plot(buf, x, y, inks.pen); });
    } else {
        // The dashes run on along the whole line, also where it is off the surface.
        WalkLine(a.x, a.y, b.x, b.y, buf.clip, [&](int x, int y, std::int64_t i) {
            if (dash.OnAhead(i)) Plot(buf, x, y, inks.pen);
            else if (inks.gapsOpaque) Plot(buf, x, y, inks.gap);
        });
        const std::int64_t length = std::max(std::abs(static_cast<std::int64_t>(b.x) - a.x),
                                             std::abs(static_cast<std::int64_t>(b.y) - a.y));
        dash.Advance(length);
        dashPosition = dash.position;
    }
    auto beyond = [](int v) { return v == INT_MAX ? v : v + 1; };
    return {std::min(a.x, b.x), std::min(a.y, b.y), beyond(std::max(a.x, b.x)), beyond(std::max(a.y, b.y))};
}

// The pixels of a wide pen along a path of device points.
// (only its rows within box).
SpanSet WidePath(const TPoint* points, int count, bool closed, int width, const TRect& box) {
    SpanSet spans;
    if (count == 1) AddWideSegment(spans, points[0], points[0], width, box);
    for (int i = 0; i + 1 < count; ++i) AddWideSegment(spans, points[i], points[i + 1], width, box);
    if (closed && count > 2) AddWideSegment(spans, points[count - 1], points[0], width, box);
    spans.Normalize();
    return spans;
}

std::vector<TPoint> DevicePoints(std::span<const TPoint> points, TPoint origin) {
    std::vector<TPoint> device(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        device[i] = {HeldSum(points[i].x, origin.x), HeldSum(points[i].y, origin.y)};
    return device;
}

QPolygon ToQPolygon(std::span<const TPoint> points) {
    QPolygon polygon(static_cast<qsizetype>(points.size()));  // one block, not one growth a point
    std::transform(points.begin(), points.end(), polygon.begin(), [](const TPoint& pt) { return QPoint(pt.x, pt.y); });
    return polygon;
}

// The pixels of a 1-pixel closed outline within box, each once.
SpanSet ThinOutline(const TPoint* points, int count, const TRect& box) {
    SpanSet spans;
    for (int i = 0; i < count; ++i) {
        const TPoint a = points[i];
        const TPoint b = points[(i + 1) % count];
        WalkLine(a.x, a.y, b.x, b.y, box, [&](int x, int y, std::int64_t) { spans.AddPixel(y, x); });
    }
    spans.Normalize();
    return spans;
}

// The same for the outline of a rectangle through its edge pixels (the rectangle
// covers Left..Right-1): laid row by row, in order without sorting. A rectangle of
// one pixel has no outline (its four corners are one point).
SpanSet RectangleOutline(const TRect& r, const TRect& box) {
    SpanSet spans;
    if (static_cast<std::int64_t>(r.Right) - r.Left == 1 && static_cast<std::int64_t>(r.Bottom) - r.Top == 1)
        return spans;
    const int top = std::max(r.Top, box.Top);
    const int bottom = std::min(r.Bottom, box.Bottom);
    const int left = std::max(r.Left, box.Left);
    const int right = std::min(r.Right, box.Right);
    if (top >= bottom || left >= right) return spans;
    const int lastRow = r.Bottom - 1;
    const int lastColumn = r.Right - 1;
    for (int y = top; y < bottom; ++y) {
        if (y == r.Top || y == lastRow) {
            spans.Add(y, left, right);
            continue;
        }
        if (r.Left >= left) spans.Add(y, r.Left, r.Left + 1);
        if (lastColumn > r.Left && lastColumn >= left && lastColumn < right) spans.Add(y, lastColumn, lastColumn + 1);
    }
    return spans;
}

}  // namespace

void TCanvas::MoveTo(int x, int y) {
    penPos_ = {x, y};
    dashPosition_ = 0;
}

void TCanvas::StrokePath(std::span<const TPoint> points, int& dashPosition) {
    if (image_) {
        const FigureInks inks = CanvasFigures::Inks(*this);
        if (!inks.penVisible) return;
        const PixelBuffer buf = CanvasAccess::Buffer(*this);
        TRect touched;
        if (inks.penWidth == 1) {
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                touched = UnionRects(touched, RasterThinLine(buf, inks, ToDevice(points[i].x, points[i].y),
                                                             ToDevice(points[i + 1].x, points[i + 1].y),
                                                             dashPosition, pen_->Style()));
        } else if (points.size() == 2) {
            // One segment is convex: each row is one run, painted as it comes.
            int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
            WideSegmentRows(ToDevice(points[0].x, points[0].y), ToDevice(points[1].x, points[1].y), inks.penWidth, buf.clip,
                            [&](int y, int x0, int x1) {
                                FillSpan(buf, y, x0, x1, inks.pen);
                                left = std::min(left, x0);
                                right = std::max(right, x1);
                                top = std::min(top, y);
                                bottom = std::max(bottom, y + 1);
                            });
            if (left < right) touched = {left, top, right, bottom};
        } else {
            const std::vector<TPoint> device = DevicePoints(points, origin_);
            const SpanSet spans = WidePath(device.data(), static_cast<int>(device.size()), false, inks.penWidth, buf.clip);
            spans.Paint(buf, inks.pen);
            touched = spans.Bounds();
        }
        Painted(IntersectRects(touched, buf.clip));
    } else {
        CanvasPainter p(*this);
        p->setPen(CanvasAccess::PainterPen(*this));
        if (CanvasAccess::ApplyPenMode(*this, *p)) p->drawPolyline(ToQPolygon(points));
    }
}

void TCanvas::LineTo(int x, int y) {
    RequireTarget();
    Changing();
    const TPoint ends[2] = {penPos_, {x, y}};
    StrokePath(ends, dashPosition_);
    penPos_ = {x, y};
    Changed();
}

void TCanvas::Polyline(std::span<const TPoint> points) {
    RequireTarget();
    if (points.empty()) return;
    Changing();
    int dash = 0;
    StrokePath(points, dash);
    Changed();
}

void TCanvas::Polygon(std::span<const TPoint> points) {
    RequireTarget();
    if (points.size() < 2) return;
    Changing();
    const std::vector<TPoint> device = DevicePoints(points, origin_);
    const int count = static_cast<int>(device.size());
    if (image_) {
        const FigureInks inks = CanvasFigures::Inks(*this);
        const PixelBuffer buf = CanvasAccess::Buffer(*this);
        SpanSet fill;
        if (inks.brushVisible) {
            AddPolygonFill(fill, device.data(), count, polyFillMode_ == WINDING, buf.clip);
            fill.Normalize();
        }
        TRect touched = fill.Bounds();
        if (inks.penVisible && inks.penWidth > 1) {
            const SpanSet outline = WidePath(device.data(), count, true, inks.penWidth, buf.clip);
            fill.Subtract(outline);
            CanvasFigures::PaintFill(buf, fill, inks);
            outline.Paint(buf, inks.pen);
            touched = UnionRects(touched, outline.Bounds());
        } else if (inks.penVisible) {
            fill.Subtract(ThinOutline(device.data(), count, buf.clip));
            CanvasFigures::PaintFill(buf, fill, inks);
            int dash = 0;
            for (int i = 0; i < count; ++i)
                touched = UnionRects(touched, RasterThinLine(buf, inks, device[static_cast<std::size_t>(i)],
                                                             device[static_cast<std::size_t>((i + 1) % count)],
                                                             dash, pen_->Style()));
        } else {
            CanvasFigures::PaintFill(buf, fill, inks);
        }
        Painted(IntersectRects(touched, buf.clip));
    } else {
        CanvasPainter p(*this);
        p->setPen(CanvasAccess::PainterPen(*this));
        p->setBrush(CanvasAccess::PainterBrush(*this));
        if (CanvasAccess::ApplyPenMode(*this, *p)) {
            p->drawPolygon(ToQPolygon(points), polyFillMode_ == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        }
    }
    Changed();
}

// ---------------------------------------------------------------- rectangles

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    RequireTarget();
    Changing();
    const TRect logical = NormalizedRect(x1, y1, x2, y2);
    const TRect r = OffsetRect(logical, origin_.x, origin_.y);
    if (r.IsEmpty()) {
        Changed();
        return;
    }
    if (image_) {
        const FigureInks inks = CanvasFigures::Inks(*this);
        const PixelBuffer buf = CanvasAccess::Buffer(*this);
        SpanSet fill;
        SpanSet frame;
        // The fill's rows and columns on the surface (the rest would not be painted).
        auto fillWithin = [&](const TRect& area) {
            const TRect part = IntersectRects(area, buf.clip);
            for (int y = part.Top; y < part.Bottom; ++y) fill.Add(y, part.Left, part.Right);
        };
        if (!inks.penVisible) {
            // Without a pen the platform fills one pixel less each way.
            fillWithin({r.Left, r.Top, r.Right - 1, r.Bottom - 1});
        } else if (inks.penWidth == 1) {
            fillWithin({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
        } else {
            const int w = inks.penWidth;
            const int inLeft = inks.insideFrame ? w / 2 : 0;
            const int inRight = inks.insideFrame ? (w - 1) / 2 : 0;
            // Far edges moved to just outside the clip: their band stays off the
            // surface, and the corners below are in range.
            const TRect near = HeldNear(r, buf.clip, w + 8);
            const TPoint corners[4] = {{near.Left + inLeft, near.Top + inLeft},
                                       {near.Right - 1 - inRight, near.Top + inLeft},
                                       {near.Right - 1 - inRight, near.Bottom - 1 - inRight},
                                       {near.Left + inLeft, near.Bottom - 1 - inRight}};
            frame = WidePath(corners, 4, true, w, buf.clip);
            fillWithin(r);
            fill.Subtract(frame);
        }
        CanvasFigures::PaintFill(buf, fill, inks);
        TRect touched = fill.Bounds();
        if (inks.penVisible && inks.penWidth == 1) {
            // Frame through the edge pixels, each pixel once.
            const TPoint corners[4] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1},
                                       {r.Left, r.Bottom - 1}};
            const bool thin = static_cast<std::int64_t>(r.Right) - r.Left <= 2 ||
                              static_cast<std::int64_t>(r.Bottom) - r.Top <= 2;
            if (inks.dashed && !thin) {
                int dash = 0;
                for (int i = 0; i < 4; ++i)
                    RasterThinLine(buf, inks, corners[i], corners[(i + 1) % 4], dash, pen_->Style());
            } else {
                RectangleOutline(r, buf.clip).Paint(buf, inks.pen);
            }
            touched = UnionRects(touched, r);
        } else if (inks.penVisible) {
            frame.Paint(buf, inks.pen);
            touched = UnionRects(touched, frame.Bounds());
        }
        Painted(IntersectRects(touched, buf.clip));
    } else {
        CanvasPainter p(*this);
        const QPen pen = CanvasAccess::PainterPen(*this);
        p->setPen(pen);
        p->setBrush(CanvasAccess::PainterBrush(*this));
        if (CanvasAccess::ApplyPenMode(*this, *p)) {
            const int w = pen.style() == Qt::NoPen ? 0 : std::max(1, pen_->Width());
            const TRect near = HeldNearClip(*this, logical, w + 8);
            QRectF box(near.Left, near.Top, static_cast<double>(near.Right) - near.Left,
                       static_cast<double>(near.Bottom) - near.Top);
            if (w <= 1) box.adjust(0, 0, -1, -1);  // outline through the edge pixels
            else if (pen_->Style() == psInsideFrame) box.adjust(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0);
            else box.adjust(0, 0, -1, -1);
            p->drawRect(box);
        }
    }
    Changed();
}

void TCanvas::FillRect(const TRect& rect) {
    RequireTarget();
    if (rect.IsEmpty() || brush_->Style() == bsClear) return;
    if (image_) {  // the image's spans, as for many rectangles
        FillRects(std::span<const TRect>(&rect, 1));
        return;
    }
    Changing();
    CanvasPainter p(*this);
    p->fillRect(ToQRect(HeldNearClip(*this, rect, 2)), CanvasAccess::PainterBrush(*this));
    Changed();
}

void TCanvas::FillRects(std::span<const TRect> rects) {
    RequireTarget();
    if (rects.empty() || brush_->Style() == bsClear) return;
    Changing();
    if (image_) {
        const PixelBuffer buf = CanvasAccess::Buffer(*this);
        FigureInks inks = CanvasFigures::Inks(*this);
        inks.brush.rop = 0xF0;  // the brush paints, whatever the pen mode
        inks.background.rop = 0xF0;
        inks.brushVisible = true;
        // Only the part on the surface gets spans: a rectangle far larger than the
        // surface costs no more than the surface (hatches are laid by device pixel).
        // The spans' blocks are kept for the next fill: a grid of thousands of dots
        // filled on every update allocates them once.
        thread_local SpanSet fill;
        fill.Clear();
        TRect touched{};
        for (const TRect& rect : rects) {
            if (rect.IsEmpty()) continue;
            const TRect r = IntersectRects(OffsetRect(rect, origin_.x, origin_.y), buf.clip);
            if (r.IsEmpty()) continue;
            for (int y = r.Top; y < r.Bottom; ++y) fill.Add(y, r.Left, r.Right);
            touched = touched.IsEmpty() ? r : UnionRects(touched, r);
        }
        fill.Normalize();  // overlapping rectangles paint each pixel once
        CanvasFigures::PaintFill(buf, fill, inks);
        if (!touched.IsEmpty()) Painted(touched);
    } else {
        // The brush set once for all of them: a document device (a PDF) then carries
        // one fill state and the rectangles, not a state of its own for each. The
        // rectangles' block is kept for the next fill (a printed grid's thousands).
        thread_local std::vector<QRect> kept;
        std::vector<QRect>& areas = kept;
        areas.clear();
        const TRect clip = ClipRect();  // the same for all of them
        for (const TRect& rect : rects)
            if (!rect.IsEmpty()) areas.push_back(ToQRect(HeldNear(rect, clip, 2)));
        CanvasPainter p(*this);
        p->setPen(Qt::NoPen);
        p->setBrush(CanvasAccess::PainterBrush(*this));
        p->drawRects(areas.data(), static_cast<int>(areas.size()));
    }
    Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
    if (rect.IsEmpty()) return;
    // Four one-pixel bands along the edges (sizes in 64 bits: the rectangle may be
    // wider than an int holds).
    const std::int64_t width = static_cast<std::int64_t>(rect.Right) - rect.Left;
    const std::int64_t height = static_cast<std::int64_t>(rect.Bottom) - rect.Top;
    FillRect({rect.Left, rect.Top, rect.Right, rect.Top + 1});
    if (height > 1) FillRect({rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom});
    if (height > 2) {
        FillRect({rect.Left, rect.Top + 1, rect.Left + 1, rect.Bottom - 1});
        if (width > 1) FillRect({rect.Right - 1, rect.Top + 1, rect.Right, rect.Bottom - 1});
    }
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    RequireTarget();
    if (rect.IsEmpty() || !image_) return;  // an inversion has no meaning on paper
    Changing();
    const PixelBuffer buf = CanvasAccess::Buffer(*this);
    // Far edges moved to just outside the clip: the dots lie by device pixel, so
    // those on the surface stay where they were, and the walk is that of the clip.
    const TRect r = HeldNear(OffsetRect(rect, origin_.x, origin_.y), buf.clip, 2);
    const Ink invert{0x00FFFFFFu, 0x5A};  // pattern XOR destination
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0) Plot(buf, x, y, invert);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        if (r.Height() > 1) dot(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        if (r.Width() > 1) dot(r.Right - 1, y);
    }
    Painted(IntersectRects(r, buf.clip));
    Changed();
}

