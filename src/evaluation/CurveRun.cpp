#include "evaluation/CurveRun.h"

#include <vector>

#include "platform/graphics/Canvas.h"

void evaluation::DrawCurveRun(TCanvas& canvas, TPoint from, std::span<const TPoint> points) {
    canvas.MoveTo(from.x, from.y);
    if (points.empty()) return;
    // A point where the line already stands adds a line of no length, which draws
    // nothing the lines beside it do not: it is left out.
    // Kept from one curve to the next: a graph redrawn over and over reuses the block.
    thread_local std::vector<TPoint> path;
    path.clear();
    path.reserve(points.size() + 1);
    path.push_back(from);
    for (const TPoint& p : points)
        if (!(p == path.back())) path.push_back(p);
    if (path.size() == 1) path.push_back(from);
    canvas.Polyline(path);
    canvas.MoveTo(points.back().x, points.back().y);
}
