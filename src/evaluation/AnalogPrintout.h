#pragma once
// The "Analog" page on paper: print_graph_page draws what no slot owns (frame, header
// picture, logo, footer, dotted grid, the chosen channel's left labels and the power or
// speed labels on the right); print_graph_slot draws one slot's main curve, its checked
// channels (time delay, raw / 7.45, factor, offset, invert) clipped to the frame, and
// its legend. Page width and height are device pixels; positions are fractions of them.
#include <cstdint>

void print_graph_page(float pageWidth, float pageHeight);
void print_graph_slot(std::int16_t slot, std::int16_t run, float pageWidth, float pageHeight);

// The page's "Print ": the print settings window, the print dialog, then the page and
// each slot with a chosen run, evaluated first. Nothing when no run is chosen.
void print_analog_page();
