#include "evaluation/CurveRun.h"

#include <vector>

#include "platform/graphics/Canvas.h"

void evaluation::DrawCurveRun(TCanvas& canvas, TPoint from, std::span<const TPoint> points) {
    canvas.MoveTo(from.x, from.y);
    if (points.empty()) return;
    std::vector<TPoint> path;
    path.reserve(points.size() + 1);
    path.push_back(from);
    path.insert(path.end(), points.begin(), points.end());
    canvas.Polyline(path);
    canvas.MoveTo(points.back().x, points.back().y);
}
