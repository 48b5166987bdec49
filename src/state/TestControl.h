#pragma once
// What the running or next test does, the brake step controller's state and the
// conversion state of the live screens' analog channels.
#include <cstdint>

#include "state/Dimensions.h"

// Run kind of the main-window test loop: 0 test (2 with the preset rpm), 1 pre-record
// rpm, 3 analog channel check.
extern std::int16_t main_test_mode;
extern std::int32_t rev_counter_check;
// 0 test without rpm, 1 rpm from the ignition pulses, 2 rpm derived by the loop.
extern std::int32_t rpm_pickup_on;
extern std::int32_t rpm_scale, rpm_scale50;
extern std::int32_t rpm_user_degrees;
extern std::int32_t rpm_pickup_brake;
// 1 step test, 2 constant velocity, 3 road simulation, 4 constant brake force.
extern std::int32_t brake_test_mode;
extern double preset_rpm_value;
extern double brake_level;
// The step controller's step and its 52 presets (acceleration, deceleration,
// over-speed and under-speed ladders, largest threshold first).
extern std::int32_t brake_step;
extern std::int32_t brake_presets[state::kBrakePresets];
// The two latest speed readings, in the test's speed unit.
extern double speed_reading_a, speed_reading_b;
extern double throttle_zero_volts, throttle_full_volts, throttle_volts_per_pct;
extern std::int32_t gauge_marker_positions[12];

// Conversion of the analog channels on the live screens (index 0 = channel 1).
extern double chan_factor[state::kAnalogChannels];
extern double chan_offset[state::kAnalogChannels];
extern std::int32_t chan_divide[state::kAnalogChannels];
extern std::int32_t chan_subtract[state::kAnalogChannels];
extern std::int32_t chan_invert[state::kAnalogChannels];
extern double chan_last_pos[state::kAnalogChannels];
extern std::int32_t lambda_yellow_switch, lambda_blue_switch;

// The main test's copy of "Use Channel 10 for Throttle Position recording" (1 = on)
// and of the Hold'n Go rpm, taken at the start of each test.
extern std::int32_t throttle_recording;
extern double main_holdn_go_rpm;

// Runs recorded and not saved since: the main test's four runs of slot 0 (a .z8p file
// keeps them) and the brake-controlled test's run (a .z8e file). A new test of the kind
// clears its buffers, and with them what was unsaved.
extern bool main_runs_unsaved, brake_run_unsaved;

// The test slot 0 took last, recorded there or loaded from a file: the main test's
// runs (a .z8p or .z6p file) or the brake-controlled test's run (a .z8e file). A save
// writes that test unless the operator ticks the other kind.
enum class SlotZeroTest : std::int32_t { None, Main, Brake };
extern SlotZeroTest slot_zero_test;
