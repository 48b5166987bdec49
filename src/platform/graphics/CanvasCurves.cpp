// Curved figures of TCanvas, drawn through the painter: ellipses, rounded rectangles,
// arcs, pies and chords. The bounding box (x1, y1)-(x2, y2) is covered up to x2 - 1
// and y2 - 1, as for rectangles.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include <QPainterPath>

#include "platform/graphics/CanvasPrivate.h"

using namespace fw::detail;

namespace {

enum class ArcKind { Open, Pie, Chord };

constexpr double kMaxArcSteps = 65536.0;

// The path box of a figure: the pen runs through the box's edge pixels.
QRectF PathBox(int x1, int y1, int x2, int y2) {
    const TRect r = NormalizedRect(x1, y1, x2, y2);
    // In doubles: a box from a far or out-of-range corner is wider than an int holds.
    const double width = static_cast<double>(r.Right) - r.Left - 1;
    const double height = static_cast<double>(r.Bottom) - r.Top - 1;
    return QRectF(r.Left, r.Top, std::max(0.0, width), std::max(0.0, height));
}

// Parameter of the ellipse point that lies on the ray from the centre through (x, y).
double RayParameter(const QRectF& box, int x, int y) {
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    const double theta = std::atan2(-(y - box.center().y()), x - box.center().x());
    return std::atan2(rx * std::sin(theta), ry * std::cos(theta));
}

// Counter-clockwise (on the screen) from the start ray to the end ray.
QPainterPath ArcPath(const QRectF& box, int x3, int y3, int x4, int y4, ArcKind kind) {
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    const QPointF c = box.center();
    const double t1 = RayParameter(box, x3, y3);
    double t2 = RayParameter(box, x4, y4);
    if (t2 <= t1) t2 += 2 * std::numbers::pi;
    // About one step per 1.5 pixels of arc; a box far larger than any surface gets
    // no more steps than an arc the size of a large screen would.
    const double wanted = std::ceil((t2 - t1) * std::max(rx, ry) / 1.5);
    const int steps = static_cast<int>(std::clamp(wanted, 8.0, kMaxArcSteps));
    QPainterPath path;
    path.reserve(steps + 3);
    auto at = [&](double t) { return QPointF(c.x() + rx * std::cos(t), c.y() - ry * std::sin(t)); };
    if (kind == ArcKind::Pie) {
        path.moveTo(c);
        path.lineTo(at(t1));
    } else {
        path.moveTo(at(t1));
    }
    for (int i = 1; i <= steps; ++i) path.lineTo(at(t1 + (t2 - t1) * i / steps));
    if (kind != ArcKind::Open) path.closeSubpath();
    return path;
}

// Box of device pixels a figure in box with the canvas pen can touch.
TRect TouchedBox(const TCanvas& canvas, const QRectF& box) {
    const double margin = std::max(1, canvas.Pen()->Width()) / 2 + 2;
    const TPoint o = canvas.Origin();
    // Device pixels as doubles, held to what an int can name (the caller cuts the
    // box to the clip).
    auto device = [](double v) { return static_cast<int>(std::clamp(v, double(INT_MIN), double(INT_MAX))); };
    return {device(std::floor(box.left()) - margin + o.x), device(std::floor(box.top()) - margin + o.y),
            device(std::ceil(box.right()) + margin + 1 + o.x), device(std::ceil(box.bottom()) + margin + 1 + o.y)};
}

// Strokes and (unless open) fills a path with the canvas pen, brush and pen mode.
template <typename DrawFn>
void PaintFigure(TCanvas& canvas, const QRectF& box, bool fill, DrawFn draw) {
    CanvasAccess::RequireTarget(canvas);
    if (canvas.DeviceWidth() <= 0 || canvas.DeviceHeight() <= 0) return;
    CanvasAccess::Changing(canvas);
    bool drawn = false;
    // A figure whose box misses the clip is not handed to the painter at all (a far
    // box of huge coordinates costs the painter long for nothing).
    const TRect touched = IntersectRects(TouchedBox(canvas, box), CanvasAccess::DeviceClip(canvas));
    if (!touched.IsEmpty()) {
        CanvasPainter p(canvas);
        p->setPen(CanvasAccess::PainterPen(canvas));
        p->setBrush(fill ? CanvasAccess::PainterBrush(canvas) : QBrush(Qt::NoBrush));
        if (CanvasAccess::ApplyPenMode(canvas, *p)) {
            draw(*p);
            drawn = true;
        }
    }
    if (drawn && CanvasAccess::Image(canvas)) {
        if (canvas.Pen()->Mode() != pmCopy) CanvasAccess::MakeOpaque(canvas, touched);
        CanvasAccess::Painted(canvas, touched);
    }
    CanvasAccess::Changed(canvas);
}

}  // namespace

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    const QRectF box = PathBox(x1, y1, x2, y2);
    PaintFigure(*this, box, true, [&](QPainter& p) { p.drawEllipse(box); });
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) {
    const QRectF box = PathBox(x1, y1, x2, y2);
    PaintFigure(*this, box, true, [&](QPainter& p) {
        p.drawRoundedRect(box, std::fabs(double(x3)) / 2, std::fabs(double(y3)) / 2, Qt::AbsoluteSize);
    });
}

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    const QRectF box = PathBox(x1, y1, x2, y2);
    PaintFigure(*this, box, false, [&](QPainter& p) { p.drawPath(ArcPath(box, x3, y3, x4, y4, ArcKind::Open)); });
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    const QRectF box = PathBox(x1, y1, x2, y2);
    PaintFigure(*this, box, true, [&](QPainter& p) { p.drawPath(ArcPath(box, x3, y3, x4, y4, ArcKind::Pie)); });
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    const QRectF box = PathBox(x1, y1, x2, y2);
    PaintFigure(*this, box, true, [&](QPainter& p) { p.drawPath(ArcPath(box, x3, y3, x4, y4, ArcKind::Chord)); });
}
