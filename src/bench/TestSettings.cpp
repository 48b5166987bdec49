/*
 * Turns the main window's controls into the shared settings that tests work with, and measures the
 * throttle sensor's voltage. Starting a brake test goes through read_brake_settings, which also
 * calls apply_rpm_pickup_table; that function reads the radios, lets RpmPickupOf choose, stores
 * the scales itself and leaves the pick-up to its caller. The throttle calibration is read
 * separately, by read_throttle_calibration. Results land in global variables, so a later call
 * replaces the values of an earlier one.
 */
#include "bench/TestSettings.h"

#include <algorithm>

#include "bench/BrakePresets.h"
#include "bench/CardPorts.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Edit.h"
#include "platform/framework/RadioButton.h"
#include "platform/kernel/Clock.h"
#include "platform/runtime/Conversions.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"
#include "state/TextNumbers.h"
#include "widgets/SpinEdit.h"

namespace bench {

namespace {

constexpr std::uint8_t kThrottleInput = 12;


// A calibration factor from its edit, 0 meaning 1.
double FactorOf(const TCustomEdit* edit, const char* field) {
    // Replacing 0 by 1 makes a factor left at zero neutral instead of wiping out what it
    // multiplies.
    const double value = state::FieldNumber(fw::TextOf(edit), field);
    return value == 0.0 ? 1.0 : value;
}

}  // namespace

// With no radio checked the search ends at kRpmRadios, which reaches the default case and returns
// nothing. That differs from the "no rpm" choice, which returns pick-up 0 but no scales.
std::optional<RpmPickup> RpmPickupOf(const bool checked[kRpmRadios], std::int32_t userDegrees) {
    const int first = static_cast<int>(std::find(checked, checked + kRpmRadios, true) - checked);
    switch (first) {
        case rrNoRpm: return RpmPickup{0, std::nullopt};
        case rr720: return RpmPickup{1, RpmScalesOfDegrees(720)};
        case rr360: return RpmPickup{1, RpmScalesOfDegrees(360)};
        case rr180: return RpmPickup{1, RpmScalesOfDegrees(180)};
        case rrUserDefined: return RpmPickup{1, RpmScalesOfUserDegrees(userDegrees)};
        default: return std::nullopt;
    }
}

std::optional<int> apply_rpm_pickup_table() {
    const TForm1Controls* c = Form1Controls;
    if (c == nullptr) return std::nullopt;
    const bool checked[kRpmRadios] = {fw::CheckedOf(c->norpmtestbutton), fw::CheckedOf(c->test720button),
                                      fw::CheckedOf(c->test360button), fw::CheckedOf(c->test180button),
                                      fw::CheckedOf(c->testuserdefbutton)};
    // The degrees are read only while their radio is checked, so a bad text there does not disturb
    // the other choices. The conversion comes before the scales are stored, so an error leaves
    // them as they were.
    if (checked[rrUserDefined]) rpm_user_degrees = state::FieldWholeNumber(fw::TextOf(c->testuserdef), "User defined degrees");
    const std::optional<RpmPickup> choice = RpmPickupOf(checked, rpm_user_degrees);
    if (!choice) return std::nullopt;
    if (choice->scales) {
        rpm_scale = choice->scales->scale;
        rpm_scale50 = choice->scales->scale50;
    }
    return choice->pickup;
}

// Full scale 4095 gives 5 V; a raw value of 2703 gives about 3.3004 V, which ThrottleVoltsText
// shows as 3.300.
double ThrottleVoltsOf(std::uint16_t raw) { return raw * 5.0 / 4095.0; }

AnsiString ThrottleVoltsText(double volts) { return FloatToStrF(volts, ffFixed, 15, 3); }

// Blocks the caller for the 100 ms between the two conversions.
double MeasureThrottleVolts() {
    adc_read(kThrottleInput);
    Sleep(100);
    return ThrottleVoltsOf(adc_read(kThrottleInput));
}

}  // namespace bench

void read_throttle_calibration() {
    const TForm1Controls* c = Form1Controls;
    const double zero = state::FieldNumber(
        c != nullptr && c->thr_0_edit != nullptr ? c->thr_0_edit->Text() : AnsiString("0"), "Volts at 0 %");
    const double full = state::FieldNumber(
        c != nullptr && c->thr_100_edit != nullptr ? c->thr_100_edit->Text() : AnsiString("0"), "Volts at 100 %");
    // Both texts are converted before the first global is written, so the three stored values come
    // from the same pair of voltages.
    const bench::ThrottleCalibration held = bench::HeldThrottleCalibration(zero, full);
    throttle_zero_volts = held.zeroVolts;
    throttle_full_volts = held.fullVolts;
    throttle_volts_per_pct = held.voltsPerPct;
}

void read_brake_settings() {
    const TForm1Controls* c = Form1Controls;
    speed_in_mph = c != nullptr && fw::CheckedOf(c->mphflagbox) ? 1 : 0;
    const TUxSpinEdit* preset = c != nullptr ? c->preset_edit : nullptr;
    preset_rpm_value = ux::SpinValueOf(preset);
    // A preset of 0 is replaced by 1000 rpm, so the stored preset is not zero.
    if (preset_rpm_value == 0.0) preset_rpm_value = 1000.0;
    hp_cal_factor = bench::FactorOf(c != nullptr ? c->hp_reg_edit : nullptr, "Hp const.");
    torque_cal_factor = bench::FactorOf(c != nullptr ? c->moment_edit : nullptr, "W.cell const.");
    // With no radio checked, rpm_pickup_brake and the scales keep their previous values.
    if (const std::optional<int> pickup = bench::apply_rpm_pickup_table()) rpm_pickup_brake = *pickup;
    // Entry 5 lies between the two filled ranges, 0 to 4 and 6 to 10, and is left as it is.
    std::fill(gauge_marker_positions, gauge_marker_positions + 5, 227);
    std::fill(gauge_marker_positions + 6, gauge_marker_positions + 11, 461);
    gauge_marker_positions[11] = 279;
    // The brake tests measure, control and record in km/h; speed_unit_factor turns a
    // speed into the unit shown (the evaluation takes the recorded speeds as km/h).
    speed_numerator_unit = speed_count_numerator;
    read_preset_edits();
}
