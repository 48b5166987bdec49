/*
 * Starts a brake-controlled test: it gathers the settings, checks and announces them, prepares the
 * live screen and runs the loop. RunBrakeTestOnScreen can refuse before showing the window; after
 * that it calls start_brake_test under an error guard and turns the result into a
 * BrakeStartOutcome. Settings are gathered twice, once for the announcement and once for the run.
 * The stored run is cleared only after the operator has agreed and the controls have been read,
 * and that order has to stay.
 */
#include "bench/BrakeTestStart.h"

#include <algorithm>
#include <cmath>

#include "bench/BrakeTestScreen.h"
#include "bench/CardPorts.h"
#include "bench/RunTestLoop.h"
#include "bench/UnsavedRuns.h"
#include "gauges/GvAngularMeter.h"
#include "gauges/GvLevelBar.h"
#include "platform/framework/Application.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Image.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/RadioButton.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/ports/PortBus.h"
#include "state/HardwareState.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"
#include "state/WindowPointers.h"
#include "widgets/SpinEdit.h"

namespace bench {

namespace {

// A double outside the range of int may not be cast to it, so the value is first held within 1e9
// either way.
int SpinInt(const TUxSpinEdit* edit) { return static_cast<int>(std::clamp(ux::SpinValueOf(edit), -1e9, 1e9)); }

void ShowWidgets(TForm17& screen, bool visible) {
    TControl* const all[] = {screen.speedometer, screen.rpmmeter,   screen.levelbar2,  screen.levelbar3,
                             screen.levelbar4,   screen.levelbar5,  screen.levelbar7,  screen.levelbar8,
                             screen.levelbar9,   screen.levelbar10, screen.dialmeter1, screen.dialmeter2,
                             screen.dialmeter3,  screen.vandorlogo1};
    for (TControl* control : all)
        if (control != nullptr) control->SetVisible(visible);
}

void ShowBackground(TForm17& screen) {
    copy_eddy_picture(screen.Image12);
    screen.Image12->SetVisible(true);
    SetBkMode(screen.pbox17->Canvas()->Handle(), TRANSPARENT);
}

// Mode 1 and any number not listed, such as 5, count as the step test.
ports::TestKind KindOfMode(int mode) {
    switch (mode) {
        case 2: return ports::TestKind::ConstantVelocity;
        case 3: return ports::TestKind::RoadSimulation;
        case 4: return ports::TestKind::ConstantBrakeForce;
        case 6: return ports::TestKind::HoldnGo;
        default: return ports::TestKind::StepTest;
    }
}

}  // namespace

double BrakeSpeedUnitFactor() { return speed_in_mph == 1 ? 0.6214 : 1.0; }

// Fills the settings from globals first, so those are there even without the main window; in that
// case it returns early and the rest keep their defaults. It also writes the global brake_level,
// so calling it is not a pure read.
BrakeTestSettings GatherBrakeTestSettings(int mode) {
    BrakeTestSettings s;
    s.mode = mode;
    s.preRecordRpm = rpm_pickup_brake == 1;
    s.speedNumerator = speed_numerator_unit;
    s.speedUnitFactor = BrakeSpeedUnitFactor();
    s.rpmScale = rpm_scale;
    s.rpmScale50 = rpm_scale50;
    s.presetRpm = preset_rpm_value;
    s.hpCalFactor = hp_cal_factor;
    s.torqueCalFactor = torque_cal_factor;
    s.powerInKw = test_scale_flags[3] == 0;
    const TForm1Controls* c = Form1Controls;
    if (c == nullptr) return s;
    // The button means the opposite of rpmMode, and a missing button turns rpm mode off.
    s.rpmMode = c->norpmtestbutton != nullptr && !c->norpmtestbutton->Checked();
    s.rpmSteps = c->rpm_step_radio == nullptr || c->rpm_step_radio->Checked();
    s.stepEnd = ux::SpinValueOf(c->end_rpm_step);
    s.stepStart = ux::SpinValueOf(c->start_rpm_step);
    s.stepIncrement = ux::SpinValueOf(c->increment_rpm_step);
    s.samplesNeeded = SpinInt(c->number_samples);
    s.releasePct = SpinInt(c->step_release_edit);
    s.brakeStartPct = ux::SpinValueOf(c->step_brake_start);
    s.tolerance = ux::SpinValueOf(c->reg_tolerance_edit);
    s.autoStep = fw::CheckedOf(c->useauto_check);
    // Entered values are scaled for the loop: 12 becomes 120 here, and 30 in the next field
    // becomes 30 / 600 = 0.05.
    s.rollingResistance = ux::SpinValueOf(c->rollresistanceedit) * 10.0;
    s.airResistance = ux::SpinValueOf(c->airresedit) * (1.0 / 600.0);
    s.brakeLevel = ux::SpinValueOf(c->brakeleveledit);
    brake_level = s.brakeLevel;
    s.holdnGoRpm = ux::SpinValueOf(c->holdn_go_edit);
    s.updownRpmStep = ux::SpinValueOf(c->updownrpmedit);
    s.updownSpeedStep = ux::SpinValueOf(c->updownkphedit);
    s.updownRpmReleasePct = ux::SpinValueOf(c->uprpm_releaseedit);
    s.updownSpeedReleasePct = ux::SpinValueOf(c->upkph_releaseedit);
    s.holdoffPasses = SpinInt(c->up_delayedit);
    s.lockStartPct = ux::SpinValueOf(c->startoutedit);
    s.continuous = fw::CheckedOf(c->continoustest_check);
    const auto boxes = state::ChannelButtons(*c);
    for (int k = 0; k < 10; ++k) s.channels[k] = fw::CheckedOf(boxes[k]);
    return s;
}

ports::TestAnnouncement BrakeTestAnnouncement(const BrakeTestSettings& settings) {
    ports::TestAnnouncement a;
    a.kind = KindOfMode(settings.mode);
    // An index out of range falls back to the first base address, here and for the converter card,
    // so the tables are not read past their ends.
    a.zoviPort = state::kZoviBases[zovi_io_index == 1 ? 1 : 0];
    a.converterPort = state::kConverterBases[io_card_index >= 0 && io_card_index <= 3 ? io_card_index : 0];
    a.zoviTypeCode = zovi_type_code;
    a.rpmPickup = settings.rpmMode && settings.preRecordRpm;
    // A scale of 2,400,000 gives 360 degrees and 4,800,000 gives 720. A scale of 0 or less leaves
    // the field as it was created.
    if (a.rpmPickup && settings.rpmScale > 0)
        a.ignitionDegrees = static_cast<int>(std::lround(settings.rpmScale * 360.0 / 2'400'000.0));
    a.brakeEnabled = true;
    if (settings.rpmMode && !settings.preRecordRpm)
        a.presetRpm = static_cast<int>(std::clamp(settings.presetRpm, 0.0, 1e6));
    a.autoStep = settings.autoStep;
    return a;
}

std::string BrakeTestChoiceMismatch(const BrakeTestSettings& settings) {
    if (settings.mode != 1) return {};
    return StepTestChoiceMismatch(settings.rpmMode, settings.rpmSteps, settings.stepStart, settings.stepEnd,
                                  settings.speedUnitFactor == 1.0 ? "km/h" : "mph");
}

BrakeStartOutcome RunBrakeTestOnScreen() {
    const BrakeTestSettings settings = GatherBrakeTestSettings(brake_test_mode);
    if (const std::string mismatch = BrakeTestChoiceMismatch(settings); !mismatch.empty()) {
        Application->MessageBox(AnsiString(mismatch.c_str()), "Test", MB_OK | MB_ICONEXCLAMATION);
        return BrakeStartOutcome::Refused;
    }
    if (!AnnounceOrRefuse(BrakeTestAnnouncement(settings))) return BrakeStartOutcome::Refused;
    TForm17* screen = state::Window(Form17);
    screen->Show();
    // Stays false when the operator declines, which is how Cancelled is told from Ended; an error
    // shows in the guard's own result.
    bool started = false;
    if (!RunOnScreenStoppingOnError(screen, [&started] { started = start_brake_test(); }))
        return BrakeStartOutcome::Failed;
    return started ? BrakeStartOutcome::Ended : BrakeStartOutcome::Cancelled;
}

}  // namespace bench

bool start_brake_test() {
    using namespace bench;
    TForm17& screen = *state::Window(Form17);
    // The output is set to 0 before anything is read or asked, so no earlier level is held while
    // the question waits for its answer.
    dac_write(0);
    const BrakeTestSettings settings = GatherBrakeTestSettings(brake_test_mode);
    speed_unit_factor = BrakeSpeedUnitFactor();
    ShowWidgets(screen, false);
    paint_eddy_background();
    screen.Image13->SetVisible(true);
    // The test clears the run of the one before: Return keeps one not saved.
    const int answer = Application->MessageBox("Start new test", "Test",
                                               MB_OKCANCEL | MB_ICONQUESTION | DefaultButtonKeeping(brake_run_unsaved));
    // A test the operator declines keeps the last run.
    if (answer != IDOK) return false;
    screen.Image13->SetVisible(false);
    // The background goes down before the widgets return and before the labels are drawn: copying
    // it later would paint over them.
    ShowBackground(screen);
    init_counter_chips();
    ShowWidgets(screen, true);
    screen.Repaint();
    select_test_scale();
    draw_eddy_lambda_labels();
    read_channel_conversion();
    // The boxes are read: one that holds no number has ended the test with the last run kept.
    ClearBrakeRunArrays();
    clear_eddy_rect();
    brake_header_values[0][0] = 0.0;
    BrakeTestSettings run = settings;
    // select_test_scale may have changed the flag since the settings were gathered, so the power
    // unit is read again.
    run.powerInKw = test_scale_flags[3] == 0;
    BrakeScreenView view;
    // Only a loop that ended and stores samples reports a recorded run. The function answers true
    // either way, because false means the operator declined.
    if (RunBrakeTestLoop(run, view) == BrakeTestOutcome::Ended && run.StoresSamples())
        RunsRecorded(SlotZeroTest::Brake);
    return true;
}
