// Saving slot 0 as a test file: a main test and a brake test come back whole from a
// load, the member has exactly its layout's size, names, weather and texts go into
// the file as the operator gave them, and a save that fails keeps the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "GoldenTestFiles.h"
#include "TestFileWindow.h"
#include "bench/ScriptedPorts.h"
#include "files/TestFileBoxes.h"
#include "files/MainSettingsFile.h"
#include "files/TestFileHandlers.h"
#include "files/TestFileLoad.h"
#include "files/TestFileSave.h"
#include "files/TestFileSlot.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/Label.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/runtime/Strings.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/SlotTexts.h"
#include "state/TestControl.h"
#include "zip/ZipArchiver.h"

namespace testfiles {
namespace {

using namespace std::string_literals;
using files::TestFileLayout;
namespace pattern = golden::pattern;

// A roller test in slot 0 whose every element differs, elements 800..1599 too.
void PutRollerTestInSlotZero() {
    for (int k = 0; k < state::kSlotSamples; ++k) {
        slot_speed_counts[0][k] = pattern::SpeedCount(k);
        slot_rpm_counts[0][k] = pattern::RpmCount(k);
    }
    for (int c = 0; c < 10; ++c)
        for (int run = 0; run < 4; ++run)
            for (int i = 0; i < state::kRunSamples; ++i)
                slot_analog[c][0][run][i] = static_cast<std::uint16_t>(((c * 4 + run) << 11) | i);
    for (int j = 0; j < 10; ++j) {
        slot_header_words[0][j] = pattern::HeaderWord(j);
        slot_header_values[0][j] = pattern::HeaderValue(j);
    }
    corr_factor[0] = 1.042;
}

// A brake test of 8000 samples in slot 0.
void PutBrakeTestInSlotZero() {
    for (int k = 0; k < 8000; ++k) {
        brake_speed_raw[0][k] = pattern::BrakeSpeed(k);
        brake_torque_raw[0][k] = pattern::BrakeForce(k);
        brake_third_values[0][k] = pattern::BrakeSetPoint(k);
        brake_sample_flags[0][k] = pattern::BrakeFlag(k);
        for (int c = 0; c < 10; ++c) brake_analog[c][0][k] = pattern::BrakeAnalog(c, k);
    }
    for (int j = 0; j < 10; ++j) {
        brake_header_words[0][j] = static_cast<std::int16_t>(pattern::HeaderWord(j) + 1);
        brake_header_values[0][j] = pattern::HeaderValue(j) / 100.0;
    }
}

class TestFileSave : public TestFileWindow {
protected:
    void SetUp() override {
        TestFileWindow::SetUp();
        for (int f = 0; f < kSlotTextFields; ++f) {
            const auto field = static_cast<SlotTextField>(f);
            files::TestTextBox(c, field, 0)->SetText(("text " + std::to_string(f)).c_str());
        }
        c.baroedit->SetText("1008");
        c.tempedit->SetText("18.5");
        c.fugtedit->SetText("55");
    }
    // Saves slot 0 under the name the dialog gets.
    void Save(const std::string& chosen) {
        AnswerSave(chosen);
        save_testfile();
    }
    void LoadInto(const std::string& archive, int slot) {
        Choose(archive);
        load_testfile(slot);
    }
    std::string Listed(const std::string& archive) {
        std::string output;
        EXPECT_EQ(ziptest::PythonList(archive, &output), 0) << output;
        return output;
    }
};

TEST_F(TestFileSave, MainTestComesBackFromItsFile) {
    PutRollerTestInSlotZero();
    FillSlotWithOldTest(2);
    Save(FilePath("run1"));
    EXPECT_TRUE(fw::ShownBoxes().size() == 1) << LastBoxText();  // the dialog only

    const std::string archive = FilePath("run1.z8p");
    const std::string member = MemberOf(archive);
    EXPECT_EQ(member.size(), golden::kZ8pSize);
    EXPECT_EQ(Listed(archive), "vandorzip.diz 180064 " + ziptest::CrcHex(member) + "\n");

    LoadInto(archive, 2);
    EXPECT_EQ(loaded_file_format, 2);
    for (int k = 0; k < state::kSlotSamples; ++k) {
        ASSERT_EQ(slot_speed_counts[2][k], slot_speed_counts[0][k]);
        ASSERT_EQ(slot_rpm_counts[2][k], slot_rpm_counts[0][k]);
    }
    for (int c2 = 0; c2 < 10; ++c2)
        for (int run = 0; run < 4; ++run)
            for (int i = 0; i < state::kRunSamples; ++i)
                ASSERT_EQ(slot_analog[c2][2][run][i], i < 800 ? slot_analog[c2][0][run][i] : 0) << c2 << run << i;
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(slot_header_words[2][j], slot_header_words[0][j]);
        EXPECT_EQ(slot_header_values[2][j], slot_header_values[0][j]);
    }
    EXPECT_EQ(corr_factor[2], 1.042);
    EXPECT_EQ(slot_pressure[2], 1008.0);  // the weather boxes, not the slot's weather
    EXPECT_EQ(slot_temperature[2], 18.5);
    EXPECT_EQ(slot_humidity[2], 55.0);
    for (int f = 0; f < kSlotTextFields; ++f) {
        const auto field = static_cast<SlotTextField>(f);
        EXPECT_EQ(state::GetSlotText(field, 2), ("text " + std::to_string(f)).c_str());
        EXPECT_EQ(state::GetSlotText(field, 0), state::GetSlotText(field, 2));
    }
    EXPECT_EQ(c.remarklinebox3a->Text(), "text 0");
    EXPECT_EQ(c.barobox3->Text(), "1008");
}

// A brake test of 8000 samples keeps flags and analog values of all of them, its
// speed, force and set-point values of samples 0..4999 only.
TEST_F(TestFileSave, BrakeTestComesBackFromItsFile) {
    PutBrakeTestInSlotZero();
    FillSlotWithOldTest(3);
    c.save_eddy_check->SetChecked(true);
    Save(FilePath("eddy"));
    const std::string archive = FilePath("eddy.z8e");
    EXPECT_EQ(MemberOf(archive).size(), golden::kZ8eSize);

    LoadInto(archive, 3);
    EXPECT_EQ(loaded_file_format, 3);
    for (int k = 0; k < state::kBrakeSamples; ++k) {
        const bool stored = k < 5000;
        ASSERT_EQ(brake_speed_raw[3][k], stored ? brake_speed_raw[0][k] : 0.0) << k;
        ASSERT_EQ(brake_torque_raw[3][k], stored ? brake_torque_raw[0][k] : 0.0) << k;
        ASSERT_EQ(brake_third_values[3][k], stored ? brake_third_values[0][k] : 0.0) << k;
        ASSERT_EQ(brake_sample_flags[3][k], brake_sample_flags[0][k]) << k;
        for (int c2 = 0; c2 < 10; ++c2) ASSERT_EQ(brake_analog[c2][3][k], brake_analog[c2][0][k]) << c2 << " " << k;
    }
    EXPECT_NE(brake_speed_raw[0][7999], 0.0);
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(brake_header_words[3][j], brake_header_words[0][j]);
        EXPECT_EQ(brake_header_values[3][j], brake_header_values[0][j]);
    }
    EXPECT_EQ(corr_factor[3], 1.0);
    EXPECT_EQ(slot_speed_counts[3][0], 0u);
    EXPECT_EQ(state::GetSlotText(stAdditional, 3), "text 24");
}

// Each weather box gives its leading number; the unit boxes convert to mbar and
// degrees Celsius; the file keeps the converted values.
TEST_F(TestFileSave, WeatherGoesIntoTheFileInMbarAndCelsius) {
    struct Case {
        bool inchHg, fahrenheit, brake;
        const char *pressure, *temperature, *humidity;
        double mbar, celsius, percent;
    };
    const Case cases[] = {
        {false, false, false, "1013", "21", "40", 1013.0, 21.0, 40.0},
        {true, false, false, "29,44", "", "12,5", 1000.0, 0.0, 12.5},  // an empty box: no weather taken
        {false, true, true, "", "77", " 50.5", 0.0, 25.0, 50.5},
        {true, true, true, "30.0", "-4", "", 30.0 * 1000.0 / 29.44, -20.0, 0.0},
    };
    PutBrakeTestInSlotZero();
    int n = 0;
    for (const Case& w : cases) {
        SCOPED_TRACE(n);
        c.inchhgcheck->SetChecked(w.inchHg);
        c.fahrenheitcheck->SetChecked(w.fahrenheit);
        c.save_eddy_check->SetChecked(w.brake);
        c.baroedit->SetText(w.pressure);
        c.tempedit->SetText(w.temperature);
        c.fugtedit->SetText(w.humidity);
        const std::string name = "weather" + std::to_string(n++);
        Save(FilePath(name));
        const std::string member = MemberOf(FilePath(name + (w.brake ? ".z8e" : ".z8p")));
        const std::size_t at = w.brake ? golden::kZ8eWeather : golden::kZ8pWeather;
        ASSERT_EQ(member.size(), w.brake ? golden::kZ8eSize : golden::kZ8pSize);
        EXPECT_NEAR(golden::ReadF64(member, at), w.mbar, 1e-9);
        EXPECT_NEAR(golden::ReadF64(member, at + 8), w.celsius, 1e-9);
        EXPECT_NEAR(golden::ReadF64(member, at + 16), w.percent, 1e-9);
    }
}

// A weather box that holds text other than a number refuses the save before the
// dialog, naming the box: no file gets a part of what was typed.
TEST_F(TestFileSave, AWeatherBoxThatHoldsNoNumberRefusesTheSave) {
    struct Case {
        TEdit* TForm1Controls::*box;
        const char* typed;
        const char* said;
    } const cases[] = {
        {&TForm1Controls::baroedit, "30.0 inch", "Cannot save file: Pressure holds \"30.0 inch\", which is no number"},
        {&TForm1Controls::tempedit, "x", "Cannot save file: Temperature holds \"x\", which is no number"},
        {&TForm1Controls::fugtedit, "12,5,0", "Cannot save file: Humidity holds \"12,5,0\", which is no number"},
    };
    for (const Case& w : cases) {
        SCOPED_TRACE(w.typed);
        const AnsiString before = (c.*w.box)->Text();
        (c.*w.box)->SetText(w.typed);
        AnswerFileError();
        save_testfile();
        EXPECT_EQ(fw::PendingAnswers(), 0) << "the refusal, and no save dialog";
        EXPECT_EQ(LastBoxText(), w.said);
        (c.*w.box)->SetText(before);
    }
    EXPECT_TRUE(!std::filesystem::exists(Files()) || std::filesystem::is_empty(Files())) << "nothing saved";
}

// The texts go into the file as far as their counts.
TEST_F(TestFileSave, TextsAreStoredUpToTheirCounts) {
    const std::string remark(70, 'r'), make(25, 'm'), intake(30, 'i'), valve(20, 'v'), additional(60, 'a');
    c.remarklinebox1a->SetText(remark.c_str());
    c.makebox1->SetText(make.c_str());
    c.intakebox1->SetText(intake.c_str());
    c.ivdbox1->SetText(valve.c_str());
    c.additionalbox1->SetText(additional.c_str());
    c.remarklinebox1b->SetText("Tuned \xE6\xF8\xE5");
    Save(FilePath("texts"));
    const std::string member = MemberOf(FilePath("texts.z8p"));
    ASSERT_EQ(member.size(), golden::kZ8pSize);
    EXPECT_EQ(member.substr(0, 68), remark.substr(0, 66) + std::string(2, '\0'));
    EXPECT_EQ(member.substr(68, 10), "Tuned \xE6\xF8\xE5\0"s);
    EXPECT_EQ(member.substr(204, 22), make.substr(0, 20) + std::string(2, '\0'));
    EXPECT_EQ(member.substr(golden::kZ8pEngine + 140, 30), intake);
    EXPECT_EQ(member.substr(golden::kZ8pEngine + 170, 6), "text 1"s);  // the exhaust text follows at once
    EXPECT_EQ(member.substr(golden::kZ8pEngine + 200, 20), valve);
    EXPECT_EQ(member.substr(golden::kZ8pEngine + 400, 60), additional);
    // Slot 0 holds what went into the file.
    EXPECT_EQ(state::GetSlotText(stRemark1, 0), remark.substr(0, 66).c_str());
    EXPECT_EQ(state::GetSlotText(stIntake, 0), intake.c_str());
    EXPECT_EQ(state::GetSlotText(stInletValve, 0), valve.c_str());
}

// Every text of a file, each filling its field, comes whole into the slot and slot 0's
// boxes, and goes back into the file whole (the header texts as far as the save
// takes them), without touching the field next to it.
TEST_F(TestFileSave, FullWidthTextsComeWholeThroughSlotAndBoxes) {
    struct Layout {
        const char* file;
        std::string (*build)();
        std::size_t engine;
        bool eddy;
    };
    const Layout layouts[] = {{"full.z8p", golden::BuildZ8pMember, golden::kZ8pEngine, false},
                              {"full.z8e", golden::BuildZ8eMember, golden::kZ8eEngine, true}};
    // How many characters the save takes from each header box.
    const std::size_t headerSaved[6] = {66, 66, 66, 20, 20, 22};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.file);
        struct Field {
            std::size_t offset, width, saved;
            std::string text;  // fills the field; its last character differs from the others
        };
        std::vector<Field> fields;
        for (int f = 0; f < kSlotTextFields; ++f) {
            const bool header = f < stCylinders;
            const golden::TextField& t = header ? golden::kHeaderTexts[f] : golden::kEngineTexts[f - stCylinders];
            const std::size_t at = header ? t.offset : layout.engine + t.offset;
            fields.push_back({at, t.width, header ? headerSaved[f] : t.width,
                              std::string(t.width - 1, static_cast<char>('A' + f)) + static_cast<char>('a' + f)});
        }
        std::string member = layout.build();
        for (const Field& field : fields) member.replace(field.offset, field.width, field.text);
        PackMember(FilePath(layout.file), member);

        LoadInto(FilePath(layout.file), 3);
        LoadInto(FilePath(layout.file), 0);
        for (int f = 0; f < kSlotTextFields; ++f) {
            const auto field = static_cast<SlotTextField>(f);
            EXPECT_EQ(state::GetSlotText(field, 0), fields[f].text.c_str()) << "slot 0, field " << f;
            EXPECT_EQ(state::GetSlotText(field, 3), fields[f].text.c_str()) << "slot 3, field " << f;
            EXPECT_EQ(files::TestTextBox(c, field, 0)->Text(), fields[f].text.c_str()) << "box of field " << f;
        }

        c.save_eddy_check->SetChecked(layout.eddy);
        Save(FilePath("again"));
        const std::string saved = MemberOf(FilePath(std::string("again") + (layout.eddy ? ".z8e" : ".z8p")));
        ASSERT_EQ(saved.size(), member.size());
        for (int f = 0; f < kSlotTextFields; ++f) {
            const Field& field = fields[f];
            const std::string expected = field.text.substr(0, field.saved) + std::string(field.width - field.saved, '\0');
            EXPECT_EQ(saved.substr(field.offset, field.width), expected) << "file field " << f;
        }
    }
}

TEST_F(TestFileSave, ArchiveNameIsCutAtTheExtensionAndTheDialogRemembersTheFolder) {
    Save(FilePath("a.z8p.old"));
    EXPECT_TRUE(ziptest::Exists(FilePath("a.z8p")));
    EXPECT_FALSE(ziptest::Exists(FilePath("a.z8p.old")));
    EXPECT_EQ(c.savedialog1->InitialDir().str(), Files() + "/");
    ziptest::fs::create_directories(FilePath("x.z8p_dir"));
    Save(FilePath("x.z8p_dir/run"));
    EXPECT_TRUE(ziptest::Exists(FilePath("x.z8p_dir/run.z8p")));
    c.save_eddy_check->SetChecked(true);
    PutBrakeTestInSlotZero();
    Save(FilePath("b.z8e"));
    EXPECT_TRUE(ziptest::Exists(FilePath("b.z8e")));
    EXPECT_FALSE(ziptest::Exists(FilePath("b.z8e.z8e")));
}

// A brake test that recorded nothing (in real time) leaves the slot's brake run empty:
// the save says so, asks for no name and writes no file; the main test is saved as
// before.
TEST_F(TestFileSave, AnEmptyBrakeRunIsNotWrittenAndTheSaveSaysSo) {
    PutRollerTestInSlotZero();
    c.save_eddy_check->SetChecked(true);
    fw::ClearShownBoxes();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Save test file"));
    save_testfile();
    EXPECT_EQ(fw::PendingAnswers(), 0);
    ASSERT_EQ(fw::ShownBoxes().size(), 1u) << "one box, no dialog";
    EXPECT_NE(std::string(fw::ShownBoxes()[0].Text.c_str()).find("nothing was recorded"), std::string::npos);
    EXPECT_TRUE(!ziptest::fs::exists(Files()) || ziptest::fs::is_empty(Files()));
    c.save_eddy_check->SetChecked(false);
    Save(FilePath("main"));
    EXPECT_TRUE(ziptest::Exists(FilePath("main.z8p")));
}

// The default test folder lies in the working folder and is made at the first save:
// the dialog opens in it and the file list shows it. A folder whose parent is missing
// is not made (the dialog stays where it was).
TEST_F(TestFileSave, TheFirstSaveMakesTheDefaultTestFolder) {
    struct Case {
        const char* folder;
        std::string made;  // where the dialog opens, empty when nothing is made
    } cases[] = {
        {files::kDefaultTestFolder, Work() + "/tests"},
        {"./missing/tests/", ""},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.folder);
        std::snprintf(company_name, sizeof company_name, "%s", t.folder);
        c.savedialog1->SetInitialDir(Files().c_str());
        std::string openedIn;
        const std::string name = FilePath("run" + std::to_string(&t - cases + 1));  // a new file each time
        fw::BoxAnswer answer = fw::BoxAnswer::SaveFile(name.c_str());
        answer.Action = [&](TComponent*) {
            openedIn = ziptest::fs::absolute(c.savedialog1->InitialDir().c_str()).lexically_normal().string();
        };
        fw::QueueAnswer(answer);
        save_testfile();
        if (t.made.empty()) {
            EXPECT_EQ(openedIn, Files());
            EXPECT_FALSE(ziptest::fs::exists(Work() + "/missing"));
            continue;
        }
        EXPECT_TRUE(ziptest::fs::is_directory(t.made));
        EXPECT_EQ(openedIn, t.made + "/");
        EXPECT_EQ(ziptest::fs::path(c.filelistbox->Directory().c_str()), t.made);
    }
}

// Cancelling writes nothing, and the lists show what the folder holds now.
TEST_F(TestFileSave, CancelWritesNothingButRefreshesTheLists) {
    c.filelistbox->Update();
    ziptest::WriteFile(FilePath("new.z8p"), "x");
    fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::SaveDialog));
    save_testfile();
    EXPECT_EQ(c.filelistbox->Items()->IndexOf("new.z8p"), 0);
    EXPECT_EQ(ziptest::fs::directory_iterator(Files())->path().filename(), "new.z8p");
    EXPECT_TRUE(ziptest::fs::is_empty(Temp()));
}

// A save into an archive that holds other files replaces the record and keeps them.
// The name typed without its extension is another file than the dialog asked about:
// the save asks before it replaces the test that file holds, and No keeps it.
TEST_F(TestFileSave, ExistingArchiveKeepsItsOtherMembers) {
    ziptest::ArchiveBuilder b;
    b.Add("vandorzip.diz", "an old record");
    b.Add("notes.txt", "kept");
    ziptest::WriteFile(FilePath("shared.z8p"), b.Build());
    const std::string before = ziptest::ReadFile(FilePath("shared.z8p"));
    AnswerSave(FilePath("shared"));
    fw::QueueAnswer(fw::BoxAnswer::Button(IDNO, "Save test file"));
    save_testfile();
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString(FilePath("shared.z8p").c_str()) +
                                                " already exists.\nReplace the test it holds?");
    EXPECT_EQ(ziptest::ReadFile(FilePath("shared.z8p")), before);
    AnswerSave(FilePath("shared"));
    fw::QueueAnswer(fw::BoxAnswer::Button(IDYES, "Save test file"));
    save_testfile();
    const std::string listed = Listed(FilePath("shared.z8p"));
    EXPECT_NE(listed.find("vandorzip.diz 180064 "), std::string::npos) << listed;
    EXPECT_NE(listed.find("notes.txt 4 "), std::string::npos) << listed;
}

// "Eddy Test File" follows the test slot 0 took last; ticked for the other kind, the
// save names the test it writes and asks first. No writes nothing (no dialog either),
// Yes writes the ticked kind, and only that test's runs count as saved. The Remarks
// page's line under its save button names the kind the box chooses.
TEST_F(TestFileSave, TickedForTheOtherKindTheSaveNamesWhatItWritesAndAsks) {
    c.save_kind_label = new TLabel(form.get());
    files::BindTestFileHandlers(c);
    PutRollerTestInSlotZero();
    PutBrakeTestInSlotZero();
    struct Case {
        SlotZeroTest last;
        bool ticked;
        bool lastUnsaved;  // the runs of the test slot 0 took last
        int answer;        // IDYES or IDNO; 0 where nothing is asked
        const char* question;
    };
    const Case cases[] = {
        {SlotZeroTest::Main, true, true, IDNO,
         "Session 1 took a main test last, but \"Eddy Test File\" is ticked: this save writes its brake test "
         "(.z8e).\nThe main test's runs stay unsaved.\nWrite the brake test?"},
        {SlotZeroTest::Main, true, false, IDYES,
         "Session 1 took a main test last, but \"Eddy Test File\" is ticked: this save writes its brake test "
         "(.z8e).\nWrite the brake test?"},
        {SlotZeroTest::Brake, false, true, IDYES,
         "Session 1 took a brake test last, but \"Eddy Test File\" is not ticked: this save writes its main test "
         "(.z8p).\nThe brake test's run stays unsaved.\nWrite the main test?"},
        {SlotZeroTest::Brake, true, true, 0, ""},
        {SlotZeroTest::Main, false, true, 0, ""},
        {SlotZeroTest::None, true, false, 0, ""},
    };
    int n = 0;
    for (const Case& t : cases) {
        SCOPED_TRACE(n);
        slot_zero_test = t.last;
        main_runs_unsaved = t.last == SlotZeroTest::Main && t.lastUnsaved;
        brake_run_unsaved = t.last == SlotZeroTest::Brake && t.lastUnsaved;
        const bool mainBefore = main_runs_unsaved, brakeBefore = brake_run_unsaved;
        c.save_eddy_check->SetChecked(t.ticked);
        EXPECT_EQ(c.save_kind_label->Caption(), t.ticked ? "Saves the brake test (.z8e)" : "Saves the main test (.z8p)");
        fw::ClearShownBoxes();
        if (t.answer != 0) fw::QueueAnswer(fw::BoxAnswer::Button(t.answer, "Save test file"));
        const std::string name = "kind" + std::to_string(n++);
        if (t.answer != IDNO) AnswerSave(FilePath(name));

        save_testfile();

        EXPECT_EQ(fw::PendingAnswers(), 0);
        if (t.answer != 0) {
            ASSERT_FALSE(fw::ShownBoxes().empty());
            EXPECT_EQ(fw::ShownBoxes()[0].Text, t.question);
        }
        const std::string written = FilePath(name + (t.ticked ? ".z8e" : ".z8p"));
        if (t.answer == IDNO) {
            EXPECT_EQ(fw::ShownBoxes().size(), 1u) << "no dialog";
            EXPECT_TRUE(ziptest::fs::is_empty(Files()) || !ziptest::Exists(written));
            EXPECT_EQ(main_runs_unsaved, mainBefore);
            EXPECT_EQ(brake_run_unsaved, brakeBefore);
            continue;
        }
        ASSERT_TRUE(ziptest::Exists(written));
        EXPECT_EQ(MemberOf(written).size(), t.ticked ? golden::kZ8eSize : golden::kZ8pSize);
        EXPECT_EQ(main_runs_unsaved, mainBefore && t.ticked);
        EXPECT_EQ(brake_run_unsaved, brakeBefore && !t.ticked);
    }
}

// The brake is released before the dialog when the eddy brake is enabled.
TEST_F(TestFileSave, EnabledBrakeIsReleased) {
    auto ports = std::make_shared<benchtest::ScriptedPorts>();
    ports::Connect(ports);
    use_driver_toolkit = 0;
    io_card_index = 0;
    state::SetAbsolutePorts(0);
    vxd_handle = CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(vxd_handle, INVALID_HANDLE_VALUE);
    for (bool enabled : {false, true}) {
        ports->log.clear();
        c.enablebrakebox->SetChecked(enabled);
        fw::QueueAnswer(fw::BoxAnswer::Cancel(fw::BoxKind::SaveDialog));
        save_testfile();
        const std::vector<benchtest::PortAccess> expected = {{true, 0x286, 0}, {true, 0x285, 0}};
        EXPECT_EQ(ports->Writes(), enabled ? expected : std::vector<benchtest::PortAccess>{}) << enabled;
    }
    CloseHandle(vxd_handle);
    vxd_handle = INVALID_HANDLE_VALUE;
    ports::Disconnect();
}

// When the archive cannot be written the test stays in memory, the operator is told
// in one box, and the record is kept on disk; a file that was there stays as it was.
// The zip component's own reports go into that box (none of its own), and its handler
// still hears them.
TEST_F(TestFileSave, FailedPackKeepsTheTestAndTheOldFile) {
    int reported = 0;
    c.ZipArchiver1->OnMessage = [&reported](TObject*, int, AnsiString) { ++reported; };
    PutRollerTestInSlotZero();
    copy_header_texts();
    const std::vector<unsigned char> slot = SlotBytes(0);
    ziptest::WriteFile(FilePath("notes.z8p"), "the operator's notes, not an archive");
    struct Case {
        const char* chosen;
        const char* archive;
    };
    for (const Case& k : {Case{"missing/run", "missing/run.z8p"}, Case{"notes", "notes.z8p"}}) {
        SCOPED_TRACE(k.chosen);
        fw::ClearShownBoxes();
        AnswerSave(FilePath(k.chosen));
        const bool exists = ziptest::Exists(FilePath(k.archive));
        if (exists) fw::QueueAnswer(fw::BoxAnswer::Button(IDYES, "Save test file"));  // replace it
        AnswerFileError();
        save_testfile();
        ASSERT_EQ(fw::ShownBoxes().size(), exists ? 3u : 2u);
        const std::string text = LastBoxText();
        const std::string start = "Cannot save file " + FilePath(k.archive) + ": ";
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
        EXPECT_EQ(text.find('\\'), std::string::npos) << "every path as the system spells it: " << text;
        const std::string keptIn = "The test is still in memory; a copy of its record is kept in ";
        const std::size_t at = text.find(keptIn);
        ASSERT_NE(at, std::string::npos) << text;
        const std::string kept = text.substr(at + keptIn.size());
        EXPECT_EQ(kept.rfind(Temp() + "/", 0), 0u) << kept;
        EXPECT_EQ(ziptest::ReadFile(kept).size(), golden::kZ8pSize);
        EXPECT_TRUE(SlotBytes(0) == slot);
        ziptest::fs::remove_all(ziptest::fs::path(kept).parent_path());
        EXPECT_FALSE(c.ZipArchiver1->Unattended()) << "the component shows its boxes to others again";
    }
    EXPECT_GT(reported, 0);
    EXPECT_FALSE(ziptest::Exists(FilePath("missing")));
    EXPECT_EQ(ziptest::ReadFile(FilePath("notes.z8p")), "the operator's notes, not an archive");
}

// The scratch record cannot be written (the file size limit stops it): the save
// ends with "Cannot save file", packs nothing and leaves nothing behind.
TEST_F(TestFileSave, UnwritableScratchRecordEndsTheSave) {
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    AnswerSave(FilePath("full"));
    AnswerFileError();
    save_testfile();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
    EXPECT_EQ(LastBoxText().rfind("Cannot save file: ", 0), 0u) << LastBoxText();
    EXPECT_FALSE(ziptest::Exists(FilePath("full.z8p")));
    EXPECT_TRUE(ziptest::fs::is_empty(Temp()));
}

// The scratch record lives in a private folder: the operator's file of that name in
// the working folder stays, and nothing is left in the temporary folder.
TEST_F(TestFileSave, OperatorsOwnScratchNamedFileIsLeftAlone) {
    ziptest::WriteFile(Work() + "/vandorzip.diz", "the operator's own file");
    Save(FilePath("run"));
    EXPECT_EQ(ziptest::ReadFile(Work() + "/vandorzip.diz"), "the operator's own file");
    EXPECT_EQ(MemberOf(FilePath("run.z8p")).size(), golden::kZ8pSize);
    EXPECT_TRUE(ziptest::fs::is_empty(Temp()));
}

}  // namespace
}  // namespace testfiles
