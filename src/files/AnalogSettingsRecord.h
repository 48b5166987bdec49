#pragma once
// The analog settings file "vandor_zovi.ana" as a record: per channel 1-10 the
// conversion factor, offset and time delay, whether the factor divides and the offset
// subtracts, the inversion, and the twelve left-scale texts of the result graph; the
// lambda scale (eleven values and positions) and the two colour switch points of the
// high- and the low-resolution live screen. 1,020 bytes, packed, little-endian, no
// header; every text is a 5-byte field, zero-padded, with no zero byte when full.
//
//   offset  field
//      0    float32 factor[10]        40  float32 offset[10]      80  float32 delay[10]
//    120    int16 factorUse[10]      140  int16 offsetUse[10]
//    160    char[5] leftScale[10][12] (per channel: top, nine texts top down, bottom, unit)
//    760    int16 invert[10]
//    780    char[5] hi values[11], 835 hi positions[11], 890 hi yellow, 895 hi blue
//    900    char[5] lo values[11], 955 lo positions[11], 1010 lo yellow, 1015 lo blue
//
// This file knows no window; files/AnalogSettingsControls copies between the record
// and the calibration windows' controls.
#include <cstdint>

#include "platform/runtime/AnsiString.h"
#include "state/DataFiles.h"
#include "state/Dimensions.h"

namespace files {

using state::kAnalogChannels;
inline constexpr int kLeftScaleTexts = 12;    // top value, nine intermediate texts, bottom value, unit
inline constexpr int kLeftScaleTop = 0;
inline constexpr int kLeftScaleBottom = 10;
inline constexpr int kLeftScaleUnit = 11;
inline constexpr int kLambdaScaleRows = 11;   // row 0 at the left end of the bar, row 10 at the right
inline constexpr std::size_t kAnalogTextWidth = 5;

// A 5-byte text field: its characters up to the first zero byte, at most 5.
using AnalogText = char[kAnalogTextWidth];

// One lambda scale with its colour switch points (a live screen's lambda bar).
struct LambdaScale {
    AnalogText values[kLambdaScaleRows] = {};
    AnalogText positions[kLambdaScaleRows] = {};
    AnalogText yellowSwitch = {};
    AnalogText blueSwitch = {};
};

}  // namespace files

// Channel k of every array is channel k + 1.
struct TAnalogSettings {
    float factor[files::kAnalogChannels] = {};
    float offset[files::kAnalogChannels] = {};
    float delay[files::kAnalogChannels] = {};
    std::int16_t factorUse[files::kAnalogChannels] = {};  // 0 multiply, 1 divide
    std::int16_t offsetUse[files::kAnalogChannels] = {};  // 0 add, 1 subtract
    files::AnalogText leftScale[files::kAnalogChannels][files::kLeftScaleTexts] = {};
    std::int16_t invert[files::kAnalogChannels] = {};     // 1 inverted
    files::LambdaScale hiRes;
    files::LambdaScale loRes;
};

inline constexpr const char* kAnalogSettingsFileName = "vandor_zovi.ana";

namespace files {

inline constexpr std::size_t kAnalogSettingsSize = 1020;

state::Bytes EncodeAnalogSettings(const TAnalogSettings& settings);
// The record of a file; raises EBadSettings naming what is wrong when the file is not
// 1,020 bytes long, a factor, offset or delay is not a finite number, or a use field
// is neither 0 nor 1.
TAnalogSettings DecodeAnalogSettings(const state::Bytes& bytes);

// A text field from a text: its first 5 characters, zero-padded.
void SetAnalogText(AnalogText& field, const AnsiString& text);
// The text a field holds (never more than its 5 bytes).
AnsiString AnalogTextOf(const AnalogText& field);

// The calibration windows' design defaults: factor 1 multiplying, offset 0 added,
// delay 0, not inverted; the left scale "5", "4,5" .. "0,5", "0" and "Volt" on
// channels 1 and 6-10, only "Volt" on channels 2-5; empty lambda scales; switch
// points 200 (yellow) and 500 (blue) on both screens.
TAnalogSettings DefaultAnalogSettings();

}  // namespace files
