#pragma once
// The "Analog" page: one chosen run of each slot against sample number, its power,
// speed or rpm (the "V. scale" radio) and over it the converted values of the analog
// channels whose boxes are checked, each shifted by its time delay; with the left
// scale of the chosen channel and the right scale of the quantity. Zoom (pixels per
// sample), the common scroll offset and each slot's shift move the curves. The
// arithmetic is evaluation/core/AnalogTrace.h.
#include <cstdint>
#include <vector>

#include "evaluation/core/AnalogTrace.h"
#include "platform/runtime/AnsiString.h"

class TCheckBox;

// The whole page (F8 and the page's "Update  ").
void redraw_graphs();
void draw_graph_scales();
void clear_graph_canvas();
void draw_scale_texts();
void draw_slot_curves(std::int16_t slot, std::int16_t run);

namespace evaluation {
// The page's settings as the screen and the printout read them.
ChannelConversion ChannelConversionOf(int channel, int smoothing);  // channel 1..10
double ChannelDelayOf(int channel);
TCheckBox* ChannelBox(int channel);
int SlotShift(int slot);
// The quantity of the "V. scale" radio (Hp, Speed, Rpm).
AnalogQuantity ChosenQuantity();
// Where the traces of a slot's run end, for the quantity: the run just evaluated.
TraceEnds TraceEndsOfRun(int slot, int run, AnalogQuantity quantity);
// The zoom up-down's position, raised to 1 (and written back) when below.
int AnalogZoom();
// The twelve texts of a channel's left scale (end value, nine from the top, start
// value, caption); none when the channel or its window is missing.
std::vector<AnsiString> LeftScaleTextsOf(int channel);
}  // namespace evaluation
