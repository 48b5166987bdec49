// The brake-controlled tests as the operator runs them: a button on the main window's
// "Test" page, OK at "Start new test", then the simulated bench's operator rides the
// test with the throttle, the remote button and the up/down switch. The brake holds
// the steps, the locked speed, the road load or the constant force; afterwards slot 0
// holds the run, the live screen is closed and the brake output is 0.
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "StartupFixture.h"
#include "bench/BrakeTestScreen.h"
#include "bench/BrakeTestStart.h"
#include "bench/BrakeTestRules.h"
#include "bench/TestSettings.h"
#include "evaluation/EvaluationState.h"
#include "files/ConversionWindow2.h"
#include "evaluation/GraphPageUpdate.h"
#include "evaluation/ResultGraph.h"
#include "platform/framework/FileListBox.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/PaintBox.h"
#include "platform/graphics/Canvas.h"
#include "platform/framework/BusyAnswers.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Label.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/RadioButton.h"
#include "platform/runtime/Conversions.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"
#include "state/WindowPointers.h"
#include "widgets/SpinEdit.h"

using namespace apptest;

namespace {

constexpr double kRpmPerKmh = 55.0;  // the bench's gearing

class BrakeTestsTest : public StartupTest {
protected:
    void TearDown() override {
        if (Form1 != nullptr) Form1->Hide();
        StartupTest::TearDown();
    }

    static void AnswerStartNewTest(int answer = IDOK) { fw::QueueAnswer(fw::BoxAnswer::Button(answer, "Test")); }
    static void Click(TButton* button) {
        QTest::mouseClick(button->Widget(), Qt::LeftButton, {}, QPoint(button->Width() / 2, button->Height() / 2));
    }
    static void RpmModeWithPickup() {
        Form1->test360button->SetChecked(true);
        Form1->norpmtestbutton->SetChecked(false);
    }

    // Samples recorded in slot 0 (up to the first zero speed).
    static int RecordedSamples() {
        const double* speed = brake_speed_raw[0];
        return static_cast<int>(std::find(speed, speed + state::kBrakeSamples, 0.0) - speed);
    }

    void ExpectEndedSafely() {
        EXPECT_FALSE(state::Window(Form17)->Visible());
        EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->remarksside);
        const std::vector<unsigned> written = DacWritesOfTest();
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), 0u) << "the brake is off after the run";
        EXPECT_LE(*std::max_element(written.begin(), written.end()), 4095u);
    }

    // The brake power the plant delivers at a held speed: the engine's drive force at
    // the throttle less the roller's losses, times the speed, in hp.
    double HeldPowerHp(double kmh, double throttle) const {
        const sim::BenchConfig& c = bench_->Config();
        const double ms = kmh / 3.6;
        const double drive = bench_->GetPlant().EnginePowerW(kmh * c.rpmPerKmh, throttle) / ms;
        const double losses = c.rollerLossN + c.rollerAirLossN * kmh * kmh;
        return (drive - losses) * ms / 745.7;
    }

    // The graph page's brake-test branch: one point a held step, at each set point in
    // turn, within 3 % of what the bench's engine delivers at that speed (80 % throttle).
    // A swing through the band is no held point: there the inertia term's speed offset
    // overstates the force that accelerates the roller.
    void ExpectOnePointAStepWithTheBenchsPower(const std::vector<double>& setPoints) {
        corr_factor[0] = 1.0;
        const int end = fill_graph_arrays(0, 1);
        ASSERT_EQ(end, 2 + static_cast<int>(setPoints.size())) << "one point a step";
        for (int p = 2; p < end; ++p) {
            const double kmh = graph_work_arrays[0][p];
            SCOPED_TRACE(kmh);
            EXPECT_NEAR(kmh, setPoints[p - 2], 1e-9);
            EXPECT_NEAR(graph_work_arrays[2][p], HeldPowerHp(kmh, 0.8), 0.03 * HeldPowerHp(kmh, 0.8));
        }
    }
    static std::vector<double> RpmSetPoints() {
        std::vector<double> kmh;
        for (double rpm = 4000; rpm <= 8000; rpm += 1000) kmh.push_back(rpm / rpm_per_speed);
        return kmh;
    }
};

TEST_F(BrakeTestsTest, StepTestHoldsEachRpmStepAndTheGraphPageGivesTheBenchsPower) {
    StartProgram();
    RpmModeWithPickup();
    AnswerStartNewTest();
    Click(Form1->step_test_button);
    ASSERT_EQ(brake_test_mode, 1);
    ExpectEndedSafely();
    EXPECT_EQ(brake_header_words[0][1], 1);
    EXPECT_EQ(brake_header_values[0][6], 14.3) << "the moment calibration of the run";
    EXPECT_NEAR(rpm_per_speed, kRpmPerKmh, 0.6) << "pre-recorded from the ignition pick-up";
    EXPECT_NEAR(StrToFloat(Form1->rpm100kmtedit->Text()), 5500.0, 60.0);
    // Each rpm step 4000..8000 was held: 50 samples in a row inside the 1.0 band.
    const int n = RecordedSamples();
    for (double rpm = 4000; rpm <= 8000; rpm += 1000) {
        SCOPED_TRACE(rpm);
        const double setPoint = rpm / rpm_per_speed;
        int run = 0, longest = 0;
        for (int i = 0; i < n; ++i) {
            if (std::abs(brake_third_values[0][i] - setPoint) > 1e-9) continue;
            const bool in = std::abs(brake_speed_raw[0][i] - setPoint) < 1.0;
            EXPECT_EQ(brake_sample_flags[0][i], in ? 1 : 0) << i;
            run = brake_sample_flags[0][i] == 1 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_GE(longest, 50);
    }
    ExpectOnePointAStepWithTheBenchsPower(RpmSetPoints());
}

// "Preset Rpm Test": the rider presses at the preset rpm, the ratio is the gearing.
TEST_F(BrakeTestsTest, StepTestAfterThePresetRpmHoldsEachRpmStep) {
    StartProgram();
    Form1->preset_rpmtest_button->SetChecked(true);
    Form1->norpmtestbutton->SetChecked(false);
    AnswerStartNewTest();
    Click(Form1->step_test_button);
    ExpectEndedSafely();
    EXPECT_NEAR(rpm_per_speed, kRpmPerKmh, 0.6);
    ExpectOnePointAStepWithTheBenchsPower(RpmSetPoints());
}

// Speed steps ("No RPM registration"), 60 to 100 km/h by 10: the rider's shipped
// scenario for speed steps, and one graph point a step within 3 % of the bench's power.
// The roller reaches each step from the one before at full pull and passes through
// the band on its way; such a pass is no held point.
TEST_F(BrakeTestsTest, StepTestInSpeedStepsGivesTheBenchsPowerAtEachStep) {
    StartProgram();
    Form1->norpmtestbutton->SetChecked(true);
    Form1->speed_step_radio->SetChecked(true);
    Form1->start_rpm_step->SetValue(60);
    Form1->increment_rpm_step->SetValue(10);
    Form1->end_rpm_step->SetValue(100);
    AnswerStartNewTest();
    Click(Form1->step_test_button);
    ExpectEndedSafely();
    ExpectOnePointAStepWithTheBenchsPower({60.0, 70.0, 80.0, 90.0, 100.0});
}

// The shipped rider of the switch steps steps up only once the brake holds a step:
// each rpm step ends with a stretch inside the band.
// Rpm steps need an rpm choice and speed steps speed mode: otherwise the loop takes
// 4000 .. 8000 rpm for km/h, or turns 100 .. 200 km/h into a few km/h. Such a step
// test is refused before anything starts, naming both settings.
TEST_F(BrakeTestsTest, StepTestWhoseStepsDoNotFitTheRpmChoiceIsRefused) {
    struct Case {
        const char* name;
        TRadioButton* (*rpmChoice)();
        TRadioButton* (*steps)();
        const char* named;
    };
    const Case cases[] = {
        {"shipped: rpm steps, no rpm", [] { return Form1->norpmtestbutton; }, [] { return Form1->rpm_step_radio; },
         "\"No RPM registration\" is chosen"},
        {"speed steps, pick-up", [] { return Form1->test360button; }, [] { return Form1->speed_step_radio; },
         "(\"Speed Step Test\", 100 to 200 km/h)"},
        {"speed steps, preset rpm", [] { return Form1->preset_rpmtest_button; },
         [] { return Form1->speed_step_radio; }, "an rpm choice is set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartProgram();
        c.rpmChoice()->SetChecked(true);
        c.steps()->SetChecked(true);
        brake_header_values[0][0] = 12.5;
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Test"));
        Click(Form1->step_test_button);
        ASSERT_FALSE(fw::ShownBoxes().empty());
        const AnsiString message = fw::ShownBoxes().back().Text;
        EXPECT_NE(message.Pos(c.named), 0) << message.c_str();
        EXPECT_EQ(message.Pos("Start new test"), 0);
        EXPECT_FALSE(state::Window(Form17)->Visible());
        EXPECT_TRUE(DacWritesOfTest().empty()) << "nothing touched the bench";
        EXPECT_EQ(brake_header_values[0][0], 12.5);
        EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->testside);
        Stop();
        sim::DisconnectBench();
    }
}

TEST_F(BrakeTestsTest, StepTestBySwitchLocksEachRpmStepBeforeTheNext) {
    StartProgram();
    RpmModeWithPickup();
    Form1->useauto_check->SetChecked(false);
    AnswerStartNewTest();
    Click(Form1->step_test_button);
    ExpectEndedSafely();
    const int n = RecordedSamples();
    std::vector<int> stepEnds;
    for (int i = 1; i <= n; ++i)
        if (i == n || brake_third_values[0][i] != brake_third_values[0][i - 1]) stepEnds.push_back(i);
    ASSERT_EQ(stepEnds.size(), 5u) << "4000 to 8000 rpm";
    for (int end : stepEnds) {
        SCOPED_TRACE(brake_third_values[0][end - 1] * rpm_per_speed);
        for (int i = end - 40; i < end; ++i) EXPECT_EQ(brake_sample_flags[0][i], 1) << i;
    }
}

TEST_F(BrakeTestsTest, StepTestInSpeedModeStepsOnTheSwitchUntilTheRemote) {
    // Speed mode, steps by the switch: 60 km/h first, up by 10 at each tap.
    StartProgram(R"(
wait start
clutch in
cruise 40
wait speed >= 38
wait 1
press remote
throttle 80 over 1
wait brake >= 500
repeat 3
  wait 20
  press up
end
wait 20
press remote
throttle 0 over 1
stop
)");
    Form1->norpmtestbutton->SetChecked(true);
    Form1->speed_step_radio->SetChecked(true);
    Form1->useauto_check->SetChecked(false);
    Form1->start_rpm_step->SetValue(60);
    Form1->increment_rpm_step->SetValue(10);
    AnswerStartNewTest();
    Click(Form1->step_test_button);
    ExpectEndedSafely();
    const int n = RecordedSamples();
    ASSERT_GT(n, 100);
    // Each step's last ten samples were in the band: the brake held it.
    for (double setPoint : {60.0, 70.0, 80.0, 90.0}) {
        SCOPED_TRACE(setPoint);
        const double* third = brake_third_values[0];
        const int last = static_cast<int>(std::find_if(third, third + n, [&](double v) { return v > setPoint; }) - third);
        ASSERT_GT(last, 10);
        for (int i = last - 10; i < last; ++i) EXPECT_EQ(brake_sample_flags[0][i], 1) << i;
    }
    EXPECT_EQ(brake_third_values[0][n - 1], 90.0);
}

TEST_F(BrakeTestsTest, ConstantVelocityHoldsTheLockedSpeedWhileTheThrottleOpens) {
    StartProgram();
    Form1->continoustest_check->SetChecked(false);  // record the samples
    AnswerStartNewTest();
    Click(Form1->constant_velocity_button);
    ExpectEndedSafely();
    EXPECT_EQ(brake_header_words[0][1], 1);
    // The run is the second lock's, recorded from index 0 on; after settling its speed
    // stayed near the locked speed while the rider opened the throttle from 60 to 90 %
    // and the brake took up the rest, and ended in the band.
    const int n = RecordedSamples();
    ASSERT_GT(n, 200);
    const double setPoint = brake_third_values[0][0];
    EXPECT_GT(setPoint, 60.0);
    // The lock's first pass measures periods of its own, not ones that took in the
    // pause before the brake came on (they read half the speed).
    EXPECT_NEAR(brake_speed_raw[0][0], setPoint, 5.0);
    EXPECT_NEAR(brake_speed_raw[0][1], setPoint, 5.0);
    int lock = 0;
    while (lock < n && brake_third_values[0][lock] == setPoint) ++lock;
    ASSERT_GT(lock, 60);
    for (int i = lock / 3; i < lock; ++i) ASSERT_NEAR(brake_speed_raw[0][i], setPoint, 2.0) << i;
    for (int i = lock - 50; i < lock; ++i) EXPECT_EQ(brake_sample_flags[0][i], 1) << i;
    EXPECT_GT(brake_torque_raw[0][lock - 1], 1.3 * brake_torque_raw[0][lock / 3]) << "the brake held more";
}

// A lock after an unlock is a run of its own, on the bench paced to the wall clock as
// on the free-running one: the run ends at the new lock's last sample, and nothing of
// the longer first lock, at another speed, is left after it.
class ConstantVelocityLocks : public BrakeTestsTest, public ::testing::WithParamInterface<sim::Pacing> {};

TEST_P(ConstantVelocityLocks, ANewLocksRunEndsAtItsOwnLastSample) {
    pacing_ = GetParam();
    StartProgram(R"(
wait start
clutch in
throttle 60 over 1
wait speed >= 80
press remote
wait 6
press remote
wait 1
throttle 80 over 1
wait speed >= 100
press remote
wait 2
press remote for 0.5
throttle 0 over 1
stop
)");
    Form1->continoustest_check->SetChecked(false);  // record the samples
    AnswerStartNewTest();
    Click(Form1->constant_velocity_button);
    ExpectEndedSafely();
    const int n = RecordedSamples();
    ASSERT_GT(n, 50);
    const double setPoint = brake_third_values[0][0];
    EXPECT_GT(setPoint, 95.0) << "the second lock, at 100 km/h";
    for (int i = 0; i < n; ++i) ASSERT_EQ(brake_third_values[0][i], setPoint) << i << " of " << n;
    for (int i = n; i < state::kBrakeSamples; ++i) {
        ASSERT_EQ(brake_third_values[0][i], 0.0) << i;
        ASSERT_EQ(brake_torque_raw[0][i], 0.0) << i;
        ASSERT_EQ(brake_sample_flags[0][i], 0) << i;
    }
    EXPECT_TRUE(brake_run_unsaved);
}

INSTANTIATE_TEST_SUITE_P(Pacing, ConstantVelocityLocks,
                         ::testing::Values(sim::Pacing::FreeRunning, sim::Pacing::WallClock),
                         [](const ::testing::TestParamInfo<sim::Pacing>& info) {
                             return info.param == sim::Pacing::WallClock ? "PacedToTheWallClock" : "FreeRunning";
                         });

// A test in real time records nothing: a save of the brake test says so and writes
// no file, where it wrote an empty one.
TEST_F(BrakeTestsTest, ASaveAfterARealTimeTestSaysNothingWasRecordedAndWritesNothing) {
    StartProgram();
    ASSERT_TRUE(Form1->continoustest_check->Checked());
    AnswerStartNewTest();
    Click(Form1->constant_velocity_button);
    ExpectEndedSafely();
    EXPECT_FALSE(brake_run_unsaved);
    Form1->save_eddy_check->SetChecked(true);
    fw::ClearShownBoxes();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Save test file"));
    QTest::keyClick(Form1->Widget(), Qt::Key_F5);
    EXPECT_EQ(fw::PendingAnswers(), 0);
    ASSERT_EQ(fw::ShownBoxes().size(), 1u) << "one box, no save dialog";
    EXPECT_NE(std::string(fw::ShownBoxes().back().Text.c_str()).find("nothing was recorded"), std::string::npos)
        << fw::ShownBoxes().back().Text.c_str();
    for (const auto& entry : fs::directory_iterator(folder_)) EXPECT_NE(entry.path().extension(), ".z8e") << entry.path();
}

// In real time (save disabled) constant velocity stores nothing: a close held during
// it is carried out at its end without a question about runs.
TEST_F(BrakeTestsTest, ACloseDuringARealTimeTestQuitsWithoutAskingAboutRuns) {
    StartProgram();
    ASSERT_TRUE(Form1->continoustest_check->Checked());
    AnswerStartNewTest();
    const CloseDuringTheTest close(Form1, state::Window(Form17));
    Click(Form1->constant_velocity_button);
    ASSERT_TRUE(close.Asked());
    ASSERT_EQ(fw::ShownBoxes().size(), 1u) << "only \"Start new test\"";
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(BrakeTestsTest, ConstantVelocitySwitchStepsMoveTheSetPointByTheSpeedStep) {
    StartProgram(R"(
wait start
clutch in
throttle 60 over 1
wait speed >= 80
press remote
wait 8
press up
wait 8
press down
wait 8
press down
wait 8
press remote for 0.5
throttle 0 over 1
stop
)");
    Form1->continoustest_check->SetChecked(false);
    AnswerStartNewTest();
    Click(Form1->constant_velocity_button);
    ExpectEndedSafely();
    const int n = RecordedSamples();
    std::vector<double> setPoints;
    for (int i = 0; i < n; ++i)
        if (setPoints.empty() || setPoints.back() != brake_third_values[0][i]) setPoints.push_back(brake_third_values[0][i]);
    ASSERT_EQ(setPoints.size(), 4u);
    EXPECT_DOUBLE_EQ(setPoints[1] - setPoints[0], 10.0);
    EXPECT_DOUBLE_EQ(setPoints[2] - setPoints[1], -10.0);
    EXPECT_DOUBLE_EQ(setPoints[3] - setPoints[2], -10.0);
    // At the end of each set point's stretch the speed had settled on it.
    for (int i = 1; i < n; ++i) {
        if (brake_third_values[0][i] == brake_third_values[0][i - 1]) continue;
        EXPECT_NEAR(brake_speed_raw[0][i - 1], brake_third_values[0][i - 1], 1.0) << i;
    }
}

// Tests one after another in one session: each starts as the first of a session does,
// with the vehicle standing, whatever speed the test before ended at (the rpm step test
// ends at its 8000 rpm step, about 145 km/h).
TEST_F(BrakeTestsTest, EachTestOfASessionStartsFromTheVehicleAtRest) {
    StartProgram();
    RpmModeWithPickup();
    AnswerStartNewTest();
    Click(Form1->step_test_button);
    ASSERT_GT(bench_->GetPlant().SpeedKmh(), 120.0) << "the step test ended at its last step";

    Form1->norpmtestbutton->SetChecked(true);
    Form1->continoustest_check->SetChecked(false);  // record the samples
    AnswerStartNewTest();
    // The rider's first lock, at 80 km/h reached from rest, as its first sample holds it
    // while it lasts (the run kept is the last lock's).
    brake_third_values[0][0] = 0.0;  // the step test's first set point
    double firstLock = 0.0;
    {
        const AtTheProgramsWaits firstLockSeen([&firstLock] {
            if (firstLock == 0.0) firstLock = brake_third_values[0][0];
        });
        Click(Form1->constant_velocity_button);
    }
    ExpectEndedSafely();
    ASSERT_GT(RecordedSamples(), 200);
    EXPECT_GT(firstLock, 75.0);
    EXPECT_LT(firstLock, 95.0);

    AnswerStartNewTest();
    Click(Form1->road_simulation_button);
    ExpectEndedSafely();
    const int n = RecordedSamples();
    ASSERT_GT(n, 200);
    EXPECT_LT(brake_speed_raw[0][0], 40.0) << "the run starts from the rider's 30 km/h";
    EXPECT_GT(*std::max_element(brake_speed_raw[0], brake_speed_raw[0] + n), 170.0) << "and climbs";
}

TEST_F(BrakeTestsTest, RoadSimulationAppliesTheRoadLoadOfEachSpeed) {
    StartProgram();
    AnswerStartNewTest();
    Click(Form1->road_simulation_button);
    ExpectEndedSafely();
    EXPECT_EQ(brake_header_words[0][1], 0);
    const int n = RecordedSamples();
    ASSERT_GT(n, 200);
    // Each pass writes the load of its speed B (the sample at the odd index).
    std::vector<unsigned> expected;
    for (int i = 1; i < n; i += 2) expected.push_back(bench::RoadLoadOutput(20.0, 25.0 / 600.0, brake_speed_raw[0][i]));
    std::vector<unsigned> written = DacWritesOfTest();
    written.erase(written.begin());  // the start's 0
    written.pop_back();              // the end's 0
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(written, expected);
    EXPECT_GT(*std::max_element(written.begin(), written.end()), 1000u) << "the load grew with the speed";
}

// Without "Real Time Testing" the run ends when the arrays are full, never writing
// past their 10000 samples.
TEST_F(BrakeTestsTest, RoadSimulationEndsWithTheArraysFull) {
    StartProgram(R"(
wait start
clutch in
cruise 100
wait speed >= 98
press remote
wait 3000
)");
    Form1->continoustest_check->SetChecked(false);
    AnswerStartNewTest();
    Click(Form1->road_simulation_button);
    ExpectEndedSafely();
    EXPECT_EQ(RecordedSamples(), state::kBrakeSamples);
    EXPECT_EQ(brake_header_words[0][1], 0);
}

TEST_F(BrakeTestsTest, ConstantBrakeForceHoldsTheOutputUntilTheRemote) {
    StartProgram();
    Form1->channel2button->SetChecked(true);  // a temperature rising from 1 to 4 V
    AnswerStartNewTest();
    Click(Form1->constant_brakeforce_button);
    ExpectEndedSafely();
    EXPECT_EQ(brake_header_words[0][1], 1);
    const std::vector<unsigned> written = DacWritesOfTest();
    EXPECT_EQ(written, (std::vector<unsigned>{0, 1025, 0})) << "25 % held through the run";
    const int n = RecordedSamples();
    ASSERT_GT(n, 200);
    double top = 0.0;
    for (int i = 0; i < n; ++i) top = std::max(top, brake_speed_raw[0][i]);
    EXPECT_GT(top, 150.0);
    // The load cell reads the brake force back: it rises with the speed.
    EXPECT_GT(brake_torque_raw[0][n / 2], brake_torque_raw[0][2]);
    // Channel 2 once a pass, into both samples of the pass; the other channels not.
    const std::uint16_t* channel2 = brake_analog[1][0];
    for (int i = 0; i + 1 < n; i += 2) ASSERT_EQ(channel2[i], channel2[i + 1]) << i;
    EXPECT_GT(channel2[0], 700);
    EXPECT_GT(channel2[n - 2], channel2[0]);
    EXPECT_EQ(brake_analog[2][0][10], 0);
}

// The same vehicle's constant-brake-force run with the speed shown in km/h and in mph:
// the test measures and records in km/h whichever unit is shown, so the graph page
// gives the same power, and the top speed in the unit shown.
TEST_F(BrakeTestsTest, ARunShownInMphRecordsTheSamePhysicsAsInKmh) {
    struct Shown {
        std::vector<double> speeds;
        double maxPower = 0.0, maxSpeed = 0.0;
    };
    auto ride = [this](bool mph) {
        StartProgram();
        Form1->mphflagbox->SetChecked(mph);
        AnswerStartNewTest();
        Click(Form1->constant_brakeforce_button);
        ExpectEndedSafely();
        Shown shown;
        shown.speeds.assign(brake_speed_raw[0], brake_speed_raw[0] + RecordedSamples());
        corr_factor[0] = 1.0;
        speed_in_mph = mph ? 1 : 0;  // as the graph page takes it from the box
        graph_x_is_speed = 1;
        plot_brake_slot(0, 0);
        shown.maxPower = StrToFloat(brake_max_power_text[0]);
        shown.maxSpeed = StrToFloat(brake_max_speed_text[0]);
        Stop();
        sim::DisconnectBench();
        return shown;
    };
    const Shown kmh = ride(false);
    const Shown mph = ride(true);
    ASSERT_GT(kmh.speeds.size(), 200u);
    EXPECT_GT(*std::max_element(kmh.speeds.begin(), kmh.speeds.end()), 150.0);
    EXPECT_EQ(mph.speeds, kmh.speeds) << "both runs record km/h";
    EXPECT_GT(kmh.maxPower, 20.0);
    EXPECT_DOUBLE_EQ(mph.maxPower, kmh.maxPower);
    EXPECT_NEAR(mph.maxSpeed, kmh.maxSpeed * 0.6214, 0.01);
}

// One test, one power: a brake test's power is the brake's own, uncorrected, whatever
// factor the main test before it left for slot 0 (1.018 from the weather station). The
// Graphs page shows it with its factor, and the test saved as an eddy test file and
// loaded back into another slot shows the same power and factor.
TEST_F(BrakeTestsTest, ABrakeTestAfterAMainTestHasOnePowerOnTheGraphsPageAndFromItsFile) {
    StartProgram();
    weather_station = 1;
    RunMainTest();
    ASSERT_EQ(Form1->correctionedit->Text(), AnsiString("1.018"));
    AnswerStartNewTest();
    Click(Form1->constant_brakeforce_button);
    ExpectEndedSafely();
    ASSERT_GT(RecordedSamples(), 200);

    const auto update = [] { QTest::keyClick(Form1->Widget(), Qt::Key_F2); };
    Form1->showtest1->SetChecked(true);
    update();
    const std::string shown = brake_max_power_text[0];
    ASSERT_GT(std::atof(shown.c_str()), 20.0);

    const std::string file = (folder_ / "cbf.z8e").string();
    Form1->save_eddy_check->SetChecked(true);
    fw::QueueAnswer(fw::BoxAnswer::SaveFile(file.c_str()));
    Form1->save_filebutton->Click();
    ASSERT_TRUE(fs::exists(file)) << "saved";
    Form1->filelistbox->Update();
    Form1->filelistbox->SetFileName(file.c_str());
    Form1->load_green->Click();  // into slot 2
    ASSERT_EQ(brake_speed_raw[2][2], brake_speed_raw[0][2]) << "loaded";

    Form1->showtest3->SetChecked(true);
    update();
    EXPECT_EQ(std::string(brake_max_power_text[0]), shown) << "the same on the second look";
    EXPECT_EQ(std::string(brake_max_power_text[2]), shown) << "the test from its file";
    // The legend's rows of slots 1 and 3 carry the same power and factor texts.
    TCanvas* legend = Form1->data1->Canvas();
    const TColor background = legend->Pixels(148, 96);
    for (int x = 0; x < 149; ++x)
        for (int y = 0; y < 16; ++y)
            ASSERT_EQ(legend->Pixels(x, 20 + y) != background, legend->Pixels(x, 52 + y) != background)
                << "at " << x << ", " << y;

    // And what the brake measured does not change with the factor of slot 0's main test.
    corr_factor[0] = 1.0;
    update();
    EXPECT_EQ(std::string(brake_max_power_text[0]), shown);
}

TEST_F(BrakeTestsTest, HoldnGoHoldsTheRpmThenRunsWithTheOutputFrozen) {
    StartProgram();
    RpmModeWithPickup();
    read_brake_settings();
    brake_test_mode = 6;
    AnswerStartNewTest();
    ASSERT_EQ(bench::RunBrakeTestOnScreen(), bench::BrakeStartOutcome::Ended);
    EXPECT_FALSE(state::Window(Form17)->Visible());
    EXPECT_EQ(brake_header_words[0][1], 0);
    const int n = RecordedSamples();
    ASSERT_GT(n, 100);
    EXPECT_NEAR(brake_speed_raw[0][0], 4000.0 / rpm_per_speed, 3.0) << "the run starts from the held rpm";
    for (int i = 0; i < n; ++i) ASSERT_EQ(brake_sample_flags[0][i], 1);
    const std::vector<unsigned> written = DacWritesOfTest();
    EXPECT_GT(written.size(), 10u) << "the controller held the rpm";
    EXPECT_EQ(written.back(), 0u);
}

// In speed mode no rpm phase runs: without an rpm per unit of speed the Hold'n Go set
// point has no meaning, and the test ends with the data error instead of holding at
// an infinite speed.
TEST_F(BrakeTestsTest, HoldnGoWithoutAnRpmRatioEndsWithTheDataError) {
    StartProgram();
    Form1->norpmtestbutton->SetChecked(true);
    read_brake_settings();
    rpm_per_speed = 0.0;
    brake_test_mode = 6;
    std::fill_n(brake_speed_raw[0], 3, 50.0);  // the last run, cleared once the test starts
    AnswerStartNewTest();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Error"));
    EXPECT_EQ(bench::RunBrakeTestOnScreen(), bench::BrakeStartOutcome::Ended);
    EXPECT_EQ(fw::ShownBoxes().back().Text, AnsiString("Speed/Rpm data error, repeat test"));
    EXPECT_FALSE(state::Window(Form17)->Visible());
    EXPECT_EQ(RecordedSamples(), 0);
    EXPECT_EQ(bench_->BrakeOutput(), 0u);
}

// A test that does not start (Cancel at "Start new test", or a bench that cannot serve
// it) runs nothing and keeps the last run of slot 0 whole: speeds, forces, channels.
TEST_F(BrakeTestsTest, ATestThatDoesNotStartKeepsTheLastRun) {
    const struct {
        const char* how;
        bool refused;  // the bench's pick-up gives an impulse every 360 degrees, not 720
        std::vector<unsigned> brakeWrites;
    } cases[] = {{"Cancel at Start new test", false, {0}}, {"refused by the bench", true, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        StartProgram();
        for (int i = 0; i < 3; ++i) {
            brake_speed_raw[0][i] = 60.0 + i;
            brake_torque_raw[0][i] = 500.0 + i;
            brake_analog[4][0][i] = static_cast<std::uint16_t>(1000 + i);
        }
        brake_header_values[0][0] = 12.5;
        if (c.refused) {
            Form1->test720button->SetChecked(true);
            Form1->norpmtestbutton->SetChecked(false);
            fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Test"));
        } else {
            AnswerStartNewTest(IDCANCEL);
        }
        Click(Form1->road_simulation_button);
        EXPECT_FALSE(state::Window(Form17)->Visible());
        EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->testside);
        EXPECT_EQ(DacWritesOfTest(), c.brakeWrites);
        EXPECT_EQ(brake_header_values[0][0], 12.5);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(brake_speed_raw[0][i], 60.0 + i) << i;
            EXPECT_EQ(brake_torque_raw[0][i], 500.0 + i) << i;
            EXPECT_EQ(brake_analog[4][0][i], 1000 + i) << i;
        }
        Stop();
        sim::DisconnectBench();
    }
}

// A run keeps nothing of a longer one before it: the start clears the set points and
// the sample flags with the speeds, forces and channels, so that a file saved after it
// holds no flag beyond its own samples.
TEST_F(BrakeTestsTest, ARunKeepsNothingOfALongerRunBeforeIt) {
    StartProgram();
    for (int i = 0; i < state::kBrakeSamples; ++i) {
        brake_speed_raw[0][i] = 60.0;
        brake_torque_raw[0][i] = 500.0;
        brake_third_values[0][i] = 80.0;
        brake_sample_flags[0][i] = 1;
        brake_analog[4][0][i] = 1000;
    }
    AnswerStartNewTest();
    Click(Form1->constant_brakeforce_button);
    ExpectEndedSafely();
    const int n = RecordedSamples();
    ASSERT_GT(n, 200);
    ASSERT_LT(n, state::kBrakeSamples);
    for (int i = n; i < state::kBrakeSamples; ++i) {
        ASSERT_EQ(brake_torque_raw[0][i], 0.0) << i;
        ASSERT_EQ(brake_sample_flags[0][i], 0) << i;
        ASSERT_EQ(brake_analog[4][0][i], 0) << i;
    }
    // Constant brake force holds no set point: none is left from the run before.
    for (int i = 0; i < state::kBrakeSamples; ++i) ASSERT_EQ(brake_third_values[0][i], 0.0) << i;
    EXPECT_EQ(std::count(brake_sample_flags[0], brake_sample_flags[0] + state::kBrakeSamples, 1), n);
}

// F5 writes the test the operator has just run: "Eddy Test File" is ticked after a
// brake test and not after a main test, and the Remarks page says which a save writes.
// The main test's runs are saved after a .z8e save and a later main test.
TEST_F(BrakeTestsTest, FiveSavesTheTestJustRunWhicheverKind) {
    StartProgram();
    const auto saveWithF5 = [this](const std::string& name) {
        fw::QueueAnswer(fw::BoxAnswer::SaveFile((folder_ / name).string().c_str()));
        QTest::keyClick(Form1->Widget(), Qt::Key_F5);
        EXPECT_EQ(fw::PendingAnswers(), 0);
    };
    AnswerStartNewTest();
    Click(Form1->constant_brakeforce_button);
    ExpectEndedSafely();
    EXPECT_TRUE(brake_run_unsaved);
    EXPECT_TRUE(Form1->save_eddy_check->Checked());
    EXPECT_EQ(Form1->save_kind_label->Caption(), AnsiString("Saves the brake test (.z8e)"));
    saveWithF5("brake");
    EXPECT_TRUE(fs::exists(folder_ / "brake.z8e"));
    EXPECT_FALSE(brake_run_unsaved);

    RunMainTest();
    ASSERT_TRUE(main_runs_unsaved);
    EXPECT_FALSE(Form1->save_eddy_check->Checked());
    EXPECT_EQ(Form1->save_kind_label->Caption(), AnsiString("Saves the main test (.z8p)"));
    saveWithF5("main");
    EXPECT_TRUE(fs::exists(folder_ / "main.z8p"));
    EXPECT_FALSE(fs::exists(folder_ / "main.z8e")) << "the old brake test written again";
    EXPECT_FALSE(main_runs_unsaved);
}

// A conversion box that holds no number stops a brake test before the last run is
// cleared: the box is named, the brake is off and the run stays.
TEST_F(BrakeTestsTest, AConversionBoxThatIsNoNumberStopsTheTestAndKeepsTheLastRun) {
    StartProgram();
    AnswerStartNewTest();
    Click(Form1->constant_brakeforce_button);
    ExpectEndedSafely();
    const int n = RecordedSamples();
    ASSERT_GT(n, 200);
    const std::vector<double> speeds(brake_speed_raw[0], brake_speed_raw[0] + state::kBrakeSamples);
    state::Window(Form10)->plus8edit->SetText("0,5 V");
    AnswerStartNewTest();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Test stopped"));
    Click(Form1->road_simulation_button);
    ASSERT_EQ(fw::PendingAnswers(), 0);
    EXPECT_EQ(fw::ShownBoxes().back().Text.Pos("\"+ - factor\" of channel 8 holds \"0,5 V\", which is no number"), 1)
        << fw::ShownBoxes().back().Text.c_str();
    EXPECT_FALSE(state::Window(Form17)->Visible());
    EXPECT_EQ(bench_->BrakeOutput(), 0u);
    EXPECT_EQ(std::vector<double>(brake_speed_raw[0], brake_speed_raw[0] + state::kBrakeSamples), speeds);
}

TEST_F(BrakeTestsTest, AStalledBenchEndsTheTestWithAMessageAndTheBrakeOff) {
    StartProgram("stop\n");  // the roller never turns
    Form1->norpmtestbutton->SetChecked(true);
    Form1->speed_step_radio->SetChecked(true);
    AnswerStartNewTest();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Test stopped"));
    Click(Form1->step_test_button);
    const AnsiString message = fw::ShownBoxes().back().Text;
    EXPECT_NE(message.Pos("roller pulses"), 0) << message.c_str();
    EXPECT_NE(message.Pos("brake output set to 0"), 0) << message.c_str();
    EXPECT_FALSE(state::Window(Form17)->Visible());
    EXPECT_EQ(bench_->BrakeOutput(), 0u);
    EXPECT_EQ(Form1->PageControl1->ActivePage(), Form1->testside);
}

// The moment calibration changed to a text that is no number after the settings were
// read: closing the run fails, and the screen closes with the brake off.
TEST_F(BrakeTestsTest, AMomentTextThatIsNoNumberAtTheRunsEndStopsTheTestWithTheBrakeOff) {
    StartProgram();
    read_brake_settings();
    brake_test_mode = 4;
    Form1->moment_edit->SetText("x");
    AnswerStartNewTest();
    fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Test stopped"));
    EXPECT_EQ(bench::RunBrakeTestOnScreen(), bench::BrakeStartOutcome::Failed);
    EXPECT_NE(fw::ShownBoxes().back().Text.Pos("brake output set to 0"), 0);
    EXPECT_FALSE(state::Window(Form17)->Visible());
    EXPECT_EQ(bench_->BrakeOutput(), 0u);
}

}  // namespace
