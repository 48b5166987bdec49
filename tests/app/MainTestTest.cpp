// A main test as the operator runs it: F3 (or a test button) on the main window, OK at
// "Start new test", then the simulated bench's operator drives the runs with the
// throttle and the remote button. Afterwards slot 0 holds four runs, the live screen
// is closed and the main window shows its remarks page.
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>

#include "StartupFixture.h"
#include "bench/NeedleTables.h"
#include "bench/TestSettings.h"
#include "files/ConversionWindow.h"
#include "files/LeftScaleWindow.h"
#include "link/InjectionLinkWindow.h"
#include "link/MapFixtures.h"
#include "gauges/GvAngularMeter.h"
#include "gauges/GvPowerButton.h"
#include "platform/framework/BusyAnswers.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Flush.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/ScreenGrab.h"
#include "platform/framework/StringGrid.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"
#include "platform/kernel/Clock.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Cp1252.h"
#include "state/DisplaySettings.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"
#include "widgets/SpinEdit.h"

using namespace apptest;

namespace {

constexpr double kNumerator = 5.6772 * 2'000'000.0;

class MainTestTest : public StartupTest {
public:
    void TearDown() override {
        if (Form1 != nullptr) Form1->Hide();
        StartupTest::TearDown();
    }

    static void PressF3() { QTest::keyClick(Form1->Widget(), Qt::Key_F3); }
    static void AnswerStartNewTest(int answer = IDOK) { fw::QueueAnswer(fw::BoxAnswer::Button(answer, "Test")); }

    // A click in the middle of a control, on the window it lies on (a radio button on
    // its mark, which its text may not reach to the middle).
    static void Click(TControl* control) {
        auto* windowed = dynamic_cast<TWinControl*>(control);
        if (windowed != nullptr && windowed->Widget() != nullptr) {
            const QPoint at = dynamic_cast<TRadioButton*>(control) != nullptr
                                  ? QPoint(6, control->Height() / 2)
                                  : QPoint(control->Width() / 2, control->Height() / 2);
            QTest::mouseClick(windowed->Widget(), Qt::LeftButton, {}, at);
            return;
        }
        const QPoint middle(control->Left() + control->Width() / 2, control->Top() + control->Height() / 2);
        QTest::mouseClick(control->Parent()->Widget(), Qt::LeftButton, {}, middle);
    }

    // Samples of run `run` in slot 0, up to its first zero count.
    static std::vector<std::uint32_t> Run(int run) {
        const std::uint32_t* counts = &slot_speed_counts[0][run * 1600];
        return {counts, std::find(counts, counts + 1600, 0u)};
    }
    static double SpeedOfPass(const std::vector<std::uint32_t>& counts, std::size_t pass) {
        return kNumerator / ((std::uint64_t{counts[2 * pass]} + counts[2 * pass + 1]) / 2);
    }

    void ExpectFourRecordedRuns() {
        for (int run = 0; run < 4; ++run) {
            SCOPED_TRACE(run);
            const std::vector<std::uint32_t> counts = Run(run);
            ASSERT_GT(counts.size(), 200u);
            EXPECT_EQ(counts.size() % 2, 0u) << "two samples a pass";
            double top = 0.0;
            for (std::size_t pass = 0; pass < counts.size() / 2; ++pass) top = std::max(top, SpeedOfPass(counts, pass));
            EXPECT_GT(top, 185.0);
            EXPECT_LT(SpeedOfPass(counts, counts.size() / 2 - 1), 55.0) << "the run ended below 55 km/h";
        }
    }

    void ExpectScreenClosedOnRemarksPage() {
        EXPECT_FALSE(state::Window(Form12)->Visible());
        EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->remarksside);
    }
};

TEST_F(MainTestTest, F3RecordsFourRunsIntoSlotZeroAndShowsTheRemarksPage) {
    StartProgram();
    Form1->test360button->SetChecked(true);
    Form1->speedo_x->SetText("12");
    Form1->speedo_y->SetText("34");
    slot_header_words[0][0] = -1;
    AnswerStartNewTest();
    PressF3();
    ExpectFourRecordedRuns();
    ExpectScreenClosedOnRemarksPage();
    EXPECT_EQ(state::Window(Form12)->Left(), 12) << "the first test's screen opened at the set-up's place";
    EXPECT_EQ(state::Window(Form12)->Top(), 34);
    EXPECT_EQ(slot_header_words[0][0], zovi_type_code);
    // The ignition pick-up: both samples of a pass carry the pass's rpm, 55 rpm per km/h.
    const std::vector<std::uint32_t> counts = Run(1);
    for (std::size_t i = 100; i + 1 < counts.size(); i += 2) {
        EXPECT_EQ(slot_rpm_counts[0][1600 + i], slot_rpm_counts[0][1600 + i + 1]);
        EXPECT_NEAR(slot_rpm_counts[0][1600 + i] / (kNumerator / counts[i + 1]), 55.0, 2.0) << i;
    }
    EXPECT_NEAR(StrToFloat(Form1->rpm100kmtedit3->Text()), 5500.0, 100.0) << "the rpm at 100 km/h of run 3";
    EXPECT_TRUE(DacWritesOfTest().empty()) << "no brake fitted: no brake output";
}

// Each test's dials take the ranges in use whatever the ones before: a range wholly
// below the last test's runs its test as readily (it stopped the test with the dial's
// range error when the maximum came first).
TEST_F(MainTestTest, EachTestsDialsTakeTheirRangesWhateverTheRangesBefore) {
    StartProgram();
    const int ranges[][2] = {{300, 8000}, {0, 5}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(range[1]);
        display_settings[state::kDialsFirst] = range[0];
        display_settings[state::kDialsFirst + 1] = range[1];
        fw::ClearShownBoxes();
        AnswerStartNewTest();
        PressF3();
        ASSERT_EQ(fw::ShownBoxes().size(), 1u) << fw::ShownBoxes().back().Caption.c_str() << ": "
                                               << fw::ShownBoxes().back().Text.c_str();
        ExpectFourRecordedRuns();
        EXPECT_EQ(state::Window(Form12)->dialmeter1->MinValue(), range[0]);
        EXPECT_EQ(state::Window(Form12)->dialmeter1->MaxValue(), range[1]);
    }
}

// The window manager's close during a test is held until the test ends (the program
// answers the window manager meanwhile); then the operator says once whether to quit
// and lose the runs recorded and not saved. The close may come to the main window or
// to the live screen, which has the focus during the test (Alt+F4 goes to it): either
// is the close of the program.
void CloseAskedDuringTheTest(MainTestTest& test, TCustomForm* window, int answer) {
    MainTestTest::AnswerStartNewTest();
    fw::QueueAnswer(fw::BoxAnswer::Button(answer, "Quit"));
    const CloseDuringTheTest close(window, state::Window(Form12));
    MainTestTest::PressF3();
    ASSERT_TRUE(close.Asked());
    test.ExpectScreenClosedOnRemarksPage();
    ASSERT_FALSE(fw::ShownBoxes().empty());
    EXPECT_NE(fw::ShownBoxes().back().Text.Pos("discard the runs recorded and not saved"), 0);
    EXPECT_FALSE(fw::TakeHeldCloses()) << "asked once";
}

TEST_F(MainTestTest, ACloseAskedDuringTheTestAndNoKeepsTheProgramWithItsRuns) {
    StartProgram();
    CloseAskedDuringTheTest(*this, Form1, IDNO);
    ExpectFourRecordedRuns();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(Form1->Visible()) << "the result stays shown";
}

TEST_F(MainTestTest, ACloseAskedDuringTheTestAndYesQuits) {
    StartProgram();
    CloseAskedDuringTheTest(*this, Form1, IDYES);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainTestTest, AltF4OnTheLiveScreenDuringTheTestIsTheProgramsClose) {
    StartProgram();
    CloseAskedDuringTheTest(*this, state::Window(Form12), IDYES);
    EXPECT_TRUE(Application->Terminated());
}

// A check records nothing and clears the main test's runs: a close held during it
// quits when it ends, unless a brake-controlled test's run is still unsaved, which the
// operator is asked about first.
TEST_F(MainTestTest, ACloseDuringACheckQuitsAtItsEnd) {
    StartProgram();
    Form1->test360button->SetChecked(true);
    AnswerStartNewTest();
    PressF3();
    ExpectFourRecordedRuns();
    fw::ClearShownBoxes();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDYES, "Rev. Counter check"));  // the runs may go
    AnswerStartNewTest();
    const CloseDuringTheTest close(state::Window(Form12), state::Window(Form12));
    Click(Form1->revcountercheck_button);
    ASSERT_TRUE(close.Asked());
    EXPECT_EQ(fw::ShownBoxes().size(), 2u) << "only the check's questions: nothing unsaved is left to ask about";
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainTestTest, ACloseDuringACheckAsksFirstForABrakeRunNotSaved) {
    StartProgram();
    Form1->continoustest_check->SetChecked(false);  // record the samples
    AnswerStartNewTest();
    Click(Form1->constant_velocity_button);
    ASSERT_GT(brake_speed_raw[0][10], 0.0) << "the brake test recorded its run";
    fw::QueueAnswer(fw::BoxAnswer::Button(IDNO, "Quit"));
    const CloseDuringTheTest close(state::Window(Form12), state::Window(Form12));
    Click(Form1->checkadchannels_button);
    ASSERT_TRUE(close.Asked());
    ASSERT_FALSE(fw::ShownBoxes().empty());
    EXPECT_NE(fw::ShownBoxes().back().Text.Pos("discard the runs recorded and not saved"), 0);
    EXPECT_FALSE(Application->Terminated());
    EXPECT_GT(brake_speed_raw[0][10], 0.0) << "the run is kept";
}

// A check clears slot 0 as a test does and records nothing: with runs recorded and not
// saved it asks first. No keeps them and starts nothing (the bench is not even told of
// the check); Yes lets the check run and clear them.
TEST_F(MainTestTest, ACheckAsksBeforeItClearsRunsNotSaved) {
    StartProgram();
    Form1->test360button->SetChecked(true);  // the rev-counter check needs the pick-up
    const struct Case {
        const char* check;
        TControl* button;
        bool asksStartNewTest;
    } cases[] = {{"Check A/D Channels", Form1->checkadchannels_button, false},
                 {"Rev. Counter check", Form1->revcountercheck_button, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.check);
        AnswerStartNewTest();
        PressF3();
        ExpectFourRecordedRuns();
        fw::ClearShownBoxes();
        fw::QueueAnswer(fw::BoxAnswer::Button(IDNO, k.check));
        Click(k.button);
        ASSERT_EQ(fw::ShownBoxes().size(), 1u);
        EXPECT_NE(fw::ShownBoxes().back().Text.Pos("clears the runs recorded and not saved"), 0);
        ExpectFourRecordedRuns();
        EXPECT_TRUE(main_runs_unsaved);
        EXPECT_EQ(bench_->Scenario(), "main-test") << "the bench was not told of the check";

        fw::QueueAnswer(fw::BoxAnswer::Button(IDYES, k.check));
        if (k.asksStartNewTest) AnswerStartNewTest();
        Click(k.button);
        EXPECT_EQ(fw::PendingAnswers(), 0);
        EXPECT_EQ(Run(0).size(), 0u) << "the check cleared the runs";
        EXPECT_FALSE(main_runs_unsaved);
        fw::ClearShownBoxes();
        if (k.asksStartNewTest) AnswerStartNewTest(IDCANCEL);
        Click(k.button);
        EXPECT_EQ(fw::ShownBoxes().size(), k.asksStartNewTest ? 1u : 0u) << "nothing unsaved: nothing more to ask";
    }
}

// Every close of the program asks while runs are recorded and not saved, the idle
// program's too: No keeps the program and its runs, Yes quits. Saved (or no) runs
// quit without a question.
TEST_F(MainTestTest, EveryCloseAsksWhileRunsAreNotSaved) {
    StartProgram();
    AnswerStartNewTest();
    PressF3();
    ExpectFourRecordedRuns();
    fw::ClearShownBoxes();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDNO, "Quit"));
    Form1->Close();
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString("Quit and discard the runs recorded and not saved?"));
    EXPECT_FALSE(Application->Terminated());
    EXPECT_TRUE(state::SharedBuffersAllocated()) << "the program keeps its buffers";
    ExpectFourRecordedRuns();

    fw::QueueAnswer(fw::BoxAnswer::Button(IDYES, "Quit"));
    Form1->Close();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainTestTest, ACloseWithNothingUnsavedQuitsWithoutAQuestion) {
    StartProgram();
    main_runs_unsaved = brake_run_unsaved = false;
    Form1->Close();
    EXPECT_TRUE(fw::ShownBoxes().empty());
    EXPECT_TRUE(Application->Terminated());
}

// A fuel map corrected in the injection link and not saved is asked about when the
// program closes, for the link window closes with it unasked: No keeps the program
// and the map, Yes quits.
TEST_F(MainTestTest, ACloseAsksWhileTheLinksMapHoldsChangesNotSaved) {
    StartProgram();
    main_runs_unsaved = brake_run_unsaved = false;
    Write("pc.djm", linktest::BuildDjm());
    const fs::path map = folder_ / "pc.djm";
    TForm15* link = state::Window(Form15);
    link->ecu_type_select->SetItemIndex(0);  // a .djm map
    fw::QueueAnswer(fw::BoxAnswer::OpenFile(AnsiString(Utf8ToCp1252(map.string()))));
    link->openlinkfile->Click();
    ASSERT_TRUE(link->fuelMap.has_value());
    fw::ClearShownBoxes();
    const AnsiString typed = link->af_grid->Cells(0, 0) + "1";
    link->af_grid->SetCells(0, 0, typed);
    fw::QueueAnswer(fw::BoxAnswer::Button(IDNO, "Injection link"));
    Form1->Close();
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    EXPECT_NE(fw::ShownBoxes().back().Text.Pos("Quit and discard them?"), 0) << fw::ShownBoxes().back().Text.c_str();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(link->af_grid->Cells(0, 0), typed);

    fw::QueueAnswer(fw::BoxAnswer::Button(IDYES, "Injection link"));
    Form1->Close();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainTestTest, WithTheBrakeEnabledTheOutputsFollowTheTest) {
    StartProgram();
    Form1->enablebrakebox->SetChecked(true);
    AnswerStartNewTest();
    Click(Form1->starttest_button);
    ExpectFourRecordedRuns();
    ExpectScreenClosedOnRemarksPage();
    // 80 % between runs, released during each run (0 % "during Testrun"); after the
    // test 0, then the "% Decelleration Brake" output again.
    const std::vector<unsigned> expected = {3276, 0, 3276, 0, 3276, 0, 3276, 0, 3276, 0, 3276};
    EXPECT_EQ(DacWritesOfTest(), expected);
}

TEST_F(MainTestTest, HoldnGoHoldsItsSpeedBeforeEachRun) {
    StartProgram();
    Form1->enablebrakebox->SetChecked(true);
    Form1->use_holdn_go_check->SetChecked(true);
    AnswerStartNewTest();
    PressF3();
    ExpectFourRecordedRuns();
    for (int run = 0; run < 4; ++run)
        EXPECT_NEAR(SpeedOfPass(Run(run), 0), 70.0, 2.5) << "run " << run << " starts from the held speed";
    const std::vector<unsigned> written = DacWritesOfTest();
    EXPECT_EQ(std::count(written.begin(), written.end(), 1433u), 4) << "the regulation restarts before each run";
    EXPECT_GT(written.size(), 40u) << "the step controller moved the brake while waiting";
}

TEST_F(MainTestTest, PreRecordedRpmGivesEveryRunTheRatio) {
    StartProgram();
    Form1->test360button->SetChecked(true);
    AnswerStartNewTest();
    Click(Form1->prerecordrpm_button);
    ExpectFourRecordedRuns();
    for (int run = 0; run < 4; ++run) EXPECT_NEAR(slot_header_values[0][run], 55.0, 0.6);
    EXPECT_NEAR(StrToFloat(Form1->rpm100kmtedit->Text()), 5500.0, 60.0);
    EXPECT_EQ(rpm_pickup_on, 2) << "the runs took their rpm from the speed";
    EXPECT_EQ(slot_rpm_counts[0][10], 0u);
    ExpectScreenClosedOnRemarksPage();
}

TEST_F(MainTestTest, PresetRpmTakesTheSpeedAtWhichItIsReached) {
    StartProgram();
    Form1->preset_rpmtest_button->SetChecked(true);
    AnswerStartNewTest();
    PressF3();
    EXPECT_EQ(main_test_mode, 2);
    ExpectFourRecordedRuns();
    EXPECT_NEAR(slot_header_values[0][0], 55.0, 1.0) << "5000 rpm over the speed of the press";
    EXPECT_EQ(Form1->rpm100kmtedit4->Text(), Form1->rpm100kmtedit->Text());
}

// A box the test reads (a conversion factor, a lambda label's position) that holds no
// number stops the test before the last runs are cleared: the box is named, the
// screen closes with the brake off, and the runs stay.
TEST_F(MainTestTest, ABoxThatIsNoNumberStopsTheTestAndKeepsTheLastRuns) {
    StartProgram();
    AnswerStartNewTest();
    PressF3();
    ExpectFourRecordedRuns();
    const std::vector<std::uint32_t> runs(&slot_speed_counts[0][0], &slot_speed_counts[0][0] + state::kSlotSamples);
    struct Case {
        TEdit* box;
        const char* typed;
        const char* named;
    } const cases[] = {
        {state::Window(Form8)->mul2edit, "2,5,1", "\"* / factor\" of channel 2 holds \"2,5,1\", which is no number"},
        {state::Window(Form6)->lmbpos3edit, "12a",
         "\"Position\" of row 3 of the Hi.Res. lambda scale holds \"12a\", which is no whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const AnsiString kept = c.box->Text();
        c.box->SetText(c.typed);
        AnswerStartNewTest();
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Test stopped"));
        PressF3();
        ASSERT_EQ(fw::PendingAnswers(), 0);
        EXPECT_EQ(fw::ShownBoxes().back().Text.Pos(c.named), 1) << fw::ShownBoxes().back().Text.c_str();
        EXPECT_FALSE(state::Window(Form12)->Visible());
        EXPECT_EQ(bench_->BrakeOutput(), 0u);
        EXPECT_EQ(std::vector<std::uint32_t>(&slot_speed_counts[0][0], &slot_speed_counts[0][0] + state::kSlotSamples),
                  runs);
        c.box->SetText(kept);
    }
}

TEST_F(MainTestTest, PresetRpmThatIsNoNumberRecordsNothing) {
    StartProgram();
    Form1->preset_rpmtest_button->SetChecked(true);
    Form1->preset_edit->SetText("x");
    slot_header_values[0][0] = 12.5;
    AnswerStartNewTest();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Error"));
    PressF3();
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString("Speed/Rpm data error, repeat test"));
    EXPECT_EQ(Run(0).size(), 0u);
    EXPECT_EQ(slot_header_values[0][0], 12.5);
    EXPECT_FALSE(state::Window(Form12)->Visible());
}

TEST_F(MainTestTest, RevCounterCheckEndsByTheRemoteWithoutRecording) {
    StartProgram();
    Form1->test360button->SetChecked(true);
    AnswerStartNewTest();
    Click(Form1->revcountercheck_button);
    EXPECT_EQ(rev_counter_check, 1);
    EXPECT_FALSE(state::Window(Form12)->Visible());
    EXPECT_EQ(Run(0).size(), 0u);
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->testside) << "a check does not turn the page";
    EXPECT_NEAR(static_cast<double>(rpm_scale50) / ignition_period, 1500.0, 60.0) << "idling at the end";
}

TEST_F(MainTestTest, AnalogCheckAsksNothingAndEndsByTheRemote) {
    StartProgram();
    Form1->channel1button->SetChecked(true);
    const std::int64_t before = bench_->NowNs();
    Click(Form1->checkadchannels_button);
    EXPECT_EQ(main_test_mode, 3);
    EXPECT_TRUE(fw::ShownBoxes().empty()) << "no question before the check";
    EXPECT_FALSE(state::Window(Form12)->Visible());
    EXPECT_GT(bench_->NowNs() - before, 3'000'000'000) << "the operator's three seconds of revving passed";
}

// After an A/D check (the throttle channel and its box on the screen) the simulated
// rider stays at the throttle for its calibration: closed for "Set 0 % Throttle",
// wide open for "Set 100% Throttle", and closed again after it.
TEST_F(MainTestTest, ThrottleIsCalibratedAfterTheAnalogCheck) {
    StartProgram();
    Form1->channel10button->SetChecked(true);
    Form1->ch10_thrpos_check->SetChecked(true);
    Click(Form1->checkadchannels_button);
    Click(Form1->set0pct_button);
    Click(Form1->set100pct_button);
    EXPECT_EQ(Form1->thr_0_edit->Text(), AnsiString("0.501"));
    EXPECT_EQ(Form1->thr_100_edit->Text(), AnsiString("4.501"));
    Click(Form1->set0pct_button);
    EXPECT_EQ(Form1->thr_0_edit->Text(), AnsiString("0.501")) << "the rider let the throttle close";
}

TEST_F(MainTestTest, CancelAtStartNewTestTouchesNothing) {
    StartProgram();
    Form1->enablebrakebox->SetChecked(true);
    weather_station = 1;
    corr_factor[0] = 0.875;
    slot_speed_counts[0][5] = 4711;
    slot_analog[2][0][1][1599] = 99;
    AnswerStartNewTest(IDCANCEL);
    PressF3();
    EXPECT_EQ(slot_speed_counts[0][5], 4711u);
    EXPECT_EQ(slot_analog[2][0][1][1599], 99);
    EXPECT_EQ(corr_factor[0], 0.875);
    EXPECT_TRUE(DacWritesOfTest().empty());
    EXPECT_FALSE(state::Window(Form12)->Visible());
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->testside);
}

// The rider stands a minute on the roller at "Press button for next test", then starts
// the second run with the remote at standstill and drives off: the program waits for
// him as long as he takes, the screen follows all the while, and the four runs are
// recorded, the second from standstill.
TEST_F(MainTestTest, AMinutesStandstillWaitsForTheRiderWhileTheScreenFollows) {
    StartProgramRiding(sim::LoadScenario("main-test-standstill", "/nonexistent"));
    std::vector<std::int64_t> refreshes;
    kernel::SetHookClock([wall = kernel::WallNs()]() mutable { return wall += 20'000'000; });
    {
        const AtTheProgramsWaits refreshed([&] { refreshes.push_back(bench_->NowNs()); });
        AnswerStartNewTest();
        PressF3();
    }
    kernel::SetHookClock({});
    ExpectFourRecordedRuns();
    ExpectScreenClosedOnRemarksPage();
    EXPECT_GT(bench_->NowNs(), 60'000'000'000);
    EXPECT_GT(slot_speed_counts[0][1600], 4'000'000u) << "run 2's first period spans the wait at standstill";
    ASSERT_GT(refreshes.size(), 100u);
    std::int64_t longest = 0;
    for (std::size_t k = 1; k < refreshes.size(); ++k) longest = std::max(longest, refreshes[k] - refreshes[k - 1]);
    EXPECT_LT(longest, 3'000'000'000) << "the screen followed during the standstill";
}

// The throttle box beside the run number: the columns of the live screen's box that
// show white, from the first to the last (three digits of 24 points take about 60).
int WhiteColumnsOfThrottleBox() {
    const TForm12& screen = *state::Window(Form12);
    const TPoint origin = screen.ClientOrigin();
    const QRect box(383, 375, 470 - 383, 405 - 375);
    const QImage shot = GrabScreen(box.translated(origin.x, origin.y));
    int first = -1, last = -1;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (shot.pixel(x, y) == qRgb(255, 255, 255)) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

// With throttle recording on (the throttle calibrated at 0.501 V and 4.501 V, the
// lambda channel beside it), the operator at full throttle reads "100" in the box
// through each run, and each run records it.
TEST_F(MainTestTest, TheThrottleBoxShowsFullThrottleThroughEachRun) {
    StartProgram();
    Form1->channel1button->SetChecked(true);
    Form1->channel10button->SetChecked(true);
    Form1->ch10_thrpos_check->SetChecked(true);
    Form1->thr_0_edit->SetText("0.501");
    Form1->thr_100_edit->SetText("4.501");
    int looks = 0, hundreds = 0;
    std::int64_t fullSince = -1;
    // Paced to the wall clock, the bench keeps the program in step with real time: the
    // hook's 16 ms pass in bench time, mostly inside the loop's drawing.
    kernel::SetHookClock([&] { return bench_->NowNs(); });
    {
        const AtTheProgramsWaits looked([&] {
            FlushScreen();
            const bool full = state::Window(Form12)->Visible() && bench_->GetOperator().Throttle() >= 1.0;
            if (!full) {
                fullSince = -1;
                return;
            }
            if (fullSince < 0) fullSince = bench_->NowNs();
            if (bench_->NowNs() - fullSince < 50'000'000) return;  // the box has had a pass since
            ++looks;
            if (WhiteColumnsOfThrottleBox() >= 45) ++hundreds;
        });
        AnswerStartNewTest();
        PressF3();
    }
    kernel::SetHookClock({});
    ExpectFourRecordedRuns();
    EXPECT_GT(looks, 40);
    EXPECT_EQ(hundreds, looks) << "looks at the box at full throttle that read 100";
    for (int run = 0; run < 4; ++run) {
        const std::uint16_t* recorded = slot_throttle_pct[0][run];
        EXPECT_EQ(*std::max_element(recorded, recorded + 1600), 100u) << "run " << run;
    }
}

// A working folder from before the analog settings file was shipped: start-up says so,
// and the test runs with the shipped analog settings.
TEST_F(MainTestTest, AFolderWithoutTheAnalogSettingsFileRunsATest) {
    leftOut_ = {"vandor_zovi.ana"};
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    StartProgram();
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    EXPECT_EQ(fw::ShownBoxes()[0].Text.Pos("Cannot read .ana file\nCannot open file"), 1) << fw::ShownBoxes()[0].Text.c_str();
    EXPECT_NE(fw::ShownBoxes()[0].Text.Pos("\nThe analog channels keep the settings the program is shipped with."), 0);
    AnswerStartNewTest();
    PressF3();
    ExpectFourRecordedRuns();
    ExpectScreenClosedOnRemarksPage();
}

// The roller never turns: the bench reports the missing pulses, the screen closes and
// the brake (at 80 % since the set-up) is released.
TEST_F(MainTestTest, AStalledBenchClosesTheScreenAndReleasesTheBrake) {
    StartProgram("stop\n");
    Form1->enablebrakebox->SetChecked(true);
    AnswerStartNewTest();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Test stopped"));
    PressF3();
    const AnsiString message = fw::ShownBoxes().back().Text;
    EXPECT_NE(message.Pos("roller pulses"), 0) << message.c_str();
    EXPECT_NE(message.Pos("brake output set to 0"), 0) << message.c_str();
    EXPECT_FALSE(state::Window(Form12)->Visible());
    EXPECT_EQ(bench_->BrakeOutput(), 0u);
    EXPECT_EQ(DacWritesOfTest().front(), 3276u);
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->testside);
}

// A dial whose minimum lies above its maximum: the gauge refuses the range before any
// buffer is cleared.
TEST_F(MainTestTest, ADialRangeErrorClosesTheScreenBeforeAnythingIsCleared) {
    StartProgram();
    Form1->enablebrakebox->SetChecked(true);
    display_settings[state::kDialsFirst] = 200;
    display_settings[state::kDialsFirst + 1] = 100;
    slot_speed_counts[0][0] = 4711;
    AnswerStartNewTest();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Test stopped"));
    PressF3();
    EXPECT_EQ(fw::ShownBoxes().back().Text.Pos("Dial 1 \"Min. Value\" holds 200, which lies above its \"Max. Value\" 100"), 1)
        << fw::ShownBoxes().back().Text.c_str();
    EXPECT_FALSE(state::Window(Form12)->Visible());
    EXPECT_EQ(bench_->BrakeOutput(), 0u);
    EXPECT_EQ(slot_speed_counts[0][0], 4711u);
}

TEST_F(MainTestTest, ABenchWithoutTheTestsSettingsRefusesItBeforeAnythingStarts) {
    StartProgram();
    Form1->test720button->SetChecked(true);  // the bench's pick-up gives an impulse every 360 degrees
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Test"));
    PressF3();
    ASSERT_EQ(fw::ShownBoxes().size(), 1u);
    EXPECT_NE(fw::ShownBoxes()[0].Text.Pos("360"), 0) << fw::ShownBoxes()[0].Text.c_str();
    EXPECT_FALSE(state::Window(Form12)->Visible());
    EXPECT_TRUE(DacWritesOfTest().empty());
}

TEST_F(MainTestTest, RpmRadiosChooseTheButtonsAndTheCaption) {
    StartProgram();
    // The program starts with "No RPM registration": nothing to pre-record or check.
    ASSERT_TRUE(Form1->norpmtestbutton->Checked());
    EXPECT_FALSE(Form1->revcountercheck_button->Enabled());
    EXPECT_FALSE(Form1->prerecordrpm_button->Enabled());
    struct Case {
        TRadioButton* radio;
        bool buttons;
        const char* caption;
    };
    const Case cases[] = {{Form1->test720button, true, "Start Test w. RPM"},
                          {Form1->preset_rpmtest_button, false, "Start Preset Test"},
                          {Form1->testuserdefbutton, true, "Start Test w. RPM"},
                          {Form1->norpmtestbutton, false, "Start Test"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Click(c.radio);
        EXPECT_EQ(Form1->starttest_button->Caption(), AnsiString(c.caption));
        EXPECT_EQ(Form1->revcountercheck_button->Enabled(), c.buttons);
        EXPECT_EQ(Form1->prerecordrpm_button->Enabled(), c.buttons);
    }
}

TEST_F(MainTestTest, ThrottleButtonsMeasureTheSensorVolts) {
    StartProgram();
    Click(Form1->set0pct_button);
    Click(Form1->set100pct_button);
    // The rider's throttle is closed: the sensor gives its 0.5 V (410 counts), shown to
    // the millivolt so that the box shows it whole.
    EXPECT_EQ(Form1->thr_0_edit->Text(), AnsiString("0.501"));
    EXPECT_EQ(Form1->thr_0_edit->Text(), Form1->thr_100_edit->Text());
}

TEST_F(MainTestTest, ThrottleCalibrationIsHeldToTheSensorsRange) {
    StartProgram();
    Form1->thr_0_edit->SetText("-0,3");
    Form1->thr_100_edit->SetText("7.2");
    read_throttle_calibration();
    EXPECT_EQ(throttle_zero_volts, 0.0);
    EXPECT_EQ(throttle_full_volts, 5.0);
    EXPECT_DOUBLE_EQ(throttle_volts_per_pct, 0.05);
    Form1->thr_100_edit->SetText("volts");
    EXPECT_THROW(read_throttle_calibration(), EConvertError);
    EXPECT_EQ(throttle_full_volts, 5.0) << "a text that is no number changes nothing";
}

TEST_F(MainTestTest, BrakeTestSettingsFromTheTestPages) {
    StartProgram();
    Form1->mphflagbox->SetChecked(true);
    Form1->preset_edit->SetValue(0);
    Form1->hp_reg_edit->SetText("0,68");
    Form1->moment_edit->SetText("0");
    Form1->test180button->SetChecked(true);
    brake_speed_raw[0][9999] = 3.0;
    brake_torque_raw[0][0] = 3.0;
    read_brake_settings();
    EXPECT_EQ(speed_in_mph, 1);
    EXPECT_EQ(preset_rpm_value, 1000.0);
    EXPECT_DOUBLE_EQ(hp_cal_factor, 0.68);
    EXPECT_EQ(torque_cal_factor, 1.0);
    EXPECT_EQ(rpm_pickup_brake, 1);
    EXPECT_EQ(rpm_scale, 1'200'000);
    EXPECT_DOUBLE_EQ(speed_numerator_unit, speed_count_numerator) << "brake tests measure in km/h, also in mph";
    EXPECT_EQ(gauge_marker_positions[4], 227);
    EXPECT_EQ(gauge_marker_positions[6], 461);
    EXPECT_EQ(gauge_marker_positions[11], 279);
    EXPECT_EQ(brake_speed_raw[0][9999], 3.0) << "reading the settings keeps the last run";
    EXPECT_EQ(brake_torque_raw[0][0], 3.0);
}

// With a weather station the test ends with the correction factor of the chosen
// standard for slot 0, from the bench's 20 degC, 50 % and 1013 mbar, which the type 2
// station gives as 3662 counts, 1012.92 mbar: cf0 =
// sqrt((1.8 T + a) / 537) x p_ref / p x 1.18 - 0.18 with (a, p_ref) = (506, 1012) for
// STP, (501, 993) for DIN and (492, 990) for the others, times 1.014 for the humidity.
TEST_F(MainTestTest, TheCorrectionFactorOfEachStandardFollowsTheTest) {
    StartProgram();
    weather_station = 1;
    struct {
        int standard;
        const char* factor;
    } const cases[] = {{0, "1.018"}, {1, "0.977"}, {2, "0.990"}, {3, "0.977"}, {4, "0.977"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        Form1->PageControl1->SetActivePage(Form1->testside);
        Form1->corrchoice->SetItemIndex(c.standard);
        corr_factor[0] = 0.0;
        AnswerStartNewTest();
        PressF3();
        ExpectScreenClosedOnRemarksPage();
        EXPECT_EQ(Form1->correctionedit->Text(), AnsiString(c.factor));
        EXPECT_NEAR(corr_factor[0], std::atof(c.factor), 0.0005);
        EXPECT_EQ(slot_header_words[0][5], c.standard);
    }
}

// "Use Channel 10 for Throttle Position recording": every pass stores the throttle
// percent of the calibrated sensor (0.5 V closed, 4.5 V open) and each run keeps its
// throttle range; run 1's word then gives way to the roller type code.
TEST_F(MainTestTest, ThrottleRecordingKeepsEachRunsThrottleRange) {
    StartProgram();
    Form1->ch10_thrpos_check->SetChecked(true);
    Form1->thr_0_edit->SetText("0,5");
    Form1->thr_100_edit->SetText("4,5");
    AnswerStartNewTest();
    PressF3();
    ExpectFourRecordedRuns();
    EXPECT_DOUBLE_EQ(throttle_volts_per_pct, 0.04);
    for (int run = 1; run < 4; ++run) EXPECT_EQ(slot_header_words[0][run], 100) << run;
    EXPECT_EQ(slot_header_words[0][0], zovi_type_code);
    const std::uint16_t* throttle = slot_throttle_pct[0][2];
    EXPECT_EQ(*std::max_element(throttle, throttle + 1600), 100);
    EXPECT_EQ(throttle[0], throttle[1]) << "both samples of a pass";
}

// "Show speed as MPH": Hold'n Go holds 70 mph (112.7 km/h) and a run ends when the
// speed falls below 55 mph (88.5 km/h), not 55 km/h.
TEST_F(MainTestTest, WithMphTheHoldAndTheEndOfARunAreInMph) {
    StartProgram();
    Form1->mphflagbox->SetChecked(true);
    Form1->enablebrakebox->SetChecked(true);
    Form1->use_holdn_go_check->SetChecked(true);
    AnswerStartNewTest();
    PressF3();
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        const std::vector<std::uint32_t> counts = Run(run);
        ASSERT_GT(counts.size(), 200u);
        EXPECT_NEAR(SpeedOfPass(counts, 0), 112.7, 4.0);
        const double last = SpeedOfPass(counts, counts.size() / 2 - 1);
        EXPECT_LT(last, 88.5);
        EXPECT_GT(last, 80.0) << "ended as soon as it fell below 55 mph";
    }
}

}  // namespace
