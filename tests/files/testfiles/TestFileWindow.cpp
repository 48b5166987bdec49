/*
 * Builds, for each test, the form and controls that code under test reaches through the global
 * Form1Controls, and takes them down again. SetUp resets the shared slot state, moves the process
 * into private folders, then creates the boxes and publishes them last; TearDown undoes this,
 * unpublishing first. Between the two, a test typically packs a member into an archive, chooses it
 * in the file list, and compares SlotBytes and BoxTexts from before and after. The list
 * namedBoxes, filled by Make, is what SetUp and BoxTexts walk over, so it must be cleared whenever
 * the form goes.
 */
#include "TestFileWindow.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/framework/CheckBox.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/Memo.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"
#include "state/TestControl.h"
#include "zip/ZipArchiver.h"

namespace testfiles {
namespace {

// The named boxes of the window in the order they were built.
std::vector<std::pair<std::string, TControl*>> namedBoxes;

// The form is both owner and parent, so the returned pointer is borrowed and must not outlive the
// form. Controls made with plain new instead stay out of namedBoxes.
template <class T>
T* Make(TForm* form, const char* name) {
    auto* control = new T(form);
    control->SetName(name);
    control->SetParent(form);
    namedBoxes.emplace_back(name, control);
    return control;
}

// Taking the array by reference keeps its extent, so sizeof counts the whole array. With two
// dimensions T is itself an array: a short[2][3] gives N = 2 and appends 12 bytes.
template <class T, std::size_t N>
void AppendBytes(std::vector<unsigned char>& out, const T (&values)[N]) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(values);
    out.insert(out.end(), bytes, bytes + sizeof values);
}

// Copies the bytes as stored, so a later comparison is bit by bit: 0.0 and -0.0 differ although ==
// calls them equal.
template <class T>
void AppendValue(std::vector<unsigned char>& out, const T& value) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// No owner is passed, so the unique_ptr alone deletes the component. Using a separate one leaves
// the state of the window's ZipArchiver1 untouched.
std::unique_ptr<TZipArchiver> QuietZip() {
    auto zip = std::make_unique<TZipArchiver>(nullptr);
    zip->SetUnattended(true);
    return zip;
}

}  // namespace

// The order matters: shared state first, then folders and environment, then the controls, one of
// which is pointed at the files folder.
void TestFileWindow::SetUp() {
    namedBoxes.clear();
    state::AllocateSharedBuffers();
    // These are globals that outlive a single test in the same process, so each test has to start
    // them from known values.
    loaded_file_format = 0;
    // Slot 0 as at the program's start: no runs unsaved, no test taken.
    main_runs_unsaved = brake_run_unsaved = false;
    slot_zero_test = SlotZeroTest::None;
    // The folders must exist before the chdir below and before the directory list is pointed at
    // Files().
    for (const std::string& folder : {Files(), Work(), Temp()}) ziptest::fs::create_directories(folder);
    char cwd[4096];
    // If getcwd fails, oldCwd_ stays empty and TearDown does not try to change back.
    if (getcwd(cwd, sizeof cwd)) oldCwd_ = cwd;
    ASSERT_EQ(chdir(Work().c_str()), 0);
    // The text is copied because the setenv below may invalidate the pointer getenv returned. The
    // flag tells an unset variable from one set to empty text.
    if (const char* tmp = std::getenv("TMPDIR")) {
        hadTmpDir_ = true;
        oldTmpDir_ = tmp;
    }
    setenv("TMPDIR", Temp().c_str(), 1);

    form = std::make_unique<TForm>(nullptr);
    TForm* f = form.get();
    c.remarklinebox1a = Make<TEdit>(f, "remarklinebox1a");
    c.remarklinebox1b = Make<TEdit>(f, "remarklinebox1b");
    c.remarklinebox1c = Make<TEdit>(f, "remarklinebox1c");
    c.makebox1 = Make<TComboBox>(f, "makebox1");
    c.modelbox1 = Make<TEdit>(f, "modelbox1");
    c.ownerbox1 = Make<TEdit>(f, "ownerbox1");
    c.cyl_box1 = Make<TEdit>(f, "cyl_box1");
    c.bore_box1 = Make<TEdit>(f, "bore_box1");
    c.stroke_box1 = Make<TEdit>(f, "stroke_box1");
    c.crbox1 = Make<TEdit>(f, "crbox1");
    c.cylheadbox1 = Make<TEdit>(f, "cylheadbox1");
    c.maxrpmbox1 = Make<TEdit>(f, "maxrpmbox1");
    c.intakebox1 = Make<TEdit>(f, "intakebox1");
    c.exhaustbox1 = Make<TEdit>(f, "exhaustbox1");
    c.ivdbox1 = Make<TEdit>(f, "ivdbox1");
    c.evdbox1 = Make<TEdit>(f, "evdbox1");
    c.ivliftbox1 = Make<TEdit>(f, "ivliftbox1");
    c.evliftbox1 = Make<TEdit>(f, "evliftbox1");
    c.icenterbox1 = Make<TEdit>(f, "icenterbox1");
    c.ecenterbox1 = Make<TEdit>(f, "ecenterbox1");
    c.ivobox1 = Make<TEdit>(f, "ivobox1");
    c.evobox1 = Make<TEdit>(f, "evobox1");
    c.ivcbox1 = Make<TEdit>(f, "ivcbox1");
    c.evcbox1 = Make<TEdit>(f, "evcbox1");
    c.additionalbox1 = Make<TEdit>(f, "additionalbox1");
    // Holds the addresses of the pointers in c, so that the loop can fill them in. Row 0 belongs
    // to slot 1, whose box names carry the number 2.
    TEdit** slotHeaders[3][6] = {
        {&c.remarklinebox2a, &c.remarklinebox2b, &c.remarklinebox2c, &c.makebox2, &c.modelbox2, &c.ownerbox2},
        {&c.remarklinebox3a, &c.remarklinebox3b, &c.remarklinebox3c, &c.makebox3, &c.modelbox3, &c.ownerbox3},
        {&c.remarklinebox4a, &c.remarklinebox4b, &c.remarklinebox4c, &c.makebox4, &c.modelbox4, &c.ownerbox4}};
    const char* headerNames[6] = {"remarklinebox%da", "remarklinebox%db", "remarklinebox%dc",
                                  "makebox%d",        "modelbox%d",       "ownerbox%d"};
    for (int slot = 1; slot < 4; ++slot)
        for (int field = 0; field < 6; ++field) {
            char name[40];
            // The number in a name is one more than the slot: slot 1 with field 0 gives
            // "remarklinebox2a", slot 3 with field 5 gives "ownerbox4".
            std::snprintf(name, sizeof name, headerNames[field], slot + 1);
            *slotHeaders[slot - 1][field] = Make<TEdit>(f, name);
        }
    c.baroedit = Make<TEdit>(f, "baroedit");
    c.tempedit = Make<TEdit>(f, "tempedit");
    c.fugtedit = Make<TEdit>(f, "fugtedit");
    TEdit** weatherBoxes[12] = {&c.barobox1, &c.barobox2, &c.barobox3, &c.barobox4, &c.tempbox1, &c.tempbox2,
                                &c.tempbox3, &c.tempbox4, &c.fugtbox1, &c.fugtbox2, &c.fugtbox3, &c.fugtbox4};
    const char* weatherNames[12] = {"barobox1", "barobox2", "barobox3", "barobox4", "tempbox1", "tempbox2",
                                    "tempbox3", "tempbox4", "fugtbox1", "fugtbox2", "fugtbox3", "fugtbox4"};
    for (int i = 0; i < 12; ++i) *weatherBoxes[i] = Make<TEdit>(f, weatherNames[i]);
    c.correctionedit = Make<TEdit>(f, "correctionedit");
    c.rpm100kmtedit = Make<TEdit>(f, "rpm100kmtedit");
    c.rpm100kmtedit2 = Make<TEdit>(f, "rpm100kmtedit2");
    c.rpm100kmtedit3 = Make<TEdit>(f, "rpm100kmtedit3");
    c.rpm100kmtedit4 = Make<TEdit>(f, "rpm100kmtedit4");
    c.readfilememo = Make<TMemo>(f, "readfilememo");
    c.readfiledate = Make<TEdit>(f, "readfiledate");
    c.readfiletime = Make<TEdit>(f, "readfiletime");

    // Not made with Make, so the group gets no starting text below; BoxTexts adds its index
    // separately.
    c.corrchoice = new TRadioGroup(f);
    c.corrchoice->SetParent(f);
    for (const char* standard : {"SAE STP", "SAE J1349", "DIN", "ECE", "ISO 1585"}) c.corrchoice->Items()->Add(standard);
    c.corrchoice->SetItemIndex(1);
    c.enablebrakebox = new TCheckBox(f);
    c.save_eddy_check = new TCheckBox(f);
    c.inchhgcheck = new TCheckBox(f);
    c.fahrenheitcheck = new TCheckBox(f);
    for (TCheckBox* box : {c.enablebrakebox, c.save_eddy_check, c.inchhgcheck, c.fahrenheitcheck}) box->SetParent(f);

    c.filelistbox = new TFileListBox(f);
    c.filelistbox->SetParent(f);
    c.filelistbox->SetMask("*.z** ");
    c.DirectoryListBox1 = new TDirectoryListBox(f);
    c.DirectoryListBox1->SetParent(f);
    // The lists are linked before the directory is set, so that the change of folder reaches the
    // file list as well.
    c.DirectoryListBox1->SetFileList(c.filelistbox);
    c.DirectoryListBox1->SetDirectory(Files().c_str());
    c.savedialog1 = new TSaveDialog(f);
    c.savedialog1->SetOptions(TOpenOptions{ofOverwritePrompt, ofEnableSizing});
    // As the main window makes it: a box of the component's own would fail the test.
    c.ZipArchiver1 = new TZipArchiver(f);
    // Gives each named box a text of its own, such as "baroedit?", so a box the program left alone
    // can be told from one it filled or emptied.
    for (const auto& [name, control] : namedBoxes) control->SetText((name + "?").c_str());
    // Published only once the pointers above are set. It points into the fixture, so it must be
    // cleared before the fixture dies.
    Form1Controls = &c;
}

// Unpublishes the controls before destroying them, and releases the shared buffers only after the
// form is gone.
void TestFileWindow::TearDown() {
    Form1Controls = nullptr;
    form.reset();
    namedBoxes.clear();
    state::ReleaseSharedBuffers();
    if (!oldCwd_.empty()) {
        EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
    }
    if (hadTmpDir_) setenv("TMPDIR", oldTmpDir_.c_str(), 1);
    else unsetenv("TMPDIR");
}

// Writes the text to a file, then adds it by bare name relative to the root folder. The source
// folder is removed before the assertion, because a failed ASSERT returns at once and would leave
// it behind.
void TestFileWindow::PackMember(const std::string& archive, const std::string& member) {
    // The member's folder is the test's own, not the temporary folder the test may
    // have given a name the program cannot use.
    const std::string source = scratch / "member";
    ziptest::WriteFile(source + "/" + files::kTestFileMemberName, member);
    auto zip = QuietZip();
    zip->SetRootDir(source.c_str());
    zip->SetFileName(archive.c_str());
    zip->FSpecArgs()->Add(files::kTestFileMemberName);
    zip->Add();
    ziptest::fs::remove_all(source);
    ASSERT_EQ(zip->SuccessCnt(), 1) << zip->Message().str();
}

// The read-back catches a path the list did not accept. A failed ASSERT leaves only this helper;
// the calling test runs on.
void TestFileWindow::Choose(const std::string& path) {
    c.filelistbox->Update();  // the file may be new
    c.filelistbox->SetFileName(path.c_str());
    ASSERT_EQ(c.filelistbox->FileName().str(), path);
}

// Returns empty text when the member is not found, which looks the same as an empty member. The
// explicit size keeps zero bytes inside the data.
std::string TestFileWindow::MemberOf(const std::string& archive) {
    auto zip = QuietZip();
    zip->SetFileName(archive.c_str());
    TZipStream* stream = zip->ExtractFileToStream(files::kTestFileMemberName);
    if (stream == nullptr) return std::string();
    return std::string(static_cast<const char*>(stream->Memory()), static_cast<std::size_t>(stream->Size()));
}

// Appends the fields in a fixed order and at full size, so two snapshots can be compared with ==
// and a differing offset always means the same field.
std::vector<unsigned char> TestFileWindow::SlotBytes(int s) const {
    std::vector<unsigned char> out;
    AppendBytes(out, slot_speed_counts[s]);
    AppendBytes(out, slot_rpm_counts[s]);
    for (auto* channel : slot_analog) AppendBytes(out, channel[s]);
    AppendBytes(out, slot_throttle_pct[s]);
    AppendBytes(out, slot_header_words[s]);
    AppendBytes(out, slot_header_values[s]);
    AppendBytes(out, brake_speed_raw[s]);
    AppendBytes(out, brake_torque_raw[s]);
    AppendBytes(out, brake_third_values[s]);
    AppendBytes(out, brake_sample_flags[s]);
    for (auto* channel : brake_analog) AppendBytes(out, channel[s]);
    AppendBytes(out, brake_header_words[s]);
    AppendBytes(out, brake_header_values[s]);
    AppendValue(out, slot_pressure[s]);
    AppendValue(out, slot_temperature[s]);
    AppendValue(out, slot_humidity[s]);
    AppendValue(out, corr_factor[s]);
    for (int f = 0; f < kSlotTextFields; ++f) {
        const char* text = state::SlotText(static_cast<SlotTextField>(f), s);
        // Copies the full field width, so bytes after the terminating zero count in the comparison
        // too.
        out.insert(out.end(), text, text + state::SlotTextWidth(static_cast<SlotTextField>(f)));
    }
    return out;
}

std::map<std::string, std::string> TestFileWindow::BoxTexts() const {
    std::map<std::string, std::string> texts;
    for (const auto& [name, control] : namedBoxes) texts[name] = control->Text().str();
    // The choice is stored as its index in text form, which is "1" straight after SetUp.
    texts["corrchoice"] = std::to_string(c.corrchoice->ItemIndex());
    return texts;
}

// Writes the same fields SlotBytes reads; a field added to one belongs in the other, or leftovers
// of an old test could go unnoticed.
void TestFileWindow::FillSlotWithOldTest(int s) {
    for (int k = 0; k < state::kSlotSamples; ++k) slot_speed_counts[s][k] = slot_rpm_counts[s][k] = 4444;
    for (auto* channel : slot_analog)
        for (auto& run : channel[s])
            for (auto& v : run) v = 0x0AAA;
    for (auto& run : slot_throttle_pct[s])
        for (auto& v : run) v = 55;
    for (int j = 0; j < state::kHeaderEntries; ++j) {
        slot_header_words[s][j] = brake_header_words[s][j] = 9;
        slot_header_values[s][j] = brake_header_values[s][j] = 9.5;
    }
    for (int k = 0; k < state::kBrakeSamples; ++k) {
        // 66.25 is exact in binary floating point, as are 9.5 and 1.25, so passing it along the
        // chained assignment does not round it.
        brake_speed_raw[s][k] = brake_torque_raw[s][k] = brake_third_values[s][k] = 66.25;
        brake_sample_flags[s][k] = 6;
        for (auto* channel : brake_analog) channel[s][k] = 0x0BBB;
    }
    slot_pressure[s] = 990.0;
    slot_temperature[s] = 30.0;
    slot_humidity[s] = 80.0;
    corr_factor[s] = 1.25;
    for (int f = 0; f < kSlotTextFields; ++f) state::SetSlotText(static_cast<SlotTextField>(f), s, "old test");
}

std::string TestFileWindow::LastBoxText() const {
    return fw::ShownBoxes().empty() ? std::string() : fw::ShownBoxes().back().Text.str();
}

// Queue this before running the code that opens the dialog, since the answer has to be waiting by
// then.
void AnswerSave(const std::string& path) { fw::QueueAnswer(fw::BoxAnswer::SaveFile(path.c_str())); }

void AnswerFileError() { fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error")); }

}  // namespace testfiles
