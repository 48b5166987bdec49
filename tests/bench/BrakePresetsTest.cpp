// The brake presets: the 52 edits in preset order, the preset file's round trip, a
// file of the wrong length, edits that hold no number, and the names a save writes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>

#include "bench/BrakePresets.h"
#include "platform/framework/Application.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/Conversions.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/TestControl.h"

namespace {

namespace fs = std::filesystem;

// Stands in for the main window: a plain form owns 52 edits and two dialogs, and a control record
// made by the test points at them. The functions under test reach the edits through the global
// Form1Controls, so no application start is needed. Dialogs and message boxes take their answers
// from a queue that each test fills beforehand, in the order in which they will open.
class BrakePresetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        form_ = new TForm(Application);
        for (int i = 0; i < 52; ++i) {
            auto* edit = new TEdit(form_);
            edit->SetParent(form_);
            edits_[i] = edit;
        }
        Form1Controls = &controls_;
        BindEdits();
        controls_.presetdialog = new TOpenDialog(form_);
        controls_.savedialog1 = new TSaveDialog(form_);
        // The process id keeps test processes that run side by side out of each other's folder.
        folder_ = fs::temp_directory_path() / ("presets-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        std::snprintf(program_dir, sizeof program_dir, "%s", folder_.c_str());
        // The values run from -60 to 93 in steps of 3, all different, so two edits in the wrong
        // order cannot go unnoticed, and negative numbers are covered.
        for (int i = 0; i < 52; ++i) edits_[i]->SetText(IntToStr(i * 3 - 60));
    }
    void TearDown() override {
        // Cleared before the form is deleted, because the record behind it points at edits the
        // form owns and takes with it.
        Form1Controls = nullptr;
        delete form_;
        fs::remove_all(folder_);
    }
    // The record's preset fields point at the test's edits in preset order: acc10 is
    // the first edit, us1 the last.
    void BindEdits() {
        // These tables hold the addresses of the record's fields, not the edits, so that the loops
        // below can fill the fields. Within each group the numbers run downwards.
        TEdit** acc[10] = {&controls_.acc10, &controls_.acc9, &controls_.acc8, &controls_.acc7, &controls_.acc6,
                           &controls_.acc5,  &controls_.acc4, &controls_.acc3, &controls_.acc2, &controls_.acc1};
        TEdit** dec[10] = {&controls_.dec10, &controls_.dec9, &controls_.dec8, &controls_.dec7, &controls_.dec6,
                           &controls_.dec5,  &controls_.dec4, &controls_.dec3, &controls_.dec2, &controls_.dec1};
        TEdit** os[16] = {&controls_.os16, &controls_.os15, &controls_.os14, &controls_.os13,
                          &controls_.os12, &controls_.os11, &controls_.os10, &controls_.os9,
                          &controls_.os8,  &controls_.os7,  &controls_.os6,  &controls_.os5,
                          &controls_.os4,  &controls_.os3,  &controls_.os2,  &controls_.os1};
        TEdit** us[16] = {&controls_.us16, &controls_.us15, &controls_.us14, &controls_.us13,
                          &controls_.us12, &controls_.us11, &controls_.us10, &controls_.us9,
                          &controls_.us8,  &controls_.us7,  &controls_.us6,  &controls_.us5,
                          &controls_.us4,  &controls_.us3,  &controls_.us2,  &controls_.us1};
        // One counter runs through all four groups: acc takes 0 to 9, dec 10 to 19, os 20 to 35
        // and us 36 to 51.
        int i = 0;
        for (auto* field : acc) *field = edits_[i++];
        for (auto* field : dec) *field = edits_[i++];
        for (auto* field : os) *field = edits_[i++];
        for (auto* field : us) *field = edits_[i++];
    }
    std::string Path(const char* name) const { return (folder_ / name).string(); }
    // A file that cannot be opened gives an empty vector, so callers check the size before they
    // read from it.
    static std::vector<char> FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TForm* form_ = nullptr;
    TEdit* edits_[52] = {};
    TForm1Controls controls_;
    fs::path folder_;
};

TEST_F(BrakePresetsTest, EditsAreReadInPresetOrder) {
    read_preset_edits();
    for (int i = 0; i < 52; ++i) EXPECT_EQ(brake_presets[i], i * 3 - 60) << bench::PresetEditName(i).c_str();
    EXPECT_EQ(bench::PresetEditName(0), AnsiString("acc10"));
    EXPECT_EQ(bench::PresetEditName(19), AnsiString("dec1"));
    EXPECT_EQ(bench::PresetEditName(20), AnsiString("os16"));
    EXPECT_EQ(bench::PresetEditName(51), AnsiString("us1"));
}

// All 52 are converted before any is taken: a bad edit leaves the presets whole.
TEST_F(BrakePresetsTest, AnEditWithoutANumberChangesNoPreset) {
    for (int i = 0; i < 52; ++i) brake_presets[i] = 7;
    // Thirty good edits come before this one, so storing values while still converting would leave
    // some presets changed.
    edits_[30]->SetText("12a");
    EXPECT_THROW(read_preset_edits(), EConvertError);
    for (int i = 0; i < 52; ++i) EXPECT_EQ(brake_presets[i], 7);
}

TEST_F(BrakePresetsTest, SavedFileHoldsTheEditsAndLoadsBackIntoThem) {
    // The chosen name is not the one written: it is cut after its first .prs, so the file is
    // run.prs.
    fw::QueueAnswer(fw::BoxAnswer::SaveFile(Path("run.prs.old").c_str()));
    save_preset_file();
    const std::vector<char> bytes = FileBytes(Path("run.prs"));
    // 52 values of 4 bytes each; the copies below would read past the end of a shorter file.
    ASSERT_EQ(bytes.size(), 208u);
    for (int i = 0; i < 52; ++i) {
        std::int32_t value = 0;
        std::memcpy(&value, bytes.data() + 4 * i, 4);
        EXPECT_EQ(value, i * 3 - 60) << i;
    }
    EXPECT_EQ(bytes[0], static_cast<char>(0xC4));  // -60, little-endian
    EXPECT_EQ(controls_.savedialog1->InitialDir(), AnsiString((folder_.string() + "/").c_str()));

    // Emptied to 0 so that the numbers found afterwards can only come from the file.
    for (int i = 0; i < 52; ++i) edits_[i]->SetText("0");
    fw::QueueAnswer(fw::BoxAnswer::OpenFile(Path("run.prs").c_str()));
    load_preset_file();
    for (int i = 0; i < 52; ++i) {
        EXPECT_EQ(edits_[i]->Text(), IntToStr(i * 3 - 60)) << i;
        EXPECT_EQ(brake_presets[i], i * 3 - 60) << i;
    }
    EXPECT_EQ(controls_.presetdialog->InitialDir(), AnsiString(folder_.c_str()));
}

TEST_F(BrakePresetsTest, FileOfAnotherLengthIsRefusedWithNothingChanged) {
    // 200 bytes is two values short, 0 is an empty file, and 212 is one value too long.
    for (std::size_t size : {std::size_t{200}, std::size_t{0}, std::size_t{212}}) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the load; each pass overwrites the file of the one before.
        std::ofstream(Path("short.prs"), std::ios::binary) << std::string(size, '\x01');
        // 5 is no multiple of 3, so it differs from every edit's value and shows that neither the
        // file nor the edits were taken.
        for (int i = 0; i < 52; ++i) brake_presets[i] = 5;
        fw::QueueAnswer(fw::BoxAnswer::OpenFile(Path("short.prs").c_str()));
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
        load_preset_file();
        // Pos gives 0 when the text is absent: the message has to name the expected length.
        EXPECT_NE(fw::ShownBoxes().back().Text.Pos("208"), 0) << fw::ShownBoxes().back().Text.c_str();
        for (int i = 0; i < 52; ++i) {
            EXPECT_EQ(brake_presets[i], 5);
            EXPECT_EQ(edits_[i]->Text(), IntToStr(i * 3 - 60));
        }
    }
}

TEST_F(BrakePresetsTest, MissingFileAndUnwritableFolderAreReported) {
    fw::QueueAnswer(fw::BoxAnswer::OpenFile(Path("none.prs").c_str()));
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    load_preset_file();
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString("Cannot read preset file"));

    // The folders in this path do not exist, so the file cannot be created.
    fw::QueueAnswer(fw::BoxAnswer::SaveFile(Path("no/such/folder/a").c_str()));
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    save_preset_file();
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString("Cannot save preset file"));
}

// Only the dialogs have answers queued, none for a message box: a cancel is not reported as an
// error, and no file appears in the folder.
TEST_F(BrakePresetsTest, CancelledDialogsDoNothing) {
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::OpenDialog));
    load_preset_file();
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::SaveDialog));
    save_preset_file();
    EXPECT_TRUE(fs::is_empty(folder_));
}

// A name without .prs gets it appended, and whatever follows the first .prs is dropped. The search
// starts after the last folder, or /data/x.prsets/run would be cut to /data/x.prs.
TEST(PresetFileName, CutAtTheFirstPrsOfTheFileNameOnly) {
    const char* cases[][2] = {
        {"/data/a", "/data/a.prs"},
        {"/data/a.prs", "/data/a.prs"},
        {"/data/a.prs.old", "/data/a.prs"},
        {"/data/test.prs.txt", "/data/test.prs"},
        {"/data/x.prsets/run", "/data/x.prsets/run.prs"},
        {"C:\\bench\\b.prs", "C:\\bench\\b.prs"},
        {"plain", "plain.prs"},
    };
    for (const auto& c : cases) EXPECT_EQ(bench::PresetFileName(c[0]), AnsiString(c[1])) << c[0];
}

}  // namespace
