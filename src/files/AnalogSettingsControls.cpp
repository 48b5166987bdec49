/*
 * Carries the analog settings between the calibration windows' controls and a TAnalogSettings
 * record, in both directions. The slot functions turn a channel or a scale into the addresses of
 * the windows' control pointers, and reading and showing both go through them, so the two
 * directions agree on which box holds which field. AnalogSettingsFromControls checks the numbers
 * as it reads and gives a whole record or an exception; ShowAnalogSettings writes without
 * checking. Channels count from 0 in the record and from 1 at the windows.
 */
#include "files/AnalogSettingsControls.h"

#include <cfloat>
#include <cstdio>

#include "platform/framework/ControlValues.h"
#include "platform/framework/Edit.h"
#include "platform/runtime/Format.h"
#include "state/WindowPointers.h"
#include "platform/runtime/SysUtils.h"
#include "state/TestStartBoxes.h"
#include "state/TextNumbers.h"

namespace files {
namespace {

[[noreturn]] void NoChannel(int channel) {
    throw Exception(Format("channel %d is not one of this window's channels", channel));
}

// The records of the windows, built on first use; an empty record (no controls) where
// a window is not built (being built, or no builder set).
template <class Record>
Record& RecordOr(Record* record) {
    // One empty record per window type, static because the slots handed out hold addresses inside
    // it. Later calls share it, so no control pointer may be stored through a slot.
    static Record none;
    return record != nullptr ? *record : none;
}

ConversionSlots ConversionOf(int channel) {
    return channel <= 5 ? ConversionSlotsOf(RecordOr(state::Window(Form8Controls)), channel)
                        : ConversionSlotsOf(RecordOr(state::Window(Form10Controls)), channel);
}

// A channel outside 1 to 10 still picks a window here and is then refused by NoChannel in that
// window's switch.
LeftScaleSlots LeftScaleOf(int channel) {
    return channel <= 5 ? LeftScaleSlotsOf(RecordOr(state::Window(Form6Controls)), channel)
                        : LeftScaleSlotsOf(RecordOr(state::Window(Form11Controls)), channel);
}

// A missing group counts as its first item. Any index but 0, also the -1 of a group with nothing
// chosen, becomes 1, so the record holds only values DecodeAnalogSettings accepts.
std::int16_t UseOf(const TRadioGroup* group) {
    return group == nullptr || fw::ItemIndexOf(group) == 0 ? 0 : 1;
}

void ScaleFromControls(const LambdaScaleSlots& slots, const SwitchPointSlots& switches, LambdaScale& scale) {
    for (int row = 0; row < kLambdaScaleRows; ++row) {
        SetAnalogText(scale.values[row], fw::TextOf(*slots.values[row]));
        SetAnalogText(scale.positions[row], fw::TextOf(*slots.positions[row]));
    }
    SetAnalogText(scale.yellowSwitch, fw::TextOf(*switches.yellow));
    SetAnalogText(scale.blueSwitch, fw::TextOf(*switches.blue));
}

// The Hi Res. boxes a test start reads are checked as it checks them (edits that are
// not built are passed).
void CheckHiResBoxes(const LambdaScaleSlots& slots, const SwitchPointSlots& switches) {
    // The results are dropped: the calls are made for the exception that a bad text raises.
    for (int row = 0; row < kLambdaScaleRows; ++row)
        if (*slots.positions[row] != nullptr) state::LambdaLabelPosition(fw::TextOf(*slots.positions[row]), row);
    if (*switches.yellow != nullptr) state::HiResSwitchPoint(fw::TextOf(*switches.yellow), "Yellow");
    if (*switches.blue != nullptr) state::HiResSwitchPoint(fw::TextOf(*switches.blue), "Blue");
}

// A channel's number field; an edit that is not built reads as 0.
float NumberOf(const TEdit* edit, const char* caption, int channel) {
    return edit != nullptr ? NumberOfText(fw::TextOf(edit), Format("%s of channel %d", caption, channel)) : 0.0f;
}

// Counterpart of ScaleFromControls. The fields go through AnalogTextOf because a text of full
// width has no ending zero.
void ShowScale(const LambdaScale& scale, const LambdaScaleSlots& slots, const SwitchPointSlots& switches) {
    for (int row = 0; row < kLambdaScaleRows; ++row) {
        fw::SetTextOf(*slots.values[row], AnalogTextOf(scale.values[row]));
        fw::SetTextOf(*slots.positions[row], AnalogTextOf(scale.positions[row]));
    }
    fw::SetTextOf(*switches.yellow, AnalogTextOf(scale.yellowSwitch));
    fw::SetTextOf(*switches.blue, AnalogTextOf(scale.blueSwitch));
}

}  // namespace

// Index 0 is the top value, 10 the bottom value and 11 the unit, as in the record's leftScale.
// Edit numbers do not follow from the channel: Edit28 and Edit38 are left out, so channel 3 ends
// at Edit27 and channel 4 starts at Edit29.
LeftScaleSlots LeftScaleSlotsOf(TForm6Controls& c, int channel) {
    switch (channel) {
        case 1:
            return {&c.slutvalueedit1, &c.Edit1, &c.Edit2, &c.Edit3, &c.Edit4, &c.Edit5,
                    &c.Edit6, &c.Edit7, &c.Edit8, &c.Edit9, &c.startvalueedit1, &c.textedit1};
        case 2:
            return {&c.slutvalueedit2, &c.Edit10, &c.Edit11, &c.Edit12, &c.Edit13, &c.Edit14,
                    &c.Edit15, &c.Edit16, &c.Edit17, &c.Edit18, &c.startvalueedit2, &c.textedit2};
        case 3:
            return {&c.slutvalueedit3, &c.Edit19, &c.Edit20, &c.Edit21, &c.Edit22, &c.Edit23,
                    &c.Edit24, &c.Edit25, &c.Edit26, &c.Edit27, &c.startvalueedit3, &c.textedit3};
        case 4:
            return {&c.slutvalueedit4, &c.Edit29, &c.Edit30, &c.Edit31, &c.Edit32, &c.Edit33,
                    &c.Edit34, &c.Edit35, &c.Edit36, &c.Edit37, &c.startvalueedit4, &c.textedit4};
        case 5:
            return {&c.slutvalueedit5, &c.Edit39, &c.Edit40, &c.Edit41, &c.Edit42, &c.Edit43,
                    &c.Edit44, &c.Edit45, &c.Edit46, &c.Edit47, &c.startvalueedit5, &c.textedit5};
        default: NoChannel(channel);
    }
}

// Same order within a channel as the TForm6 overload, since the same loops walk both. The middle
// edits run without a gap, nine to a channel: channel 8 starts at 48 + 2 * 9 = Edit66.
LeftScaleSlots LeftScaleSlotsOf(TForm11Controls& c, int channel) {
    switch (channel) {
        case 6:
            return {&c.slutvalueedit6, &c.Edit48, &c.Edit49, &c.Edit50, &c.Edit51, &c.Edit52,
                    &c.Edit53, &c.Edit54, &c.Edit55, &c.Edit56, &c.startvalueedit6, &c.textedit6};
        case 7:
            return {&c.slutvalueedit7, &c.Edit57, &c.Edit58, &c.Edit59, &c.Edit60, &c.Edit61,
                    &c.Edit62, &c.Edit63, &c.Edit64, &c.Edit65, &c.startvalueedit7, &c.textedit7};
        case 8:
            return {&c.slutvalueedit8, &c.Edit66, &c.Edit67, &c.Edit68, &c.Edit69, &c.Edit70,
                    &c.Edit71, &c.Edit72, &c.Edit73, &c.Edit74, &c.startvalueedit8, &c.textedit8};
        case 9:
            return {&c.slutvalueedit9, &c.Edit75, &c.Edit76, &c.Edit77, &c.Edit78, &c.Edit79,
                    &c.Edit80, &c.Edit81, &c.Edit82, &c.Edit83, &c.startvalueedit9, &c.textedit9};
        case 10:
            return {&c.slutvalueedit10, &c.Edit84, &c.Edit85, &c.Edit86, &c.Edit87, &c.Edit88,
                    &c.Edit89, &c.Edit90, &c.Edit91, &c.Edit92, &c.startvalueedit10, &c.textedit10};
        default: NoChannel(channel);
    }
}

// The same index in both lists is one label, its text and its position, so a change of order must
// be made in both.
LambdaScaleSlots HiResScaleSlotsOf(TForm6Controls& s) {
    return {{&s.lmbedit0, &s.lmbedit1, &s.lmbedit2, &s.lmbedit3, &s.lmbedit4, &s.lmbedit5,
             &s.lmbedit6, &s.lmbedit7, &s.lmbedit8, &s.lmbedit9, &s.lmbedit10},
            {&s.lmbpos0edit, &s.lmbpos1edit, &s.lmbpos2edit, &s.lmbpos3edit, &s.lmbpos4edit, &s.lmbpos5edit,
             &s.lmbpos6edit, &s.lmbpos7edit, &s.lmbpos8edit, &s.lmbpos9edit, &s.lmbpos10edit}};
}

SwitchPointSlots HiResSwitchSlotsOf(TForm8Controls& w) { return {&w.yellow_sw_edit, &w.blue_sw_edit}; }

LambdaScaleSlots LoResScaleSlotsOf(TForm6Controls& s) {
    return {{&s.lo_lmbedit0, &s.lo_lmbedit1, &s.lo_lmbedit2, &s.lo_lmbedit3, &s.lo_lmbedit4, &s.lo_lmbedit5,
             &s.lo_lmbedit6, &s.lo_lmbedit7, &s.lo_lmbedit8, &s.lo_lmbedit9, &s.lo_lmbedit10},
            {&s.lo_lmbpos0edit, &s.lo_lmbpos1edit, &s.lo_lmbpos2edit, &s.lo_lmbpos3edit, &s.lo_lmbpos4edit,
             &s.lo_lmbpos5edit, &s.lo_lmbpos6edit, &s.lo_lmbpos7edit, &s.lo_lmbpos8edit, &s.lo_lmbpos9edit,
             &s.lo_lmbpos10edit}};
}

SwitchPointSlots LoResSwitchSlotsOf(TForm8Controls& w) { return {&w.lo_yellow_sw_edit, &w.lo_blue_sw_edit}; }

// The range is tested on the double, before the conversion, because converting an out-of-range
// value to float is undefined. 1e39 is a good double but lies above FLT_MAX, about 3.4e38, and is
// refused.
float NumberOfText(const AnsiString& text, const AnsiString& field) {
    const double value = state::FieldNumber(text, field);
    // The file keeps single precision: a number beyond it is refused as well.
    if (value > FLT_MAX || value < -FLT_MAX)
        throw EConvertError(Format("%s holds \"%s\", a number too large for the analog settings file", field.c_str(),
                                   text.c_str()));
    return static_cast<float>(value);
}

AnsiString NumberText(float value) {
    // Room for the longest finite float: a sign, 39 digits, the point, three decimals and the
    // ending zero make 45 characters.
    char text[64];
    // Digits past the third decimal do not reach the window: 1.2346 shows as 1.235, and the next
    // save stores 1.235. The mark may be a point or a comma, as NumberOfText reads both.
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// Reads channel by channel, then the scales; of several bad texts the first in that order is
// named.
TAnalogSettings AnalogSettingsFromControls() {
    TAnalogSettings s;
    for (int k = 0; k < kAnalogChannels; ++k) {
        const ConversionSlots c = ConversionOf(k + 1);
        s.factor[k] = NumberOf(*c.factor, "\"* / factor\"", k + 1);
        s.offset[k] = NumberOf(*c.offset, "\"+ - factor\"", k + 1);
        s.delay[k] = NumberOf(*c.delay, "\"Time delay\"", k + 1);
        s.factorUse[k] = UseOf(*c.factorUse);
        s.offsetUse[k] = UseOf(*c.offsetUse);
        s.invert[k] = fw::CheckedOf(*c.invert) ? 1 : 0;
        const LeftScaleSlots texts = LeftScaleOf(k + 1);
        for (int t = 0; t < kLeftScaleTexts; ++t) SetAnalogText(s.leftScale[k][t], fw::TextOf(*texts[t]));
    }
    TForm6Controls& scales = RecordOr(state::Window(Form6Controls));
    TForm8Controls& switches = RecordOr(state::Window(Form8Controls));
    // Has to come before the copy below, which takes the texts unchecked. The Lo Res. boxes get no
    // such test.
    CheckHiResBoxes(HiResScaleSlotsOf(scales), HiResSwitchSlotsOf(switches));
    ScaleFromControls(HiResScaleSlotsOf(scales), HiResSwitchSlotsOf(switches), s.hiRes);
    ScaleFromControls(LoResScaleSlotsOf(scales), LoResSwitchSlotsOf(switches), s.loRes);
    return s;
}

void ShowAnalogSettings(const TAnalogSettings& s) {
    for (int k = 0; k < kAnalogChannels; ++k) {
        const ConversionSlots c = ConversionOf(k + 1);
        fw::SetTextOf(*c.factor, NumberText(s.factor[k]));
        fw::SetTextOf(*c.offset, NumberText(s.offset[k]));
        fw::SetTextOf(*c.delay, NumberText(s.delay[k]));
        // The use fields serve directly as item indexes, so they must be 0 or 1;
        // DecodeAnalogSettings refuses a file with other values.
        fw::SetItemIndexOf(*c.factorUse, s.factorUse[k]);
        fw::SetItemIndexOf(*c.offsetUse, s.offsetUse[k]);
        // Only 1 checks the box. The decoder lets other invert values through, so a stored 2 shows
        // as unchecked and is saved as 0.
        fw::SetCheckedOf(*c.invert, s.invert[k] == 1);
        const LeftScaleSlots texts = LeftScaleOf(k + 1);
        for (int t = 0; t < kLeftScaleTexts; ++t) fw::SetTextOf(*texts[t], AnalogTextOf(s.leftScale[k][t]));
    }
    TForm6Controls& scales = RecordOr(state::Window(Form6Controls));
    TForm8Controls& switches = RecordOr(state::Window(Form8Controls));
    ShowScale(s.hiRes, HiResScaleSlotsOf(scales), HiResSwitchSlotsOf(switches));
    ShowScale(s.loRes, LoResScaleSlotsOf(scales), LoResSwitchSlotsOf(switches));
}

}  // namespace files
