#pragma once
// The graphic report (F9 and the Graphs page's "Print "): the result graph on one
// printed page - frame, header picture, logo and footer, the power scale, the speed or
// rpm axis with its dotted grid, the road-load curve, and for each slot with a chosen
// run its power and torque splines clipped to the frame and its legend. The remark
// lines and the printer font come from the print settings (TForm5). Positions are
// fractions of the printer's page (evaluation/core/PrintLayout.h).
#include <cstdint>

#include "evaluation/core/PrintLayout.h"

class TPrinter;

namespace evaluation {
// Whether the report prints a slot's curves and legend: one of its runs is chosen.
bool ReportSlotChosen(int slot);
}  // namespace evaluation

// The Graphs page's "Print " and F9: each evaluated slot proposes one remark line in the
// print settings window, shown first; then the graphic report.
void print_graph_report();
// Asks the print dialog (cancel prints nothing) and prints the report.
void print_graphic_report();
// The report's page on the printer's canvas (a job's page, or a device it was attached
// to); the curves and legends go to the program's printer (Printer()).
void draw_graphic_report_page(TPrinter& printer);
// One slot's curves and legend; `offset` is the legend band's distance under the frame.
void print_report_legend(int slot, int run, double offset, const evaluation::ReportScales& page);
// The spline through n + 3 entries of spline_points on the printer, clipped to the limits.
void print_bspline_curve(int n, int left, int bottom, int right, int top);
