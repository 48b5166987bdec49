// The operator's day on a real X server: real clicks and keys (xdotool) on the
// program's windows, its real boxes answered as the operator answers them (Return on
// the button that has the focus, or a click on a button), and what the screen shows
// read back. Runs recorded and not saved are lost only when the operator says so,
// each failure of a test file shows one clear box, the link corrects a map only from
// runs that hold lambda readings, and the graph page's labels follow the speed unit.
// Needs the X server (run with QT_QPA_PLATFORM=xcb) and xdotool.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <deque>
#include <set>
#include <fstream>

#include "StartupFixture.h"
#include "bench/WindowDesign.h"
#include "files/ConversionWindow.h"
#include "files/AnalogSettingsRecord.h"
#include "gauges/GvAngularMeter.h"
#include "gauges/GvPowerButton.h"
#include "link/MapFixtures.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/StringGrid.h"
#include "platform/framework/Label.h"
#include "platform/framework/Memo.h"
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

// How many pixels of the area of the image have the colour.
int CountOf(const QImage& image, const QRect& area, TColor colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == Rgb(colour)) ++count;
    return count;
}

// How many different colours the area of the image holds (1: empty, or one colour).
int ColoursIn(const QImage& image, const QRect& area) {
    std::set<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// The live screen `screen` as the operator sees it once `recording` holds during the
// test: grabbed at the program's first wait after that.
class LiveScreenGrab {
public:
    LiveScreenGrab(TCustomForm* screen, std::function<bool()> recording)
        : waits_([this, screen, recording = std::move(recording)] {
              if (!image_.isNull() || !screen->Showing() || !recording()) return;
              image_ = GrabScreen(screen);
          }) {}
    const QImage& Image() const { return image_; }

private:
    QImage image_;
    AtTheProgramsWaits waits_;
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
    void CloseTheProgramsWindow() { CloseByTheWindowManager(Form1); }
    // The window manager's close of a window of the program.
    void CloseByTheWindowManager(TCustomForm* window) {
        ASSERT_TRUE(testsupport::SendWindowManagerProtocol(window->Widget()->winId(), "WM_DELETE_WINDOW"));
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
    Write("pc.djm", linktest::BuildDjm());
    const fs::path map = folder_ / "pc.djm";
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
              "Discard it and load roller.z8p?");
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

// The tacho screen as the operator sets it up in "Setup for 1024 Speedo screen" and
// saves it: after a new start the live dials show the ranges and colour zones set
// (they stayed 0..100 with the default zones), and a channel moved from its dial to
// its column takes its name along (it stayed under the dial, which shows no channel).
TEST_F(OperatorOnTheXServer, TheTachoScreenShowsTheDialsAndTheNamesAsSetUp) {
    StartOnTheScreen();
    ClickTheTab(Form1->setupside);
    TForm13* setup = state::Window(Form13);
    struct Typed {
        TEdit* edit;
        QString text;
    };
    const std::vector<Typed> typed = {{setup->dials[0].min, "10"},    {setup->dials[0].max, "220"},
                                      {setup->dials[0].green, "40"},  {setup->dials[0].blue, "20"},
                                      {setup->dials[3].max, "8000"},  {setup->channels[0].name, "Oil"}};
    // Each box typed into in turn (xdotool types the rest of its command line), then
    // "Use Column 1" of channel 2, "Save" and "Close".
    std::function<void(std::size_t)> typeFrom = [&](std::size_t k) {
        if (k == typed.size()) {
            const QList<QRadioButton*> items = setup->channels[0].indicator->Widget()->findChildren<QRadioButton*>();
            ASSERT_EQ(items.size(), 2);
            const QPoint column = items[1]->mapToGlobal(items[1]->rect().center());
            OperatorMeanwhile({"mousemove", QString::number(column.x()), QString::number(column.y()), "sleep", "0.3",
                               "click", "1", "sleep", "0.3"},
                              [setup] {
                                  OperatorMeanwhile(ClickActions(setup->setup1024save),
                                                    [setup] { OperatorMeanwhile(ClickActions(setup->setup1024ok)); });
                              });
            return;
        }
        OperatorMeanwhile(ClickActions(typed[k].edit) << "key" << "ctrl+a" << "type" << "--delay" << "40"
                                                      << typed[k].text,
                          [&typeFrom, k] { typeFrom(k + 1); });
    };
    AnswerInTheWindow([&typeFrom](QWidget*) { typeFrom(0); });
    ClickOn(Form1->setup1024_button);
    ASSERT_FALSE(setup->Visible());
    ASSERT_EQ(display_settings[state::kDialsFirst + 1], 220) << "the window's Close put the layout into use";

    // The next day: the program started again reads the file saved.
    Stop();
    sim::DisconnectBench();
    leftOut_ = {"vandor_display.ini"};
    StartOnTheScreen();
    ASSERT_EQ(display_settings[state::kIndicatorsFirst], 1);
    if (!Form1->channel2button->Checked()) {
        ClickTheTab(Form1->testside);
        TickOrUntick(Form1->channel2button);
    }
    TForm12* screen = state::Window(Form12);
    const LiveScreenGrab live(screen, [] { return slot_speed_counts[0][40] != 0; });
    RecordFourRuns();
    ASSERT_FALSE(live.Image().isNull()) << "the live screen was not seen";
    EXPECT_EQ(screen->dialmeter1->MinValue(), 10);
    EXPECT_EQ(screen->dialmeter1->MaxValue(), 220);
    EXPECT_EQ(screen->dialmeter1->Percent1(), 40);
    EXPECT_EQ(screen->dialmeter1->Percent2(), 20);
    EXPECT_EQ(screen->dialmeter4->MaxValue(), 8000);

    // Dials 1 and 4 as the screen showed them are the dials set up (10..220 with zones
    // of 40 and 20 %; up to 8000, its side labels whole beside dial 3), each drawn
    // alone on a screen of the same design.
    for (const int k : {0, 3}) {
        SCOPED_TRACE(k + 1);
        const std::int32_t* set = display_settings + state::kDialsFirst + state::kDialValues * k;
        const TGvAngularMeter* live_dial = screen->SmallDials()[static_cast<std::size_t>(k)];
        TForm reference(nullptr);
        reference.BeginLoading();
        bench::ApplyLiveScreenDesign(reference, "referencescreen");
        TGvAngularMeter* dial = bench::PlaceSmallDial(&reference, "referencedial", live_dial->Left());
        reference.EndLoading();
        dial->SetMaxValue(set[1]);
        dial->SetMinValue(set[0]);
        dial->SetPercent1(set[2]);
        dial->SetPercent2(set[3]);
        reference.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(reference.Widget()->windowHandle(), 5000));
        QTest::qWait(200);
        const QImage expected = GrabScreen(dial);
        reference.Hide();
        // The frames overlap: their top rows hold the second name of a column (channel
        // 7's, above column 1), their first columns the end of the last label of the
        // dial to the left.
        const QRect where(live_dial->Left(), live_dial->Top(), live_dial->Width(), live_dial->Height());
        const QRect scale(8, 20, where.width() - 8, where.height() - 20);
        EXPECT_EQ(live.Image().copy(where).copy(scale), expected.copy(scale))
            << "the dial on the screen is not the dial set up";
    }

    // No channel uses dial 1 now: no name under it; column 1 names channel 2.
    EXPECT_EQ(CountOf(live.Image(), QRect(110, 620, 130, 25), clRed), 0) << "a name under dial 1";
    EXPECT_GT(CountOf(live.Image(), QRect(770, 375, 60, 20), clRed), 0) << "no name above column 1";
}

// The Files page: a test file copied into the folder shown from outside appears in the
// list by itself, in a folder named "wörk"; the "Selected file" box previews the file
// chosen and takes neither typing nor a paste.
TEST_F(OperatorOnTheXServer, TheFilesPageFollowsItsFolderAndItsPreviewTakesNoTyping) {
    StartOnTheScreen();
    RecordFourRuns();
    Form1->remarklinebox1a->SetText("the saved test");
    SaveAs("saved");
    ASSERT_TRUE(fs::exists(folder_ / "saved.z8p"));
    const fs::path work = folder_ / "w\xC3\xB6rk";
    fs::create_directories(work);
    Form1->DirectoryListBox1->SetDirectory(AnsiString((folder_.string() + "/w\xF6rk").c_str()));
    ClickTheTab(Form1->filesside);
    ASSERT_EQ(Form1->filelistbox->Items()->Count(), 0);

    fs::copy_file(folder_ / "saved.z8p", work / "copied.z8p");
    EXPECT_TRUE(QTest::qWaitFor([] { return Form1->filelistbox->Items()->IndexOf("copied.z8p") >= 0; }, 5000))
        << "the list does not show the file copied in";
    const int item = Form1->filelistbox->Items()->IndexOf("copied.z8p");
    ASSERT_GE(item, 0);
    const TRect rect = Form1->filelistbox->ItemRect(item);
    const TPoint at = Form1->filelistbox->ClientToScreen(Point(rect.Left + 20, (rect.Top + rect.Bottom) / 2));
    Operator({"mousemove", QString::number(at.x), QString::number(at.y), "sleep", "0.3", "click", "1", "sleep", "0.3"});
    ASSERT_EQ(Form1->readfilememo->Text(), AnsiString("the saved test"));

    QGuiApplication::clipboard()->setText("pasted");
    Operator(ClickActions(Form1->readfilememo) << "key" << "ctrl+End" << "type" << "--delay" << "40" << " typed");
    Operator(ClickActions(Form1->readfilememo) << "key" << "ctrl+a" << "key" << "ctrl+v" << "sleep" << "0.3");
    Operator(ClickActions(Form1->readfiledate) << "key" << "ctrl+a" << "key" << "Delete" << "sleep" << "0.3");
    EXPECT_EQ(Form1->readfilememo->Text(), AnsiString("the saved test"));
    EXPECT_FALSE(Form1->readfiledate->Text().IsEmpty());
}

// With a brake test shown on the Graphs page, Print says first that the report is of
// the main tests' sessions, and Return (No) prints nothing. The live brake screen
// names its power the brake's; the Graphs page names its own, with or without the
// roller's inertia as the Setup page's "Inertia compensation" says.
TEST_F(OperatorOnTheXServer, WithABrakeTestOnTheGraphsPageEachPowerIsNamedAndPrintSaysWhatItPrints) {
    StartOnTheScreen();
    const LiveScreenGrab live(state::Window(Form17), [] { return brake_speed_raw[0][40] != 0.0; });
    RecordABrakeTest();
    ASSERT_FALSE(live.Image().isNull()) << "the live screen was not seen";
    // "Hp" alone ends before x 165; "Brake Hp" reaches on.
    EXPECT_GT(CountOf(live.Image(), QRect(165, 625, 70, 22), clRed), 0) << "the power dial's name";

    ClickTheTab(Form1->grafside1);
    TickOrUntick(Form1->showtest1);
    ClickOn(Form1->update_grafpage);
    const QRect note(0, 82, Form1->data1->Width(), Form1->data1->Height() - 82);
    const QImage withInertia = GrabScreen(Form1->data1);
    EXPECT_GT(ColoursIn(withInertia, note), 1) << "the legend names no power";
    ClickTheTab(Form1->setupside);
    ASSERT_TRUE(Form1->acc_comp_check->Checked());
    TickOrUntick(Form1->acc_comp_check);
    ClickTheTab(Form1->grafside1);
    ClickOn(Form1->update_grafpage);
    const QImage withoutInertia = GrabScreen(Form1->data1);
    EXPECT_NE(withoutInertia.copy(note), withInertia.copy(note)) << "the same name with and without inertia";

    const std::size_t before = seen_.size();
    AnswerWithReturn();
    ClickOn(Form1->print_button);
    ASSERT_EQ(seen_.size(), before + 1) << "one question, and no print settings";
    EXPECT_EQ(seen_.back().caption, "Print");
    EXPECT_NE(seen_.back().text.find("main tests' sessions"), std::string::npos) << seen_.back().text;
    EXPECT_EQ(seen_.back().returnPresses, "No");
}

// The link window's close over a map corrected by "Calculate" and not saved asks, and
// Return keeps the window and the map; once the map is saved the close asks nothing.
TEST_F(OperatorOnTheXServer, TheLinkAsksBeforeItsWindowClosesOverACorrectedMapNotSaved) {
    StartOnTheScreen();
    Form1->test360button->SetChecked(true);  // the ignition pick-up gives each run its rpm
    Form1->channel1button->SetChecked(true);  // and the lambda channel its A/F
    RecordFourRuns();
    Write("pc.djm", linktest::BuildDjm());
    const fs::path map = folder_ / "pc.djm";
    ClickTheTab(Form1->testside);
    ClickOn(Form1->injectionlink_button);
    TForm15* link = state::Window(Form15);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(link->Widget()->windowHandle(), 5000));
    link->ecu_type_select->SetItemIndex(0);  // a .djm map
    AnswerWithTheName(map.string());
    ClickOn(link->openlinkfile);
    ASSERT_TRUE(link->fuelMap.has_value());
    const auto cells = [link] {
        std::vector<AnsiString> all;
        for (int r = 0; r < link->fuelMap->rows; ++r)
            for (int c = 0; c < link->fuelMap->columns; ++c) all.push_back(link->af_grid->Cells(c, r));
        return all;
    };
    const std::vector<AnsiString> read = cells();
    ClickOn(link->run_label[0]);
    ASSERT_TRUE(link->userundata[0]->Checked());
    ClickOn(link->calc_table);
    const std::vector<AnsiString> corrected = cells();
    ASSERT_NE(corrected, read) << "Calculate corrected nothing";

    const std::size_t before = seen_.size();
    AnswerWithReturn();
    CloseByTheWindowManager(link);
    ASSERT_EQ(seen_.size(), before + 1);
    EXPECT_EQ(seen_.back().caption, "Injection link");
    EXPECT_NE(seen_.back().text.find("not saved"), std::string::npos) << seen_.back().text;
    EXPECT_EQ(seen_.back().returnPresses, "No");
    EXPECT_TRUE(link->Visible());
    EXPECT_EQ(cells(), corrected);

    AnswerWithTheName((folder_ / "corrected.djm").string());
    ClickOn(link->savelinkfile);
    ASSERT_TRUE(fs::exists(folder_ / "corrected.djm"));
    const std::size_t saved = seen_.size();
    ClickOn(link->close_form15);
    EXPECT_EQ(seen_.size(), saved) << "the close asked: " << seen_.back().text;
    EXPECT_FALSE(link->Visible());
}

}  // namespace
