/*
 * Moves the 52 brake presets between the main window's edits, the array brake_presets and preset
 * files. One index order, that of kPresetEdits, links the edits, the array and the file, so the
 * three must change together. Values are gathered in a local PresetValues first, and brake_presets
 * is written only once the whole set has been converted or decoded. Loading fills both the array
 * and the edits; saving reads the edits into the array and writes the file from there.
 */
#include "bench/BrakePresets.h"

#include "platform/framework/Application.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileDialogs.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/TestControl.h"
#include "state/TextNumbers.h"

namespace bench {
namespace {

using Edit = TEdit* TForm1Controls::*;
using C = TForm1Controls;

// Members are held rather than edits, so the table can exist before the window does. The position
// is the preset index and must agree with PresetEditName and with the group starts 0, 10, 20 and
// 36 of the step controller.
constexpr Edit kPresetEdits[state::kBrakePresets] = {
    &C::acc10, &C::acc9, &C::acc8, &C::acc7, &C::acc6, &C::acc5, &C::acc4, &C::acc3, &C::acc2, &C::acc1,
    &C::dec10, &C::dec9, &C::dec8, &C::dec7, &C::dec6, &C::dec5, &C::dec4, &C::dec3, &C::dec2, &C::dec1,
    &C::os16,  &C::os15, &C::os14, &C::os13, &C::os12, &C::os11, &C::os10, &C::os9,  &C::os8,  &C::os7,
    &C::os6,   &C::os5,  &C::os4,  &C::os3,  &C::os2,  &C::os1,  &C::us16, &C::us15, &C::us14, &C::us13,
    &C::us12,  &C::us11, &C::us10, &C::us9,  &C::us8,  &C::us7,  &C::us6,  &C::us5,  &C::us4,  &C::us3,
    &C::us2,   &C::us1,
};

// Turns the null of PresetEdit into an exception naming the edit, so the loops over the presets
// need no check of their own.
TEdit& RequiredEdit(int index) {
    TEdit* edit = PresetEdit(index);
    if (edit == nullptr) throw Exception(Format("The preset edit %s is missing", PresetEditName(index)));
    return *edit;
}

void FileError(const AnsiString& text) { Application->MessageBox(text, "File error", MB_OK); }

std::string NameAfterFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TEdit* PresetEdit(int index) {
    if (Form1Controls == nullptr || index < 0 || index >= state::kBrakePresets) return nullptr;
    return Form1Controls->*kPresetEdits[index];
}

// The numbers run down as the index runs up. Index 23 gives os13 (36 - 23), which
// PresetEditCaption describes as row 4 (23 - 19).
AnsiString PresetEditName(int index) {
    if (index < 10) return Format("acc%d", 10 - index);
    if (index < 20) return Format("dec%d", 20 - index);
    if (index < 36) return Format("os%d", 36 - index);
    return Format("us%d", 52 - index);
}

// A preset's box as the operator finds it: its column of "Eddy control settings" and
// its row, counted from the top.
AnsiString PresetEditCaption(int index) {
    if (index < 10) return Format("\"Acc.\" in row %d of the eddy control settings", index + 1);
    if (index < 20) return Format("\"Decell.\" in row %d of the eddy control settings", index - 9);
    if (index < 36) return Format("\"O. Speed\" in row %d of the eddy control settings", index - 19);
    return Format("\"U. Speed\" in row %d of the eddy control settings", index - 35);
}

// The first text that fails to convert ends the loop by exception, and its caption tells the
// operator which box to correct.
PresetValues ParsePresetEdits() {
    PresetValues values{};
    for (int i = 0; i < state::kBrakePresets; ++i)
        values[static_cast<std::size_t>(i)] = state::FieldWholeNumber(RequiredEdit(i).Text(), PresetEditCaption(i));
    return values;
}

void ShowPresets(const PresetValues& values) {
    for (int i = 0; i < state::kBrakePresets; ++i)
        RequiredEdit(i).SetText(IntToStr(values[static_cast<std::size_t>(i)]));
}

state::Bytes EncodePresetFile(const PresetValues& values) {
    state::FieldWriter writer;
    for (std::int32_t value : values) writer.I32(value);
    return writer.Data();
}

std::optional<PresetValues> DecodePresetFile(const state::Bytes& bytes, AnsiString* reason) {
    // The size is checked before any read, so the 52 reads of four bytes use up the data exactly.
    if (bytes.size() != kPresetFileSize) {
        if (reason != nullptr)
            *reason = Format("it holds %u bytes; a preset file holds the 52 values in %u bytes",
                             static_cast<unsigned>(bytes.size()), static_cast<unsigned>(kPresetFileSize));
        return std::nullopt;
    }
    state::FieldReader reader(bytes);
    PresetValues values{};
    for (std::int32_t& value : values) value = reader.I32();
    return values;
}

// The folder is split off before the cut. "runs.prs/a.prs.old" gives the folder "runs.prs/" and
// the name "a", hence "runs.prs/a.prs".
AnsiString PresetFileName(const AnsiString& chosen) {
    const std::string path = chosen.str();
    const std::string folder = FolderOf(chosen).str();
    std::string name = NameAfterFolder(path);
    const std::size_t cut = name.find(".prs");
    if (cut != std::string::npos) name.erase(cut);
    return AnsiString((folder + name + ".prs").c_str());
}

AnsiString FolderOf(const AnsiString& path) {
    const std::string text = path.str();
    const std::size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? AnsiString() : AnsiString(text.substr(0, slash + 1).c_str());
}

}  // namespace bench

void read_preset_edits() {
    // An exception here leaves before the copy begins, so a bad edit cannot leave brake_presets
    // half updated.
    const PresetValues values = bench::ParsePresetEdits();
    for (int i = 0; i < state::kBrakePresets; ++i) brake_presets[i] = values[static_cast<std::size_t>(i)];
}

void load_preset_file() {
    TOpenDialog* dialog = Form1Controls->presetdialog;
    dialog->SetInitialDir(program_dir);
    // Cancelling, a failed read and a file of the wrong size all return before the presets or the
    // edits are touched.
    if (!dialog->Execute()) return;
    state::Bytes bytes;
    AnsiString reason;
    if (!state::ReadWholeFile(dialog->FileName(), bytes, &reason)) {
        bench::FileError("Cannot read preset file");
        return;
    }
    std::optional<PresetValues> values = bench::DecodePresetFile(bytes, &reason);
    if (!values) {
        bench::FileError(Format("Cannot read preset file %s: %s", dialog->FileName(), reason));
        return;
    }
    for (int i = 0; i < state::kBrakePresets; ++i) brake_presets[i] = (*values)[static_cast<std::size_t>(i)];
    bench::ShowPresets(*values);
}

void save_preset_file() {
    // The edits are read before the dialog opens: a text that is no whole number stops the save at
    // once, and brake_presets keeps the new values even if the operator cancels.
    read_preset_edits();
    TSaveDialog* dialog = Form1Controls->savedialog1;
    dialog->SetInitialDir(program_dir);
    if (!dialog->Execute()) return;
    const AnsiString name = bench::PresetFileName(dialog->FileName());
    dialog->SetInitialDir(bench::FolderOf(name));
    PresetValues values{};
    for (int i = 0; i < state::kBrakePresets; ++i) values[static_cast<std::size_t>(i)] = brake_presets[i];
    try {
        state::WriteWholeFile(name, bench::EncodePresetFile(values));
    } catch (const Exception&) {
        bench::FileError("Cannot save preset file");
    }
}
