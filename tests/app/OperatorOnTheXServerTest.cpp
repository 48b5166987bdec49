// The operator's day on a real X server: real clicks and keys (xdotool) on the
// program's windows, its real boxes answered as the operator answers them (Return on
// the button that has the focus, or a click on a button), and what the screen shows
// read back. Runs recorded and not saved are lost only when the operator says so,
// each failure of a test file shows one clear box, the link corrects a map only from
// runs that hold lambda readings, and the graph page's labels follow the speed unit.
// Needs the X server (run with QT_QPA_PLATFORM=xcb) and xdotool.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <deque>
#include <fstream>

#include "StartupFixture.h"
#include "files/ConversionWindow.h"
#include "files/AnalogSettingsRecord.h"
#include "gauges/GvPowerButton.h"
#include "link/MapFixtures.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/StringGrid.h"
#include "platform/framework/Label.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/ScreenGrab.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"
#include "state/TestControl.h"
#include "support/WindowManagerMessages.h"
#include "zip/ZipArchiver.h"

using namespace apptest;

namespace {

// A box as the operator saw it: its caption, its text and the button a Return presses.
struct SeenBox {
    std::string caption;
    std::string text;
    std::string returnPresses;
};

class OperatorOnTheXServer : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
        if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
        fw::SetModalMode(fw::ModalMode::Interactive);
        QObject::connect(&watch_, &QTimer::timeout, [this] { WatchForABox(); });
        watch_.start(20);
    }
    void TearDown() override {
        watch_.stop();
        fw::SetModalMode(fw::ModalMode::Scripted);
        if (Form1 != nullptr) Form1->Hide();
        StartupTest::TearDown();
    }

    // The program started and its main window shown on the screen.
    void StartOnTheScreen() {
        StartProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form1->Widget()->windowHandle(), 5000));
    }

    // What the operator does next, at the pace of a person: an xdotool command line.
    // Returns when it is done and the program has nothing left to do for it (no box is
    // waiting for an answer the test queued).
    void Operator(const QStringList& actions) {
        QProcess user;
        user.start("xdotool", actions);
        WaitUntil([&user, this] { return user.state() == QProcess::NotRunning && answers_.empty() && !ABoxIsUp(); });
    }
    // A click in the middle of a control.
    void ClickOn(const TControl* control) {
        const TPoint at = control->ClientToScreen(Point(control->Width() / 2, control->Height() / 2));
        Operator({"mousemove", QString::number(at.x), QString::number(at.y), "sleep", "0.3", "click", "1", "sleep",
                  "0.3"});
    }
    // A click on a check box's square.
    void TickOrUntick(const TControl* box) {
        const TPoint at = box->ClientToScreen(Point(7, box->Height() / 2));
        Operator({"mousemove", QString::number(at.x), QString::number(at.y), "sleep", "0.3", "click", "1", "sleep",
                  "0.3"});
    }
    // A click on a page's tab of the main window.
    void ClickTheTab(TTabSheet* page) {
        QTabBar* tabs = Form1->PageControl1->TabBar();
        const QPoint at = tabs->mapToGlobal(tabs->tabRect(page->PageIndex()).center());
        Operator({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.3", "click", "1",
                  "sleep", "0.3"});
        ASSERT_EQ(Form1->PageControl1->ActivePage(), page);
    }
    // A key on the main window (it has the keyboard's focus first).
    void KeyOnTheMainWindow(const char* key) {
        Operator({"windowfocus", "--sync", QString::number(Form1->Widget()->winId()), "sleep", "0.3", "key", key,
                  "sleep", "0.3"});
    }
    // The window manager's close of the main window (its close button, Alt+F4).
    void CloseTheProgramsWindow() {
        ASSERT_TRUE(testsupport::SendWindowManagerProtocol(Form1->Widget()->winId(), "WM_DELETE_WINDOW"));
        WaitUntil([this] { return answers_.empty() && !ABoxIsUp(); });
    }

    // The next box is answered with Return (on whatever button has the focus) ...
    void AnswerWithReturn() {
        answers_.push_back([](QWidget* box) {
            QProcess::startDetached("xdotool", {"windowfocus", "--sync", QString::number(box->winId()), "sleep", "0.5",
                                                "key", "Return"});
        });
    }
    // ... or with a click on its button of that text ("&Yes") ...
    void AnswerWithAClickOn(const QString& button) {
        answers_.push_back([button](QWidget* box) {
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                if (b->text() == button && b->isVisible()) {
                    const QPoint at = b->mapToGlobal(b->rect().center());
                    QProcess::startDetached("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()),
                                                        "sleep", "0.5", "click", "1"});
                    return;
                }
            ADD_FAILURE() << "the box has no button " << button.toStdString();
        });
    }
    // ... or, a file dialog, with a name typed and Return.
    void AnswerWithTheName(const std::string& name) {
        answers_.push_back([name](QWidget* box) {
            // xdotool types the rest of its command line: Return comes from a command of its own.
            const QString focus = "xdotool windowfocus --sync " + QString::number(box->winId()) + " sleep 0.5";
            QProcess::startDetached("sh", {"-c", focus + " && xdotool type --delay 40 \"$1\" && sleep 0.3 && "
                                                         "xdotool key Return",
                                           "operator", QString::fromStdString(name)});
        });
    }

    // ... or with what the operator does in a window the program shows modally.
    void AnswerInTheWindow(std::function<void(QWidget*)> work) { answers_.push_back(std::move(work)); }
    // The operator at the mouse and keyboard while the program goes on (inside a window
    // it shows modally): an xdotool command line; `then` runs once it has ended.
    static void OperatorMeanwhile(const QStringList& actions, std::function<void()> then = {}) {
        auto* user = new QProcess;
        QObject::connect(user, &QProcess::finished, [user, then] {
            user->deleteLater();
            if (then) then();
        });
        user->start("xdotool", actions);
    }
    // A click in the middle of a control, as xdotool actions.
    static QStringList ClickActions(const TControl* control) {
        const TPoint at = control->ClientToScreen(Point(control->Width() / 2, control->Height() / 2));
        return {"mousemove", QString::number(at.x), QString::number(at.y), "sleep", "0.3", "click", "1", "sleep", "0.3"};
    }

    // Four runs recorded as the operator records them: F3 and Return at "Start new test".
    void RecordFourRuns() {
        AnswerWithReturn();
        KeyOnTheMainWindow("F3");
        WaitUntil([] { return main_runs_unsaved && !state::Window(Form12)->Visible(); });
        ASSERT_TRUE(main_runs_unsaved) << "the test recorded its runs";
        ASSERT_FALSE(seen_.empty());
        EXPECT_EQ(seen_.back().text, "Start new test");
        EXPECT_EQ(seen_.back().returnPresses, "OK") << "nothing unsaved: Return starts the test";
    }
    static bool RunsOfSlotZeroKept() { return slot_speed_counts[0][0] != 0 && slot_speed_counts[0][1600] != 0; }
    // A brake test recorded as the operator records one: "Constant Brake Force" on the
    // Test page and Return at "Start new test".
    void RecordABrakeTest() {
        ClickTheTab(Form1->testside);
        AnswerWithReturn();
        ClickOn(Form1->constant_brakeforce_button);
        WaitUntil([] { return brake_run_unsaved && !state::Window(Form17)->Visible(); });
        ASSERT_TRUE(brake_run_unsaved) << "the test recorded its run";
        ASSERT_FALSE(seen_.empty());
        EXPECT_EQ(seen_.back().text, "Start new test");
    }
    // A click on a file of the test's folder in the Files page's list (the page shown).
    void ChooseInTheFileList(const std::string& name) {
        Form1->DirectoryListBox1->SetDirectory(AnsiString(folder_.string().c_str()));
        Form1->filelistbox->Update();
        const int item = Form1->filelistbox->Items()->IndexOf(name.c_str());
        ASSERT_GE(item, 0) << name;
        const TRect rect = Form1->filelistbox->ItemRect(item);
        const TPoint at = Form1->filelistbox->ClientToScreen(Point(rect.Left + 20, (rect.Top + rect.Bottom) / 2));
        Operator({"mousemove", QString::number(at.x), QString::number(at.y), "sleep", "0.3", "click", "1", "sleep",
                  "0.3"});
        ASSERT_EQ(Form1->filelistbox->ItemIndex(), item);
    }
    // Saves slot 0 by a click on `button`, or by F5 where none is given, under the name
    // typed into the dialog.
    void SaveAs(const std::string& name, TControl* button = nullptr) {
        AnswerWithTheName((folder_ / name).string());
        if (button != nullptr) ClickOn(button);
        else KeyOnTheMainWindow("F5");
    }

    std::vector<SeenBox> seen_;

private:
    static bool ABoxIsUp() {
        QWidget* modal = QApplication::activeModalWidget();
        return modal != nullptr && modal->isVisible();
    }
    // The program's work goes on meanwhile (its boxes, its tests); the bound only ends
    // a test whose box never comes or never goes.
    static void WaitUntil(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 60'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(done()) << "the operator's action did not come to its end";
    }
    // A box shown for the first time: noted, and answered as the test queued.
    void WatchForABox() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal->property("seenByTheOperator").toBool()) return;
        modal->setProperty("seenByTheOperator", true);  // before the wait, in which this runs again
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal->windowHandle(), 2000));
        SeenBox seen{modal->windowTitle().toStdString(), "", ""};
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.text = box->text().toStdString();
            if (QPushButton* byReturn = box->defaultButton())
                seen.returnPresses = byReturn->text().remove('&').toStdString();
        }
        seen_.push_back(seen);
        if (answers_.empty()) {
            ADD_FAILURE() << "a box the operator did not expect: " << seen.caption << ": " << seen.text;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            return;
        }
        const std::function<void(QWidget*)> answer = std::move(answers_.front());
        answers_.pop_front();
        answer(modal);
    }

    QTimer watch_;
    std::deque<std::function<void(QWidget*)>> answers_;
};

// After a main test not saved, "Check A/D Channels" asks before it clears the runs;
// Return answers No, which keeps them and starts no check.
TEST_F(OperatorOnTheXServer, ReturnAtACheckKeepsTheRunsNotSaved) {
    StartOnTheScreen();
    RecordFourRuns();
    ClickTheTab(Form1->testside);  // the test turned to the remarks
    AnswerWithReturn();
    ClickOn(Form1->checkadchannels_button);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_.back().caption, "Check A/D Channels");
    EXPECT_NE(seen_.back().text.find("clears the runs recorded and not saved"), std::string::npos) << seen_.back().text;
    EXPECT_EQ(seen_.back().returnPresses, "No");
    EXPECT_TRUE(RunsOfSlotZeroKept());
    EXPECT_TRUE(main_runs_unsaved);
    EXPECT_EQ(bench_->Scenario(), "main-test") << "the check did not start";

    // A new test asks "Start new test" with the runs not saved: Return keeps them too.
    AnswerWithReturn();
    KeyOnTheMainWindow("F3");
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_.back().text, "Start new test");
    EXPECT_EQ(seen_.back().returnPresses, "Cancel");
    EXPECT_TRUE(RunsOfSlotZeroKept());
}

// The idle program's close asks while runs are not saved: Return keeps the program
// and its runs; Yes quits.
TEST_F(OperatorOnTheXServer, TheIdleProgramsCloseAsksAndReturnKeepsTheRuns) {
    StartOnTheScreen();
    RecordFourRuns();
    AnswerWithReturn();
    CloseTheProgramsWindow();
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_.back().caption, "Quit");
    EXPECT_EQ(seen_.back().text, "Quit and discard the runs recorded and not saved?");
    EXPECT_EQ(seen_.back().returnPresses, "No");
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(Form1->Widget()->isVisible()) << "the window stays on the screen";
    EXPECT_TRUE(RunsOfSlotZeroKept());

    AnswerWithAClickOn("&Yes");
    CloseTheProgramsWindow();
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_TRUE(Application->Terminated());
}

// A damaged test file chosen in the Files list, and a save over it: one box each, the
// load's and save's "File error", naming the file's fault.
TEST_F(OperatorOnTheXServer, ADamagedTestFileShowsOneClearBoxForEachFailure) {
    StartOnTheScreen();
    RecordFourRuns();
    const fs::path damaged = folder_ / "damaged.z8p";
    std::ofstream(damaged) << "the first bytes of a test file, and nothing more";
    ClickTheTab(Form1->filesside);
    AnswerWithReturn();
    ChooseInTheFileList("damaged.z8p");
    ASSERT_EQ(seen_.size(), 2u) << "one box";
    EXPECT_EQ(seen_.back().caption, "File error");
    EXPECT_EQ(seen_.back().text.rfind("Cannot read zipfile: ", 0), 0u) << seen_.back().text;

    Form1->savedialog1->SetInitialDir(AnsiString(folder_.string().c_str()));
    AnswerWithTheName(damaged.string());
    AnswerWithAClickOn("&Yes");  // the dialog's question whether to replace the file
    AnswerWithReturn();
    KeyOnTheMainWindow("F5");
    ASSERT_EQ(seen_.size(), 5u) << "the dialog, its question and one box";
    EXPECT_EQ(seen_.back().caption, "File error");
    EXPECT_EQ(seen_.back().text.rfind("Cannot save file " + damaged.string() + ": ", 0), 0u) << seen_.back().text;
    EXPECT_TRUE(main_runs_unsaved) << "the runs are still not saved";
}

// In mph the graph page's speed edits are labelled in mph, on the screen too: the
// labels' pixels change with the unit.
TEST_F(OperatorOnTheXServer, TheGraphPagesSpeedLabelsFollowTheUnitShown) {
    StartOnTheScreen();
    ClickTheTab(Form1->grafside1);
    const QImage inKph[] = {GrabScreen(Form1->maxkmt_label), GrabScreen(Form1->minkmt_label)};
    ClickTheTab(Form1->testside);
    ClickOn(Form1->mphflagbox);
    ASSERT_TRUE(Form1->mphflagbox->Checked());
    ClickTheTab(Form1->grafside1);
    EXPECT_EQ(Form1->maxkmt_label->Caption(), AnsiString("Max. Mph"));
    EXPECT_EQ(Form1->minkmt_label->Caption(), AnsiString("Min. Mph"));
    EXPECT_NE(GrabScreen(Form1->maxkmt_label), inKph[0]) << "the screen still shows Max. Kph";
    EXPECT_NE(GrabScreen(Form1->minkmt_label), inKph[1]) << "the screen still shows Min. Kph";
}

// "Convert values 1-5" on the analog page: a factor that is not wholly a number is
// refused by a box naming it and the file keeps what it held; the factor typed with
// the program's decimal comma is saved whole and shown again after a start ("2,5"
// was saved as 2).
TEST_F(OperatorOnTheXServer, AConversionFactorTypedWithADecimalCommaIsSavedWhole) {
    StartOnTheScreen();
    ClickTheTab(Form1->analog);
    const std::vector<std::uint8_t> before = Read(kAnalogSettingsFileName);
    std::vector<std::uint8_t> whenRefused;
    const auto typeAndSave = [](const char* typed, std::function<void()> then) {
        TForm8* window = state::Window(Form8);
        // xdotool types the rest of its command line: the click on "Save settings" is a
        // command of its own.
        OperatorMeanwhile(ClickActions(window->mul1edit) << "key" << "ctrl+a" << "type" << "--delay" << "40" << typed,
                          [window, then] { OperatorMeanwhile(ClickActions(window->saveanasettingsbutton), then); });
    };
    const auto closeTheWindow = [] {
        testsupport::SendWindowManagerProtocol(state::Window(Form8)->Widget()->winId(), "WM_DELETE_WINDOW");
    };
    // Should no box come within a bound, the window is closed all the same, so that
    // the test ends (and fails) instead of waiting in the window.
    const auto closeUnlessABoxComes = [closeTheWindow] {
        auto* look = new QTimer;
        auto* waited = new QElapsedTimer;
        waited->start();
        QObject::connect(look, &QTimer::timeout, [look, waited, closeTheWindow] {
            const bool box = QApplication::activeModalWidget() != state::Window(Form8)->Widget();
            if (!box && waited->elapsed() < 10'000) return;
            if (!box) closeTheWindow();
            look->stop();
            look->deleteLater();
            delete waited;
        });
        look->start(20);
    };
    AnswerInTheWindow([typeAndSave, closeUnlessABoxComes](QWidget*) { typeAndSave("2,5,1", closeUnlessABoxComes); });
    AnswerInTheWindow([&](QWidget* box) {  // the refusal
        whenRefused = Read(kAnalogSettingsFileName);
        OperatorMeanwhile({"windowfocus", "--sync", QString::number(box->winId()), "sleep", "0.3", "key", "Return"},
                          [typeAndSave, closeTheWindow] { typeAndSave("2,5", closeTheWindow); });
    });
    ClickOn(Form1->convertval_1_5);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].caption, "Analog channels 1-5 conversion values");
    EXPECT_EQ(seen_[1].caption, "File error");
    EXPECT_EQ(seen_[1].text, "Cannot save .ana file: \"* / factor\" of channel 1 holds \"2,5,1\", which is no number");
    EXPECT_EQ(whenRefused, before) << "the refused save left the file as it was";
    const std::vector<std::uint8_t> saved = Read(kAnalogSettingsFileName);
    ASSERT_EQ(saved.size(), before.size());
    float factor = 0.0f;
    std::memcpy(&factor, saved.data(), sizeof factor);
    EXPECT_EQ(factor, 2.5f);

    // The next start shows the factor saved.
    Stop();
    sim::DisconnectBench();
    ConnectBench();
    Start();
    EXPECT_EQ(state::Window(Form8)->mul1edit->Text(), AnsiString("2.500"));
}

// Runs recorded without the lambda channel show no A/F in the link's grid, and
// Calculate refuses with the channel named; the map stays as it was.
TEST_F(OperatorOnTheXServer, TheLinkRefusesToCorrectFromRunsWithoutTheLambdaChannel) {
    StartOnTheScreen();
    Form1->test360button->SetChecked(true);  // the ignition pick-up gives each run its rpm
    Form1->channel1button->SetChecked(false);
    RecordFourRuns();
    const fs::path map = folder_ / "pc.djm";
    const linktest::Bytes bytes = linktest::BuildDjm();
    std::ofstream(map, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    ClickTheTab(Form1->testside);  // the test turned to the remarks
    ClickOn(Form1->injectionlink_button);
    TForm15* link = state::Window(Form15);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(link->Widget()->windowHandle(), 5000));
    link->ecu_type_select->SetItemIndex(0);  // a .djm map
    AnswerWithTheName(map.string());
    ClickOn(link->openlinkfile);
    ASSERT_TRUE(link->fuelMap.has_value());
    for (int c = 0; c < 10; ++c) EXPECT_EQ(link->fuel_grid->Cells(c, 0), AnsiString("no ch1")) << c;
    ClickOn(link->run_label[0]);
    ASSERT_TRUE(link->userundata[0]->Checked());
    std::vector<AnsiString> before;
    for (int c = 0; c < 10; ++c) before.push_back(link->af_grid->Cells(c, 0));
    AnswerWithReturn();
    ClickOn(link->calc_table);
    ASSERT_FALSE(seen_.empty());
    EXPECT_EQ(seen_.back().caption, "Injection link");
    EXPECT_NE(seen_.back().text.find("analog channel 1"), std::string::npos) << seen_.back().text;
    for (int c = 0; c < 10; ++c) EXPECT_EQ(link->af_grid->Cells(c, 0), before[static_cast<std::size_t>(c)]) << c;
    link->Close();
}

// "Into Session 1" over runs recorded and not saved asks first: Return answers No,
// which keeps the runs and the boxes; Yes loads the file, after which the close asks
// nothing, for nothing is left unsaved.
TEST_F(OperatorOnTheXServer, ALoadIntoSessionOneOverRunsNotSavedAsksAndReturnKeepsThem) {
    StartOnTheScreen();
    RecordFourRuns();
    Form1->remarklinebox1a->SetText("the saved test");
    SaveAs("saved");
    ASSERT_TRUE(fs::exists(folder_ / "saved.z8p"));
    ASSERT_FALSE(main_runs_unsaved);
    RecordFourRuns();
    Form1->remarklinebox1a->SetText("the test not saved");
    const std::vector<std::uint32_t> runs(slot_speed_counts[0], slot_speed_counts[0] + state::kSlotSamples);

    ClickTheTab(Form1->filesside);
    ChooseInTheFileList("saved.z8p");
    const std::size_t before = seen_.size();
    AnswerWithReturn();
    ClickOn(Form1->load_red);
    ASSERT_EQ(seen_.size(), before + 1);
    EXPECT_EQ(seen_.back().caption, "Into Session 1");
    EXPECT_EQ(seen_.back().text,
              "\"Into Session 1\" replaces the main test's runs, recorded and not saved.\n"
              "Discard them and load saved.z8p?");
    EXPECT_EQ(seen_.back().returnPresses, "No");
    EXPECT_TRUE(std::equal(runs.begin(), runs.end(), slot_speed_counts[0])) << "the runs were replaced";
    EXPECT_TRUE(main_runs_unsaved);
    EXPECT_EQ(Form1->remarklinebox1a->Text(), AnsiString("the test not saved"));

    AnswerWithAClickOn("&Yes");
    ClickOn(Form1->load_red);
    ASSERT_EQ(seen_.size(), before + 2);
    EXPECT_FALSE(main_runs_unsaved);
    EXPECT_EQ(Form1->remarklinebox1a->Text(), AnsiString("the saved test"));
    ClickTheTab(Form1->remarksside);
    EXPECT_EQ(Form1->remarklinebox1a->Text(), AnsiString("the saved test"));

    CloseTheProgramsWindow();
    EXPECT_TRUE(QTest::qWaitFor([] { return Application->Terminated(); }, 10'000));
    EXPECT_EQ(seen_.size(), before + 2) << "the close asked: " << seen_.back().text;
}

// A brake test's run not saved is named too, and a load into another session leaves
// it unsaved: the close still asks.
TEST_F(OperatorOnTheXServer, ALoadNamesTheBrakeTestsRunAndAnotherSessionLeavesItUnsaved) {
    StartOnTheScreen();
    RecordFourRuns();
    SaveAs("roller");
    ASSERT_TRUE(fs::exists(folder_ / "roller.z8p"));
    RecordABrakeTest();
    const std::vector<double> run(brake_speed_raw[0], brake_speed_raw[0] + state::kBrakeSamples);

    ClickTheTab(Form1->filesside);
    ChooseInTheFileList("roller.z8p");
    AnswerWithReturn();
    ClickOn(Form1->load_red);
    EXPECT_EQ(seen_.back().caption, "Into Session 1");
    EXPECT_EQ(seen_.back().text,
              "\"Into Session 1\" replaces the brake test's run, recorded and not saved.\n"
              "Discard them and load roller.z8p?");
    EXPECT_EQ(seen_.back().returnPresses, "No");
    EXPECT_TRUE(std::equal(run.begin(), run.end(), brake_speed_raw[0])) << "the run was replaced";

    const std::size_t before = seen_.size();
    ClickOn(Form1->load_blue);
    EXPECT_EQ(seen_.size(), before) << "a load into session 2 asks nothing";
    EXPECT_TRUE(brake_run_unsaved);
    EXPECT_TRUE(std::equal(run.begin(), run.end(), brake_speed_raw[0]));
    AnswerWithReturn();
    CloseTheProgramsWindow();
    EXPECT_EQ(seen_.back().caption, "Quit");
    EXPECT_FALSE(Application->Terminated());
}

// "Eddy Test File" follows the test just run, and the Remarks page says what a save
// writes: F5 after a brake test writes it as .z8e, after the main test that follows as
// .z8p. Ticked by hand for the other kind, the save names what it writes and asks;
// Return (No) writes nothing.
TEST_F(OperatorOnTheXServer, TheSaveWritesTheTestJustRunAndAsksWhenTheOtherKindIsTicked) {
    StartOnTheScreen();
    RecordABrakeTest();
    EXPECT_TRUE(Form1->save_eddy_check->Checked());
    ClickTheTab(Form1->remarksside);
    EXPECT_EQ(Form1->save_kind_label->Caption(), AnsiString("Saves the brake test (.z8e)"));
    const QImage brakeShown = GrabScreen(Form1->save_kind_label);
    SaveAs("brake", Form1->save_from_remarks);
    ASSERT_TRUE(fs::exists(folder_ / "brake.z8e"));
    EXPECT_FALSE(brake_run_unsaved);

    RecordFourRuns();
    ASSERT_EQ(Form1->PageControl1->ActivePage(), Form1->remarksside);
    EXPECT_FALSE(Form1->save_eddy_check->Checked());
    EXPECT_EQ(Form1->save_kind_label->Caption(), AnsiString("Saves the main test (.z8p)"));
    EXPECT_NE(GrabScreen(Form1->save_kind_label), brakeShown) << "the screen still names the brake test";

    ClickTheTab(Form1->filesside);
    TickOrUntick(Form1->save_eddy_check);
    ASSERT_TRUE(Form1->save_eddy_check->Checked());
    ClickTheTab(Form1->remarksside);
    EXPECT_EQ(GrabScreen(Form1->save_kind_label), brakeShown);
    const std::size_t before = seen_.size();
    AnswerWithReturn();
    ClickOn(Form1->save_from_remarks);
    ASSERT_EQ(seen_.size(), before + 1) << "one question, no dialog";
    EXPECT_EQ(seen_.back().caption, "Save test file");
    EXPECT_EQ(seen_.back().text,
              "Session 1 took a main test last, but \"Eddy Test File\" is ticked: this save writes its brake test "
              "(.z8e).\nThe main test's runs stay unsaved.\nWrite the brake test?");
    EXPECT_EQ(seen_.back().returnPresses, "No");
    EXPECT_TRUE(main_runs_unsaved);

    ClickTheTab(Form1->filesside);
    TickOrUntick(Form1->save_eddy_check);
    ASSERT_FALSE(Form1->save_eddy_check->Checked());
    SaveAs("main");
    EXPECT_TRUE(fs::exists(folder_ / "main.z8p"));
    EXPECT_FALSE(fs::exists(folder_ / "main.z8e"));
    EXPECT_FALSE(main_runs_unsaved);
}

}  // namespace
