#include "files/TestFileSave.h"

#include "bench/CardPorts.h"
#include "bench/UnsavedRuns.h"
#include "files/MainSettingsFile.h"
#include "files/SettingsFileAccess.h"
#include "files/TestFileArchive.h"
#include "files/TestFileBoxes.h"
#include "files/TestFileNames.h"
#include "platform/framework/Application.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Dialogs.h"
#include "platform/runtime/SysFiles.h"
#include "files/TestFileRecord.h"
#include "files/TestFileSlot.h"
#include "files/TestFileControls.h"
#include "state/TestControl.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/Label.h"
#include "state/MainWindowControls.h"
#include "state/SharedBuffers.h"

using namespace files;

namespace {

// A box's text as far as its slot-0 field takes it.
AnsiString BoxText(const TForm1Controls& c, SlotTextField field) {
    const AnsiString text = fw::TextOf(TestTextBox(c, field, 0));
    const int count = TextBoxCopyCount(field);
    return text.Length() > count ? text.SubString(1, count) : text;
}

// The brake must not stay on while the operator deals with the save dialog.
void ReleaseBrake() {
    try {
        dac_write(0);
    } catch (const Exception& error) {
        ShowFileError("The brake output could not be set to 0: " + error.Message);
    }
}

void RefreshFileLists(const TForm1Controls& c) {
    if (c.filelistbox != nullptr) c.filelistbox->Update();
    if (c.DirectoryListBox1 != nullptr) c.DirectoryListBox1->Update();
}

// Writes slot 0 into the archive. False when the scratch member could not be
// written (the save ends there, as nothing changed on disk).
bool SaveSlotZero(TForm1Controls& c, const AnsiString& archive, TestFileLayout layout, const TestWeather& weather) {
    copy_header_texts();
    auto record = NewTestRecord();
    RecordFromSlot(0, layout, *record);
    record->pressure = weather.pressure;
    record->temperature = weather.temperature;
    record->humidity = weather.humidity;
    const state::Bytes member = EncodeTestRecord(*record, layout);
    PackOutcome outcome;
    try {
        outcome = PackTestRecord(TestFileZip(c), archive, member);
    } catch (const EStreamError& error) {
        ShowFileError("Cannot save file: " + error.Message);
        return false;
    }
    if (outcome.saved) (layout == TestFileLayout::Z8e ? brake_run_unsaved : main_runs_unsaved) = false;
    if (!outcome.saved)
        ShowFileError("Cannot save file " + archive + ": " + outcome.reason +
                          ". The test is still in memory; a copy of its record is kept in " + outcome.keptMember);
    return true;
}

// "main test (.z8p)" or "brake test (.z8e)".
AnsiString TestKindText(bool brake) { return brake ? "brake test (.z8e)" : "main test (.z8p)"; }

// The save writes the test slot 0 took last, which "Eddy Test File" follows. Where the
// operator ticked the other kind since, the save names what it writes and asks; No
// (the default) writes nothing.
bool AgreedToWriteTickedKind(TestFileLayout layout) {
    const bool brake = layout == TestFileLayout::Z8e;
    if (slot_zero_test == SlotZeroTest::None || slot_zero_test == (brake ? SlotZeroTest::Brake : SlotZeroTest::Main))
        return true;
    AnsiString question = AnsiString("Session 1 took a ") + (brake ? "main test" : "brake test") +
                          " last, but \"Eddy Test File\" is " + (brake ? "ticked" : "not ticked") +
                          ": this save writes its " + TestKindText(brake) + ".";
    if (brake ? main_runs_unsaved : brake_run_unsaved)
        question += brake ? "\nThe main test's runs stay unsaved." : "\nThe brake test's run stays unsaved.";
    question += AnsiString("\nWrite the ") + (brake ? "brake test?" : "main test?");
    return bench::AgreedToDiscardRuns(true, question, "Save test file");
}

// A brake test that recorded nothing (one run in real time, "Real Time Testing (Save
// disabled)") leaves slot 0 without a brake run: a save would write an empty file.
bool BrakeRunRecorded() { return brake_speed_raw != nullptr && brake_speed_raw[0][0] != 0.0; }

void SayNothingWasRecorded() {
    Application->MessageBox("Session 1 holds no brake test: nothing was recorded (a brake test run with \"Real Time "
                            "Testing (Save disabled)\" ticked records nothing).\nNo file is written.",
                            "Save test file", MB_OK | MB_ICONINFORMATION);
}

// The dialog asks before the file it names is replaced. A name cut at its extension
// or given one is another file, whose test the save would replace unasked: that one
// is asked here, and No (the default) keeps it.
bool MayReplace(const AnsiString& chosen, const AnsiString& archive) {
    return archive == chosen || !FileExists(archive) ||
           bench::AgreedToDiscardRuns(true, archive + " already exists.\nReplace the test it holds?", "Save test file");
}

}  // namespace

void copy_header_texts() {
    const TForm1Controls& c = MainWindowControls();
    for (int f = 0; f < kSlotTextFields; ++f) {
        const auto field = static_cast<SlotTextField>(f);
        state::SetSlotText(field, 0, BoxText(c, field));
    }
}

void save_testfile() {
    TForm1Controls& c = MainWindowControls();
    if (fw::CheckedOf(c.enablebrakebox)) ReleaseBrake();
    TestWeather weather;
    try {
        weather = WeatherFromBoxes(c);
    } catch (const EConvertError& error) {
        ShowFileError("Cannot save file: " + error.Message);
        return;
    }
    const TestFileLayout layout = fw::CheckedOf(c.save_eddy_check) ? TestFileLayout::Z8e : TestFileLayout::Z8p;
    if (layout == TestFileLayout::Z8e && !BrakeRunRecorded()) {
        SayNothingWasRecorded();
        return;
    }
    MakeMissingTestFolder(c);
    if (AgreedToWriteTickedKind(layout) && c.savedialog1 != nullptr && c.savedialog1->Execute()) {
        const AnsiString archive = TestFileSaveName(c.savedialog1->FileName(), layout);
        c.savedialog1->SetInitialDir(ExtractFilePath(archive));
        if (MayReplace(c.savedialog1->FileName(), archive) && !SaveSlotZero(c, archive, layout, weather)) return;
    }
    RefreshFileLists(c);
}

void ShowSavedTestKind() {
    const TForm1Controls& c = MainWindowControls();
    fw::SetTextOf(c.save_kind_label, "Saves the " + TestKindText(fw::CheckedOf(c.save_eddy_check)));
}
