#pragma once
// What the two printed graph pages share: the printer canvas's frame, header picture,
// logo and owner footer, the slots' colours on paper, the curve pen width of the
// line-width text, and the legend block of a slot (make, model, owner, remark lines,
// maximum values, correction standard and factor) at its band under the frame.
#include <cstdint>
#include <span>

#include "evaluation/core/PrintLayout.h"
#include "platform/graphics/Colors.h"
#include "platform/runtime/Types.h"

class TCanvas;

namespace evaluation {

inline constexpr TColor kPaperColors[4] = {0x0000FF, 0xFF0000, 0x008000, 0x800080};

// Text without a background box, over whatever the page holds.
void TransparentText(TCanvas& canvas);
// Frame of pen width `frameWidth`, header picture (when "Print header" is checked; the
// picture "vandorprint.bmp" of the program's folder is read the first time it is
// printed), logo in the frame's corner, footer (when "Print owner name").
void PrintPageDecor(TCanvas& canvas, double pageWidth, const PageFrame& frame, int frameWidth);
// The graph's frame alone, in black with the given pen width.
void PrintFrame(TCanvas& canvas, const PageFrame& frame, int frameWidth);
// Black dots of a printed grid, each a 3 x 3 square centred on its point, drawn in
// one pass (a page's grid has thousands of them).
void PrintGridDots(TCanvas& canvas, std::span<const TPoint> centres);
// The whole number in the print line-width edit.
int CurvePenWidth();
// The legend of a slot whose band starts `offset` pixels under the frame's bottom.
void PrintSlotLegend(TCanvas& canvas, int slot, double pageWidth, const PageFrame& frame, double offset);

}  // namespace evaluation
