#pragma once
// The settings a test reads from the main window's "Test" page when it starts: the
// rpm pick-up of the rpm radios with its scales, the throttle sensor's calibration
// and the settings of the brake-controlled tests; and the measurement of the throttle
// sensor's volts for the calibration buttons.
//
// The cores take the controls' values and return the result; the named functions
// read the controls through Form1Controls (a control that is not built reads as
// unchecked, or as an empty text).
#include <cstdint>
#include <optional>

#include "bench/MainTestRules.h"
#include "platform/runtime/AnsiString.h"

namespace bench {

// The rpm radios in table order: "No RPM registration", 720, 360 and 180 degrees,
// "User defined degrees =".
enum RpmRadio { rrNoRpm, rr720, rr360, rr180, rrUserDefined, kRpmRadios };

struct RpmPickup {
    int pickup;                     // 0 no rpm, 1 the ignition pick-up
    std::optional<RpmScales> scales;  // none: the scales stay as they are
};

// The first checked radio decides; none checked changes nothing.
std::optional<RpmPickup> RpmPickupOf(const bool checked[kRpmRadios], std::int32_t userDegrees);

// The rpm radios' choice from the main window: rpm_user_degrees from "User defined
// degrees =" (the text's whole number, 0 for none), rpm_scale and rpm_scale50 by the
// table; the pick-up itself is returned for the caller to store (nothing when no
// radio is checked).
std::optional<int> apply_rpm_pickup_table();

// The throttle sensor's volts now: one conversion of input 12 discarded, 100 ms, then
// the reading x 5 / 4095.
double MeasureThrottleVolts();

// The volts of a reading of the throttle input.
double ThrottleVoltsOf(std::uint16_t raw);
// The text "Set 0 % Throttle" and "Set 100% Throttle" put in their boxes: volts to the
// millivolt ("3.300"), finer than one step of the converter (1.2 mV) needs no more and
// fits the box.
AnsiString ThrottleVoltsText(double volts);

}  // namespace bench

// throttle_zero_volts, throttle_full_volts and throttle_volts_per_pct from "0 %" and
// "100 %" volts (the framework's decimal conversion: a text that is no number raises
// the conversion error and changes nothing), held as HeldThrottleCalibration says.
void read_throttle_calibration();

// The settings of the brake-controlled tests: speed unit, preset rpm, power and
// torque calibration (0 becomes 1), rpm pick-up into rpm_pickup_brake, the gauge
// markers, the speed numerator of the unit and the brake presets. The last run in
// slot 0 stays: the test clears it once the operator starts it.
void read_brake_settings();
