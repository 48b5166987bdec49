#pragma once
// The 52 brake presets of the step controller: read from the main window's edits of
// the panel "Eddy control settings" before a test, and kept in preset files ".prs"
// (exactly 208 bytes: the 52 values as little-endian signed 32-bit integers in preset
// order, no header).
#include <array>
#include <cstdint>
#include <optional>

#include "platform/runtime/AnsiString.h"
#include "state/DataFiles.h"
#include "state/Dimensions.h"

class TEdit;

using PresetValues = std::array<std::int32_t, state::kBrakePresets>;

// brake_presets from the 52 edits (StrToInt of each text). Every edit is converted
// first; an edit that holds no whole number raises the conversion error and leaves
// brake_presets as it was.
void read_preset_edits();
// Handler of "Load Preset ": asks for a file in the program's folder and shows its
// values in the edits.
void load_preset_file();
// Handler of "Save Preset ": reads the edits, asks for a name and writes the file.
void save_preset_file();

namespace bench {

inline constexpr std::size_t kPresetFileSize = 4 * state::kBrakePresets;  // 208

// The edit of a preset index: 0..9 acc10..acc1, 10..19 dec10..dec1, 20..35 os16..os1,
// 36..51 us16..us1 (the largest threshold first). Null when the control is not built.
TEdit* PresetEdit(int index);
// The name of that edit ("acc10", ...).
AnsiString PresetEditName(int index);

PresetValues ParsePresetEdits();
void ShowPresets(const PresetValues& values);

state::Bytes EncodePresetFile(const PresetValues& values);
// The values of a preset file; nothing for a file of any size but 208 bytes, with
// the reason in `reason`.
std::optional<PresetValues> DecodePresetFile(const state::Bytes& bytes, AnsiString* reason);

// The file name a save writes: the chosen file name cut at its first ".prs", then
// ".prs" appended ("a", "a.prs" and "a.prs.old" all give "a.prs"). Only the file's own
// name is cut, never the folders above it.
AnsiString PresetFileName(const AnsiString& chosen);
// The folder part of a path, with its last separator ("" when it has none).
AnsiString FolderOf(const AnsiString& path);

}  // namespace bench
