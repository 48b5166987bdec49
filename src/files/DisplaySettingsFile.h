#pragma once
// The live-screen settings file "vandor_display.ini": which of channels 2-5 and 7-10
// use a dial or a column, the four dials' ranges and colour bands, the four
// columns' eleven scale labels and colour bands, and the eight channel names. One
// record of 384 bytes: 76 little-endian 32-bit integers, then eight 10-byte names.
#include <cstdint>

#include "state/DataFiles.h"
#include "state/DisplaySettings.h"

inline constexpr const char* kDisplaySettingsFileName = "vandor_display.ini";

// Reads the file into display_settings and display_channel_names; a missing or bad
// file is reported and they keep their values.
void read_display_file();
// Writes a record to the file; reports a failure ("Cannot save ini file") and returns
// false, with the old file left whole.
bool write_display_file(const TDisplaySettings& settings);

namespace files {

inline constexpr std::size_t kDisplaySettingsSize = 384;
using state::kColumnsFirst;
using state::kDialsFirst;
using state::kIndicatorsFirst;

state::Bytes EncodeDisplaySettings(const TDisplaySettings& settings);
// Raises EBadSettings when the file is not 384 bytes long or an indicator choice is
// neither 0 nor 1.
TDisplaySettings DecodeDisplaySettings(const state::Bytes& bytes);

// The set-up window's design defaults: channels 2-5 on the dials and 7-10 on the
// columns, dials from 0 to 100 with 50 % green and 25 % (dial 1) or 30 % blue, column
// labels 0 with 50 % green and 30 % blue, names "A/D2" .. "A/D10".
TDisplaySettings DefaultDisplaySettings();

// The settings in memory as a record, and back.
TDisplaySettings CurrentDisplaySettings();
void SetCurrentDisplaySettings(const TDisplaySettings& settings);

}  // namespace files
