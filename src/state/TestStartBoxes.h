#pragma once
// The rules of the boxes of the calibration and live-screen setup windows that a test
// start reads. The same rule checks a box when its window saves its settings and when
// a test starts, so that a box saved is a box every test start takes; a box refused
// is named in the message (EConvertError).
#include <cstdint>

#include "platform/runtime/AnsiString.h"

namespace state {

// A colour switch point of the Hi Res. lambda bar ("Yellow", "Blue"): a whole number.
std::int32_t HiResSwitchPoint(const AnsiString& text, const char* colour);
// The place of the label of a row (0 .. 10) of the Hi.Res. lambda scale: a whole number.
std::int32_t LambdaLabelPosition(const AnsiString& text, int row);
// The range of a small dial (1 .. 4) of the live test screen: its "Min. Value" may
// not lie above its "Max. Value".
void CheckDialRange(std::int32_t min, std::int32_t max, int dial);

}  // namespace state
