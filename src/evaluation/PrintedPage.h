#pragma once
// What the printouts share: one printed document from start to end, and for the two
// printed graph pages the printer canvas's frame, header picture, logo and owner
// footer, the slots' colours on paper, the curve pen width of the line-width text, and
// the legend block of a slot (make, model, owner, remark lines, maximum values,
// correction standard and factor) at its band under the frame.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "evaluation/core/PrintLayout.h"
#include "platform/graphics/Colors.h"
#include "platform/runtime/AnsiString.h"
#include "platform/runtime/Types.h"

class TCanvas;
class TPrinter;

namespace evaluation {

inline constexpr TColor kPaperColors[4] = {0x0000FF, 0xFF0000, 0x008000, 0x800080};

// Prints one document titled `title`: `draw` fills the printer's pages (an exception
// from it throws the job away and goes on). A job held by a paused print queue is told
// to the operator; a document the queue or the disk did not take is an EPrinter.
void PrintDocument(const AnsiString& title, const std::function<void(TPrinter&)>& draw);
// With "Print header" checked, the header picture as the next page prints it: the
// picture "vandorprint.bmp" of the program's folder, read again when the file has
// changed. A missing file or one that cannot be read is told to the operator, and the
// page is printed without a header.
void PreparePrintHeader();
// Text without a background box, over whatever the page holds.
void TransparentText(TCanvas& canvas);
// Frame of pen width `frameWidth`, header picture (when "Print header" is checked, as
// PreparePrintHeader left it), logo in the frame's corner, footer (when "Print owner
// name").
void PrintPageDecor(TCanvas& canvas, double pageWidth, const PageFrame& frame, int frameWidth);
// The graph's frame alone, in black with the given pen width.
void PrintFrame(TCanvas& canvas, const PageFrame& frame, int frameWidth);
// The black dots of a printed grid, each a 3 x 3 square centred on its point, drawn
// in one pass (a page's grid has thousands of them). One grid at a time: the squares'
// block is kept from one grid to the next.
class GridDots {
public:
    GridDots();
    void Add(int x, int y) { squares_.emplace_back(x - 1, y - 1, x + 2, y + 2); }
    void Print(TCanvas& canvas) const;

private:
    std::vector<TRect>& squares_;
};
// The whole number in the print line-width edit.
int CurvePenWidth();
// The legend of a slot whose band starts `offset` pixels under the frame's bottom.
void PrintSlotLegend(TCanvas& canvas, int slot, double pageWidth, const PageFrame& frame, double offset);

}  // namespace evaluation
