/*
 * Defines the globals that describe the running or next test, all starting at zero, false or None,
 * and hands every one of them to an InitialValues object. There is no logic here; the values are
 * set and read through the externs.
 */
#include "state/TestControl.h"

#include "state/InitialValues.h"

std::int16_t main_test_mode = 0;
std::int32_t rev_counter_check = 0;
std::int32_t rpm_pickup_on = 0;
std::int32_t rpm_scale = 0, rpm_scale50 = 0;
std::int32_t rpm_user_degrees = 0;
std::int32_t rpm_pickup_brake = 0;
// Zero matches none of the four brake test kinds, which are numbered from 1.
std::int32_t brake_test_mode = 0;
double preset_rpm_value = 0.0;
double brake_level = 0.0;
std::int32_t brake_step = 0;
std::int32_t brake_presets[state::kBrakePresets] = {};
double speed_reading_a = 0.0, speed_reading_b = 0.0;
double throttle_zero_volts = 0.0, throttle_full_volts = 0.0, throttle_volts_per_pct = 0.0;
std::int32_t gauge_marker_positions[12] = {};

// These six arrays run in parallel: the same index, channel number minus 1, belongs to one channel
// in each.
double chan_factor[state::kAnalogChannels] = {};
double chan_offset[state::kAnalogChannels] = {};
std::int32_t chan_divide[state::kAnalogChannels] = {};
std::int32_t chan_subtract[state::kAnalogChannels] = {};
std::int32_t chan_invert[state::kAnalogChannels] = {};
double chan_last_pos[state::kAnalogChannels] = {};
std::int32_t lambda_yellow_switch = 0, lambda_blue_switch = 0;
std::int32_t throttle_recording = 0;
double main_holdn_go_rpm = 0.0;
bool main_runs_unsaved = false, brake_run_unsaved = false;
SlotZeroTest slot_zero_test = SlotZeroTest::None;

namespace {

// Has to stay below the definitions it refers to, and a new variable above needs its own entry
// here.
const state::InitialValues kTestControlAtStart(
    main_test_mode, rev_counter_check, rpm_pickup_on, rpm_scale, rpm_scale50, rpm_user_degrees, rpm_pickup_brake,
    brake_test_mode, preset_rpm_value, brake_level, brake_step, brake_presets, speed_reading_a, speed_reading_b,
    throttle_zero_volts, throttle_full_volts, throttle_volts_per_pct, gauge_marker_positions, chan_factor,
    chan_offset, chan_divide, chan_subtract, chan_invert, chan_last_pos, lambda_yellow_switch, lambda_blue_switch,
    throttle_recording, main_holdn_go_rpm, main_runs_unsaved, brake_run_unsaved, slot_zero_test);

}  // namespace
