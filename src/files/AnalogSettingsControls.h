#pragma once
// The analog settings as the four calibration windows hold them: which control of
// which window holds each field of the analog settings file, and the copies between
// the controls and the record. The windows' controls are the live settings (the test
// loops, live screens and graph page read them at once); the record only carries them
// to and from the file.
//
// A number field is its edit's text read as the operator's number (the decimal mark
// '.' or ','; a text that is no number, or one beyond single precision, is refused
// with EConvertError naming the box), rounded to single precision, and shows as "%.3f". A use field is 0 when its
// group's first item is chosen and 1 otherwise; the invert flag is 1 when the box is
// checked. A text field keeps the first 5 characters of its edit's text.
//
// Windows that are not built (and controls a test did not build) read as empty and
// receive nothing.
#include <array>

#include "files/AnalogSettingsRecord.h"
#include "state/AnalogWindowControls.h"

namespace files {

using state::ConversionSlots;
using state::ConversionSlotsOf;

// The twelve left-scale edits of a channel in file order: top value, the nine texts
// from the top down, bottom value, unit text.
using LeftScaleSlots = std::array<TEdit**, kLeftScaleTexts>;
LeftScaleSlots LeftScaleSlotsOf(TForm6Controls& c, int channel);   // channel 1..5
LeftScaleSlots LeftScaleSlotsOf(TForm11Controls& c, int channel);  // channel 6..10

// A live screen's lambda scale, row 0 .. 10 (on TForm6), and the colour switch
// points of its lambda bar (on TForm8).
struct LambdaScaleSlots {
    std::array<TEdit**, kLambdaScaleRows> values;
    std::array<TEdit**, kLambdaScaleRows> positions;
};
struct SwitchPointSlots {
    TEdit** yellow;
    TEdit** blue;
};
LambdaScaleSlots HiResScaleSlotsOf(TForm6Controls& c);
LambdaScaleSlots LoResScaleSlotsOf(TForm6Controls& c);
SwitchPointSlots HiResSwitchSlotsOf(TForm8Controls& c);
SwitchPointSlots LoResSwitchSlotsOf(TForm8Controls& c);

// An edit's text as a number field (`field` names the box in a refusal), and a
// number field as text.
float NumberOfText(const AnsiString& text, const AnsiString& field);
AnsiString NumberText(float value);

// The record of what the four windows hold now; EConvertError naming the first box
// whose text is no number, or (the Hi Res. boxes a test start reads: the switch points
// and the scale's label positions) no whole number.
TAnalogSettings AnalogSettingsFromControls();
// Puts every field of the record into its control.
void ShowAnalogSettings(const TAnalogSettings& settings);

}  // namespace files
