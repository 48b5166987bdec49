#include "evaluation/CurveRun.h"

#include <vector>

#include "platform/graphics/Canvas.h"

void evaluation::CurveRunPolyline(TPoint from, std::span<const TPoint> points, std::vector<TPoint>& run) {
    run.clear();
    run.reserve(points.size() + 1);
    run.push_back(from);
    for (const TPoint& p : points)
        if (!(p == run.back())) run.push_back(p);
    if (run.size() == 1) run.push_back(from);
}

void evaluation::DrawCurveRun(TCanvas& canvas, TPoint from, std::span<const TPoint> points) {
    canvas.MoveTo(from.x, from.y);
    if (points.empty()) return;
    // Kept from one curve to the next: a graph redrawn over and over reuses the block.
    thread_local std::vector<TPoint> path;
    CurveRunPolyline(from, points, path);
    canvas.Polyline(path);
    canvas.MoveTo(points.back().x, points.back().y);
}
