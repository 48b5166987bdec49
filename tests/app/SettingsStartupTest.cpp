// The settings files at start-up with the real windows: files built byte by byte
// from their layouts load into the globals and the controls and save back
// unchanged; missing files give their messages and the built-in defaults; the
// settings files shipped for a new installation are what the program's own writers
// make of its defaults, and a start with them shows no box. The pages the program
// builds after its first paint end up as those of a window built at once.
#include "DisplaySettingsFixture.h"
#include "StartupFixture.h"

#include <QTabBar>

#include <map>
#include <sstream>

#include "app/DefaultSettings.h"
#include "files/AnalogSettingsControls.h"
#include "files/AnalogSettingsRecord.h"
#include "files/LayoutBuilder.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/Label.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Strings.h"
#include "state/LambdaTable.h"
#include "state/Settings.h"
#include "widgets/SpinEdit.h"

using namespace apptest;
using filestest::LayoutBuilder;

namespace {

// A main settings file with a value of its own in every field that the windows
// show and store back.
LayoutBuilder MainSettings() {
    LayoutBuilder f(202);
    f.I32(0, 20).I32(4, 280).I32(8, 10).I32(12, 190).I32(16, 1000).I32(20, 12000);
    f.I32(24, 62);  // series 1, heavy roller, disc brake
    f.Text(28, "Speedy Dyno Works").Text(48, "+45 1234 5678").Text(64, "/srv/dyno/tests");
    f.I32(104, 1).F64(108, 251.5).F64(116, 252.25).F64(124, 253.75);
    f.I32(132, 0).I32(136, 1);
    f.I16(140, 1).I16(142, 1).I16(144, 3).I16(146, 1).I16(148, 2).I16(150, 1).I16(152, 1).I16(154, 1).I16(156, 1);
    f.I16(158, 1).I32(160, 6800);
    f.I16(164, 5500).I16(166, 1).I16(168, 1).I32(170, 40000).I16(174, 4).I32(176, 13500);
    f.I16(180, 1).I16(182, 17).I16(184, 23).F64(186, 0.72).F64(194, 13.9);
    return f;
}

// Value N (at N x 0.05 V) is 11 + N / 8, the file holding 5.00 V first.
LayoutBuilder LambdaTable() {
    LayoutBuilder f(808);
    for (int k = 0; k < 101; ++k) f.F64(8 * k, 11.0 + (100 - k) / 8.0);
    return f;
}

TEST_F(StartupTest, SettingsFilesLoadIntoGlobalsAndControlsAndSaveBackTheSameBytes) {
    ConnectBench();
    Write("vandor_ruva8.ini", MainSettings().Bytes());
    Write("vandor_display.ini", DisplaySettingsFixture().Bytes());
    Write("vandor_lookup.ini", LambdaTable().Bytes());
    Write("vandor_zovi.ana", app::DefaultAnalogSettingsFile());
    Start();
    EXPECT_TRUE(fw::ShownBoxes().empty());

    // Globals.
    EXPECT_EQ(graph_speed_max, 280);
    EXPECT_EQ(graph_hp_min, 10);
    EXPECT_EQ(zovi_type_code, 62);
    EXPECT_EQ(io_card_index, 2);
    EXPECT_EQ(zovi_io_index, 1);
    EXPECT_EQ(port_index[piStatus], 0x1F0);
    EXPECT_EQ(delay_17us, 6800);
    EXPECT_EQ(delay_100us, 40000);
    EXPECT_EQ(weather_offsets[woTemperature], 253.75);
    EXPECT_EQ(speed_in_mph, 1);
    EXPECT_EQ(display_settings[0], 1);
    EXPECT_EQ(display_settings[75], 550);
    EXPECT_EQ(std::string(display_channel_names[7], 10), "Exhaust T2");
    EXPECT_EQ(lambda_file_values[100], 23.5);
    EXPECT_EQ(lambda_afr[1], (11.0 + 11.125) / 2);

    // Controls of the main window and of the other windows.
    TForm1& w = *Form1;
    EXPECT_EQ(w.inistartkmhedit->Text(), AnsiString("20"));
    EXPECT_EQ(w.endrpmedit->Text(), AnsiString("12000"));
    EXPECT_EQ(w.zovi_series_group->ItemIndex(), 1);
    EXPECT_EQ(w.roller_type->ItemIndex(), 1);
    EXPECT_TRUE(w.brakeroller->Checked());
    EXPECT_EQ(w.firmanavnedit->Text(), AnsiString("Speedy Dyno Works"));
    EXPECT_EQ(w.companylabel->Caption(), AnsiString("Speedy Dyno Works"));
    EXPECT_EQ(w.tlflabel->Caption(), AnsiString("+45 1234 5678"));
    EXPECT_EQ(w.initialdiredit->Text(), AnsiString("/srv/dyno/tests"));
    EXPECT_TRUE(w.weathercheckbox->Checked());
    EXPECT_TRUE(w.channel7button->Enabled());
    EXPECT_EQ(w.weathertempedit->Text(), AnsiString("253.75"));
    EXPECT_FALSE(w.printownerbox->Checked());
    EXPECT_TRUE(w.kwflagbox->Checked());
    EXPECT_EQ(w.corrchoice->ItemIndex(), 3);
    EXPECT_TRUE(w.fahrenheitcheck->Checked());
    EXPECT_EQ(w.tempedit->Text(), AnsiString("77"));
    EXPECT_EQ(w.baroedit->Text(), AnsiString("29.15"));
    EXPECT_EQ(w.preset_edit->Text(), AnsiString("5500"));
    EXPECT_EQ(w.rpmlimit_edit->Text(), AnsiString("13500"));
    EXPECT_EQ(w.speedo_x->Text(), AnsiString("17"));
    EXPECT_EQ(w.speedo_y->Text(), AnsiString("23"));
    EXPECT_EQ(w.hp_reg_edit->Text(), AnsiString("0.72"));
    EXPECT_TRUE(state::Window(Form9)->weathertypebox->Checked());
    EXPECT_EQ(state::Window(Form9)->io_group->ItemIndex(), 2);
    EXPECT_EQ(state::Window(Form9)->zovi_io_group->ItemIndex(), 1);
    EXPECT_EQ(state::Window(Form14)->af_[100]->Text(), AnsiString("23.5"));

    // Saved again, the files are the bytes they were.
    std::filesystem::remove(folder_ / "vandor_ruva8.ini");
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Vandor zovi"));
    w.saveinifile->Click();
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString("Ini file saved"));
    EXPECT_EQ(Read("vandor_ruva8.ini"), MainSettings().Bytes());
    std::filesystem::remove(folder_ / "vandor_lookup.ini");
    state::Window(Form14)->save_lmb_lookup->Click();
    EXPECT_EQ(Read("vandor_lookup.ini"), LambdaTable().Bytes());
}

TEST_F(StartupTest, ChoicesMadeInTheWindowsAreStored) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    TForm1& w = *Form1;
    w.bothroller->SetChecked(true);
    w.roller_type->SetItemIndex(3);
    w.zovi_series_group->SetItemIndex(1);
    w.firmanavnedit->SetText("A company name of twenty-five");
    w.speedo_x->SetText("1,2e3");
    state::Window(Form9)->io_group->SetItemIndex(3);
    state::Window(Form9)->useoptdelay_check->SetChecked(true);
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Vandor zovi"));
    w.saveinifile->Click();
    const std::vector<std::uint8_t> file = Read("vandor_ruva8.ini");
    ASSERT_EQ(file.size(), 202u);
    EXPECT_EQ(file[24], 83);                                         // 3 + 10 x 3 + 50
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[28])), "A company name of t");  // 19 and a zero
    EXPECT_EQ(file[148], 3);
    EXPECT_EQ(file[158], 1);
    EXPECT_EQ(file[182] | file[183] << 8, 1200);
    EXPECT_EQ(file[180], 1);
    EXPECT_STREQ(settings_text20, "A company name of t");
}

// A box that holds no number (or no whole number, or one the file cannot keep) stops
// the save before the file is touched, naming the box.
TEST_F(StartupTest, SaveWithABadConstantKeepsTheOldFile) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    const std::vector<std::uint8_t> before = Read("vandor_ruva8.ini");
    Form1->firmanavnedit->SetText("Changed");
    struct Case {
        TEdit* TForm1Controls::*box;
        const char* typed;
        const char* said;
    } const cases[] = {
        {&TForm1Controls::moment_edit, "heavy", "W.cell const. holds \"heavy\", which is no number"},
        {&TForm1Controls::hp_reg_edit, "0,6,8", "Hp const. holds \"0,6,8\", which is no number"},
        {&TForm1Controls::inistartkmhedit, "12,5", "Start speed holds \"12,5\", which is no whole number"},
        {&TForm1Controls::speedo_x, "40000",
         "Testscr. Pos. X holds \"40000\", a number outside the range of -32768 to 32767"},
        {&TForm1Controls::weatherbaroedit, "", "Pressure const. holds \"\", which is no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TEdit* box = Form1->*c.box;
        const AnsiString kept = box->Text();
        box->SetText(c.typed);
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
        Form1->saveinifile->Click();
        EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString("Cannot save ini file: ") + c.said);
        EXPECT_EQ(Read("vandor_ruva8.ini"), before);
        EXPECT_STREQ(settings_text20, "Your company");
        box->SetText(kept);
    }
}

TEST_F(StartupTest, MissingSettingsFilesGiveTheirMessagesAndTheDefaults) {
    ConnectBench();
    AnswerMissingSettingsFiles();
    Start();
    ASSERT_EQ(fw::ShownBoxes().size(), 4u);
    // Each box keeps its first words and names the file, the reason and where a
    // working folder's settings files come from.
    const struct {
        const char* first;
        const char* file;
        const char* instead;
    } boxes[] = {
        {"Cannot read ini file", "vandor_ruva8.ini", "\nThe program starts with its built-in settings."},
        {"Cannot read vandor_display.ini file", "vandor_display.ini", ""},
        {"Cannot read lookup.ini file", "vandor_lookup.ini", ""},
        {"Cannot read .ana file", "vandor_zovi.ana", "\nThe analog channels keep the settings the program is shipped with."},
    };
    for (std::size_t k = 0; k < std::size(boxes); ++k)
        EXPECT_EQ(fw::ShownBoxes()[k].Text,
                  AnsiString(boxes[k].first) + "\nCannot open file \"" + AnsiString(folder_.string().c_str()) + "/" +
                      boxes[k].file + "\". No such file or directory.\n" +
                      "The program is shipped with a set of settings files (share/defaults), which scripts/run.sh "
                      "copies into a new working folder." + boxes[k].instead);
    EXPECT_EQ(Form1->companylabel->Caption(), AnsiString("Your company"));
    EXPECT_EQ(Form1->initialdiredit->Text(), AnsiString("./tests/"));
    EXPECT_EQ(Form1->starthpedit->Text(), AnsiString("0"));
    EXPECT_EQ(Form1->endhpedit->Text(), AnsiString("150"));
    EXPECT_EQ(Form1->zovi_series_group->ItemIndex(), 0);
    EXPECT_TRUE(Form1->stdroller->Checked());
    EXPECT_TRUE(Form1->printownerbox->Checked());
    EXPECT_EQ(weather_type2, 1);
    EXPECT_EQ(state::Window(Form14)->af_[50]->Text(), AnsiString("0"));
    EXPECT_EQ(state::LambdaIndexOf(2.5), 200);
    // Without the analog settings file the four analog windows hold the shipped ones
    // (a lambda scale with its positions: the live screens draw it at each test).
    EXPECT_EQ(files::EncodeAnalogSettings(files::AnalogSettingsFromControls()), app::DefaultAnalogSettingsFile());
    EXPECT_EQ(state::Window(Form11)->textedit6->Text(), AnsiString("Volt"));
}

// The stored test folder is where the file list opens: the test files of that
// folder, not those of the program's folder.
TEST_F(StartupTest, FileListOpensInTheStoredTestFolder) {
    ConnectBench();
    const fs::path tests = folder_ / "tests";
    fs::create_directories(tests);
    for (const char* name : {"run1.z8p", "brake.z8e", "notes.txt"}) Write("tests/" + std::string(name), {1, 2, 3});
    Write("in-program-folder.z8p", {1, 2, 3});
    // The folder's full path where it fits the 40-character field, else the path from
    // the program's folder.
    const std::string stored = tests.string().size() <= 40 ? tests.string() : std::string("tests");
    CopyShippedDefaults();
    Write("vandor_ruva8.ini", MainSettings().Text(64, std::string(40, '\0')).Text(64, stored).Bytes());
    Start();
    EXPECT_TRUE(fw::ShownBoxes().empty());
    EXPECT_EQ(fs::path(Form1->filelistbox->Directory().c_str()), tests);
    ASSERT_EQ(Form1->filelistbox->Items()->Count(), 2);
    EXPECT_EQ(Form1->filelistbox->Items()->Strings(0), AnsiString("brake.z8e"));
    EXPECT_EQ(Form1->filelistbox->Items()->Strings(1), AnsiString("run1.z8p"));
    EXPECT_EQ(fs::path(Form1->DirectoryListBox1->Directory().c_str()), tests);
}

// A stored folder that is not there (the default "C:\\" among them) leaves the list
// in the program's folder.
TEST_F(StartupTest, AMissingTestFolderLeavesTheFileListInTheProgramFolder) {
    ConnectBench();
    Write("run1.z8p", {1, 2, 3});
    for (const char* folder : {"/no/such/folder/at/all", "C:\\", "/no/such/folder/x.z8p"}) {
        CopyShippedDefaults();
        Write("vandor_ruva8.ini", MainSettings().Text(64, std::string(40, '\0')).Text(64, folder).Bytes());
        Start();
        EXPECT_EQ(Form1->initialdiredit->Text(), AnsiString(folder));
        EXPECT_EQ(fs::path(Form1->filelistbox->Directory().c_str()), folder_) << folder;
        ASSERT_EQ(Form1->filelistbox->Items()->Count(), 1) << folder;
        EXPECT_EQ(Form1->filelistbox->Items()->Strings(0), AnsiString("run1.z8p"));
        Stop();
    }
}

TEST(ShippedDefaults, AreWhatTheWritersMakeOfTheDefaults) {
    auto read = [](const char* name) {
        std::ifstream in(std::string(DYNO_SHIPPED_DEFAULTS) + "/" + name, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read("vandor_ruva8.ini"), app::DefaultMainSettingsFile());
    EXPECT_EQ(read("vandor_display.ini"), app::DefaultDisplaySettingsFile());
    EXPECT_EQ(read("vandor_lookup.ini"), app::DefaultLambdaTableFile());
    EXPECT_EQ(read("vandor_zovi.ana"), app::DefaultAnalogSettingsFile());
}

// The live screen labels each column from the shipped settings: 100 at the top down to
// 0 at the foot, as the dials' 0 .. 100, not eleven zeros.
TEST_F(StartupTest, TheShippedLiveScreenSettingsLabelEachColumnFromItsTopDown) {
    ConnectBench();
    CopyShippedDefaults();
    Start();
    for (int column = 0; column < 4; ++column)
        for (int i = 0; i < state::kColumnLabels; ++i)
            EXPECT_EQ(display_settings[state::kColumnsFirst + state::kColumnValues * column + i], 100 - 10 * i)
                << "column " << column << " label " << i;
}

// A program started without settings files stores what is shipped: its own save of
// its defaults (the measured delay counts, not in use, aside).
TEST_F(StartupTest, AFreshProgramSavesTheShippedSettings) {
    ConnectBench();
    AnswerMissingSettingsFiles();
    Start();
    delay_17us = 0;
    delay_100us = 0;
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Vandor zovi"));
    Form1->saveinifile->Click();
    EXPECT_EQ(Read("vandor_ruva8.ini"), app::DefaultMainSettingsFile());
}

// The main window's controls by their path of names (a control without a name by its
// class and place among its parent's children), each with what the operator sees of
// it: class, text, enabled, visible, bounds and, by kind, checked state, chosen item,
// items and folder; and the window's other components with their folders.
using WindowState = std::map<std::string, std::string>;

std::string StateOf(const TControl* control) {
    std::ostringstream state;
    const TRect r = control->BoundsRect();
    state << control->ClassName().c_str() << " '" << control->Text().c_str() << "' enabled " << control->Enabled()
          << " visible " << control->Visible() << " at " << r.Left << ',' << r.Top << ',' << r.Right << ','
          << r.Bottom;
    if (const auto* box = dynamic_cast<const TCheckBox*>(control)) state << " checked " << box->Checked();
    if (const auto* radio = dynamic_cast<const TRadioButton*>(control)) state << " checked " << radio->Checked();
    if (const auto* group = dynamic_cast<const TRadioGroup*>(control)) state << " item " << group->ItemIndex();
    if (const auto* combo = dynamic_cast<const TComboBox*>(control))
        state << " item " << combo->ItemIndex() << " of " << combo->Items()->CommaText().c_str();
    if (const auto* list = dynamic_cast<const TCustomListBox*>(control))
        state << " item " << list->ItemIndex() << " of " << list->Items()->CommaText().c_str();
    if (const auto* files = dynamic_cast<const TFileListBox*>(control)) state << " in " << files->Directory().c_str();
    if (const auto* folders = dynamic_cast<const TDirectoryListBox*>(control))
        state << " in " << folders->Directory().c_str();
    return state.str();
}

void AddControls(const TWinControl* parent, const std::string& path, WindowState& window) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* control = parent->Controls(i);
        const std::string name = control->Name().IsEmpty()
                                     ? std::string(control->ClassName().c_str()) + "#" + std::to_string(i)
                                     : std::string(control->Name().c_str());
        const std::string childPath = path + "/" + name;
        window[childPath] = StateOf(control);
        if (const auto* inner = dynamic_cast<const TWinControl*>(control)) AddControls(inner, childPath, window);
    }
}

WindowState StateOfWindow(const TForm1& form) {
    WindowState window;
    window["Form1"] = StateOf(&form);
    AddControls(&form, "Form1", window);
    for (int i = 0; i < form.ComponentCount(); ++i) {
        const TComponent* component = form.Components(i);
        if (dynamic_cast<const TControl*>(component) != nullptr || component->Name().IsEmpty()) continue;
        std::string state = component->ClassName().c_str();
        if (const auto* dialog = dynamic_cast<const TOpenDialog*>(component))
            state += std::string(" in ") + dialog->InitialDir().c_str();
        window[std::string("component ") + component->Name().c_str()] = state;
    }
    return window;
}

// Where two windows differ: each path with its state in either ("none" where missing).
std::vector<std::string> Differences(const WindowState& built, const WindowState& expected) {
    std::vector<std::string> differences;
    WindowState all = built;
    all.insert(expected.begin(), expected.end());
    for (const auto& [path, state] : all) {
        const auto a = built.find(path);
        const auto b = expected.find(path);
        const std::string left = a != built.end() ? a->second : "none";
        const std::string right = b != expected.end() ? b->second : "none";
        if (left != right) differences.push_back(path + ": " + left + " instead of " + right);
    }
    return differences;
}

// Each start from the files in the test's folder, the boxes it showed counted.
class MainWindowPagesTest : public StartupTest {
protected:
    struct Started {
        WindowState window;
        std::size_t boxes = 0;
    };

    // The main window built at once, shown, taken down again.
    Started StartedAllAtOnce(bool shown = true) {
        const std::size_t before = fw::ShownBoxes().size();
        app::CreateProgramWindows(TForm1::PageOrder::AllAtOnce);
        if (shown) Form1->Show();
        Started started{StateOfWindow(*Form1), fw::ShownBoxes().size() - before};
        Stop();
        state::RestoreInitialValues();
        return started;
    }
    // The program's start: the "Test" page alone until the window is painted.
    Started StartedAsTheProgram() {
        const std::size_t before = fw::ShownBoxes().size();
        app::CreateProgramWindows();
        EXPECT_FALSE(Form1->RemainingPagesBuilt());
        EXPECT_EQ(Form1->setupside->ControlCount(), 0);
        EXPECT_EQ(Form1->op_system_edit, nullptr);
        app::ShowMainWindow();
        EXPECT_TRUE(Form1->RemainingPagesBuilt());
        return {StateOfWindow(*Form1), fw::ShownBoxes().size() - before};
    }
    void ExpectTheSameWindowBothWays(std::size_t boxes) {
        const Started atOnce = StartedAllAtOnce();
        const Started program = StartedAsTheProgram();
        EXPECT_EQ(atOnce.boxes, boxes);
        EXPECT_EQ(program.boxes, boxes);
        EXPECT_EQ(fw::PendingAnswers(), 0);
        EXPECT_EQ(Differences(program.window, atOnce.window), std::vector<std::string>{});
    }
};

TEST_F(MainWindowPagesTest, TheShippedSettingsReachThePagesBuiltAfterTheFirstPaint) {
    ConnectBench();
    CopyShippedDefaults();
    ExpectTheSameWindowBothWays(0);
    EXPECT_EQ(Form1->initialdiredit->Text(), AnsiString(files::kDefaultTestFolder));
}

// A settings file of values of its own for controls of the "Test settings", "Graphs",
// "Weather", "Files" and "Setup" pages, the test folder one that is there (named from
// the program's folder).
TEST_F(MainWindowPagesTest, SettingsOfTheirOwnReachThePagesBuiltAfterTheFirstPaint) {
    ConnectBench();
    const fs::path runs = folder_ / "runs";
    fs::create_directories(runs);
    Write("runs/run1.z8p", {1, 2, 3});
    CopyShippedDefaults();
    Write("vandor_ruva8.ini", MainSettings().Text(64, std::string(40, '\0')).Text(64, "runs").Bytes());
    Write("vandor_display.ini", DisplaySettingsFixture().Bytes());
    Write("vandor_lookup.ini", LambdaTable().Bytes());
    ExpectTheSameWindowBothWays(0);
    // What the file holds, not the defaults, on the pages built late.
    EXPECT_EQ(Form1->inistartkmhedit->Text(), AnsiString("20"));
    EXPECT_EQ(Form1->startkmhedit->Text(), AnsiString("20"));
    EXPECT_EQ(Form1->hp_reg_edit->Text(), FloatToStr(0.72));
    EXPECT_EQ(Form1->corrchoice->ItemIndex(), 3);
    EXPECT_TRUE(Form1->fahrenheitcheck->Checked());
    EXPECT_EQ(Form1->zovi_series_group->ItemIndex(), 1);
    EXPECT_TRUE(Form1->brakeroller->Checked());
    EXPECT_EQ(fs::path(Form1->filelistbox->Directory().c_str()), runs);
    EXPECT_EQ(Form1->filelistbox->Items()->Count(), 1);
    EXPECT_FALSE(Form1->op_system_edit->Text().IsEmpty());
}

// A settings file that cannot be read is reported once, and the pages built late show
// the defaults as the others do.
TEST_F(MainWindowPagesTest, ABadSettingsFileIsReportedOnce) {
    ConnectBench();
    CopyShippedDefaults();
    Write("vandor_ruva8.ini", std::vector<std::uint8_t>(10, 1));
    for (int start = 0; start < 2; ++start) fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    ExpectTheSameWindowBothWays(1);
    EXPECT_NE(fw::ShownBoxes().back().Text.Pos("Cannot read ini file"), 0);
    EXPECT_EQ(Form1->initialdiredit->Text(), AnsiString(files::kDefaultTestFolder));
}

// Before the first paint, a page tab chosen builds every page at once, complete; later
// calls build nothing more.
TEST_F(MainWindowPagesTest, AChangeOfPageBeforeTheFirstPaintBuildsThePagesOnce) {
    ConnectBench();
    CopyShippedDefaults();
    const Started atOnce = StartedAllAtOnce(false);
    app::CreateProgramWindows();
    ASSERT_FALSE(Form1->RemainingPagesBuilt());
    QTabBar* tabs = Form1->PageControl1->TabBar();
    tabs->setCurrentIndex(7);
    ASSERT_TRUE(Form1->RemainingPagesBuilt());
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->setupside);
    EXPECT_FALSE(Form1->op_system_edit->Text().IsEmpty());
    tabs->setCurrentIndex(0);
    const int components = Form1->ComponentCount();
    app::FinishMainWindow();
    Form1->BuildRemainingPages();
    EXPECT_EQ(Form1->ComponentCount(), components);
    EXPECT_EQ(Differences(StateOfWindow(*Form1), atOnce.window), std::vector<std::string>{});
}

// A function key before the first paint: its action finds every page.
TEST_F(MainWindowPagesTest, AFunctionKeyBeforeTheFirstPaintFindsEveryPage) {
    ConnectBench();
    CopyShippedDefaults();
    app::CreateProgramWindows();
    ASSERT_FALSE(Form1->RemainingPagesBuilt());
    AnsiString axisEnd = "not run";
    Form1->functionKeys.graphPage = [&axisEnd] { axisEnd = fw::TextOf(Form1->endkmhedit); };
    QTest::keyClick(Form1->Widget(), Qt::Key_F2);
    EXPECT_EQ(axisEnd, IntToStr(graph_speed_max));
}

}  // namespace
