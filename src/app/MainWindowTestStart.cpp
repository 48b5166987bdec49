// The main tests of the "Test" page: "Start Test" (and F3), "Pre-record Rpm Test",
// "Rev. Counter check" and "Check A/D Channels", the throttle sensor's calibration
// buttons and the rpm radios; the four brake-controlled tests.
#include <algorithm>
#include <cmath>

#include "app/MainWindowParts.h"
#include "platform/framework/Application.h"
#include "platform/framework/BusyAnswers.h"
#include "bench/BrakePresets.h"
#include "bench/BrakeTestStart.h"
#include "bench/CardPorts.h"
#include "bench/NeedleTables.h"
#include "bench/RunTestLoop.h"
#include "bench/TestSettings.h"
#include "bench/WeatherCorrection.h"
#include "state/Settings.h"
#include "state/TestControl.h"
#include "widgets/SpinEdit.h"

namespace {

// The brake output that follows a main test: the percentage of "% Decelleration Brake"
// (the spin edit's value, as the test's start reads it) x 4095 / 100, truncated, held
// to the output's range.
unsigned BrakeAfterTest(const TUxSpinEdit* percent) {
    const double output = ux::SpinValueOf(percent) * 4095.0 / 100.0;
    return static_cast<unsigned>(std::clamp(std::trunc(output), 0.0, 4095.0));
}

}  // namespace

void TForm1::BindTestStartHandlers() {
    starttest_button->OnClick = [this](TObject* Sender) { starttest_buttonClick(Sender); };
    prerecordrpm_button->OnClick = [this](TObject* Sender) { prerecordrpm_buttonClick(Sender); };
    revcountercheck_button->OnClick = [this](TObject* Sender) { revcountercheck_buttonClick(Sender); };
    checkadchannels_button->OnClick = [this](TObject* Sender) { checkadchannels_buttonClick(Sender); };
    set0pct_button->OnClick = [this](TObject* Sender) { set0pct_buttonClick(Sender); };
    set100pct_button->OnClick = [this](TObject* Sender) { set100pct_buttonClick(Sender); };
    for (TRadioButton* radio : {norpmtestbutton, test720button, test360button, test180button, testuserdefbutton,
                                preset_rpmtest_button})
        radio->OnClick = [this](TObject* Sender) { rpmRadioClick(Sender); };
    functionKeys.startTest = [this] { starttest_buttonClick(this); };
    FollowRpmChoice();
    step_test_button->OnClick = [this](TObject* Sender) { step_test_buttonClick(Sender); };
    constant_velocity_button->OnClick = [this](TObject* Sender) { constant_velocity_buttonClick(Sender); };
    road_simulation_button->OnClick = [this](TObject* Sender) { road_simulation_buttonClick(Sender); };
    constant_brakeforce_button->OnClick = [this](TObject* Sender) { constant_brakeforce_buttonClick(Sender); };
}

void TForm1::RunBrakeTest(int mode) {
    BuildRemainingPages();
    read_brake_settings();
    brake_test_mode = mode;
    // A refused, cancelled or failed test leaves the main window as it was.
    if (bench::RunBrakeTestOnScreen() == bench::BrakeStartOutcome::Ended) PageControl1->SetActivePage(remarksside);
    AskCloseHeldDuringTest();
}

void TForm1::step_test_buttonClick(TObject*) { RunBrakeTest(1); }

void TForm1::constant_velocity_buttonClick(TObject*) { RunBrakeTest(2); }

void TForm1::road_simulation_buttonClick(TObject*) { RunBrakeTest(3); }

void TForm1::constant_brakeforce_buttonClick(TObject*) { RunBrakeTest(4); }

void TForm1::RunMainTestAndConclude() {
    bench::PlaceLiveScreen();
    read_preset_edits();
    build_speedo_needle_tables();
    // A test that did not run to its end (refused, cancelled at "Start new test", or
    // stopped by an error that already released the brake) changes nothing more.
    if (bench::RunMainTestOnScreen() != bench::ScreenTestOutcome::Ended) {
        AskCloseHeldDuringTest();
        return;
    }
    const bool brake = enablebrakebox->Checked();
    if (brake) dac_write(0);
    if (weather_station == 1) corr_factor[0] = weather_correction();
    if (brake) dac_write(BrakeAfterTest(brakeedit));
    PageControl1->SetActivePage(remarksside);
    AskCloseHeldDuringTest();
}

// The close may have been asked of the live screen (it has the focus during the test,
// and covers the main window's title bar): whichever window it was, the program closes.
void TForm1::AskCloseHeldDuringTest() {
    if (!fw::TakeHeldCloses()) return;
    closeHeldDuringTest_ = true;
    Close();
    closeHeldDuringTest_ = false;
}

void TForm1::starttest_buttonClick(TObject*) {
    BuildRemainingPages();
    if (const std::optional<int> pickup = bench::apply_rpm_pickup_table()) rpm_pickup_on = *pickup;
    rev_counter_check = 0;
    main_test_mode = preset_rpmtest_button->Checked() ? 2 : 0;
    RunMainTestAndConclude();
}

void TForm1::prerecordrpm_buttonClick(TObject*) {
    BuildRemainingPages();
    if (preset_rpmtest_button->Checked()) return;
    bench::apply_rpm_pickup_table();
    rev_counter_check = 0;
    main_test_mode = 1;
    RunMainTestAndConclude();
}

void TForm1::revcountercheck_buttonClick(TObject*) {
    BuildRemainingPages();
    if (preset_rpmtest_button->Checked()) return;
    if (const std::optional<int> pickup = bench::apply_rpm_pickup_table()) rpm_pickup_on = *pickup;
    rev_counter_check = 1;
    main_test_mode = 0;
    bench::PlaceLiveScreen();
    build_speedo_needle_tables();
    bench::RunMainTestOnScreen();
    AskCloseHeldDuringTest();
}

void TForm1::checkadchannels_buttonClick(TObject*) {
    BuildRemainingPages();
    main_test_mode = 3;
    bench::PlaceLiveScreen();
    build_speedo_needle_tables();
    bench::RunMainTestOnScreen();
    AskCloseHeldDuringTest();
}

void TForm1::set0pct_buttonClick(TObject*) {
    thr_0_edit->SetText(bench::ThrottleVoltsText(bench::MeasureThrottleVolts()));
}

void TForm1::set100pct_buttonClick(TObject*) {
    thr_100_edit->SetText(bench::ThrottleVoltsText(bench::MeasureThrottleVolts()));
}

void TForm1::rpmRadioClick(TObject*) {
    FollowRpmChoice();
    const bool none = norpmtestbutton->Checked();
    starttest_button->SetCaption(none                              ? "Start Test"
                                 : preset_rpmtest_button->Checked() ? "Start Preset Test"
                                                                    : "Start Test w. RPM");
}

// Pre-recording and the rev-counter check read the ignition pick-up: they are offered
// only while one is chosen, from the start of the program on.
void TForm1::FollowRpmChoice() {
    const bool pickup = !norpmtestbutton->Checked() && !preset_rpmtest_button->Checked();
    revcountercheck_button->SetEnabled(pickup);
    prerecordrpm_button->SetEnabled(pickup);
}
