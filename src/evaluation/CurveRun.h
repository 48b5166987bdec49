#pragma once
// The curves of the graph pages and printed pages as one run of lines: a curve of a
// thousand points is one polyline for the canvas, the pen and the surface (or the
// printer's painter) set up once, not a LineTo per point.
#include <span>
#include <vector>

#include "platform/runtime/Types.h"

class TCanvas;

namespace evaluation {
// Lines from `from` through the points in turn: the pixels of a MoveTo(from) and a
// LineTo to each point (solid pen, copy mode). The pen position ends at the last point.
void DrawCurveRun(TCanvas& canvas, TPoint from, std::span<const TPoint> points);
// The polyline such a run goes to the canvas as, into `run`: `from`, then each point
// that does not repeat the one before it (a line of no length draws nothing the lines
// beside it do not); a run that never leaves `from` is the one line from it to itself.
void CurveRunPolyline(TPoint from, std::span<const TPoint> points, std::vector<TPoint>& run);
}  // namespace evaluation
