/*
 * Defines the settings globals with their start values and passes every one of them to a single
 * InitialValues object built during static initialization. SetStartupDefaults later assigns part
 * of them again, so those defaults stand in two places that have to agree. The variables are plain
 * globals with no locking or change notice, and a value derived from others, such as
 * speed_count_numerator, is not updated by itself when its factors change.
 */
#include "state/Settings.h"

#include "state/InitialValues.h"

std::int32_t graph_hp_min = 0, graph_hp_max = 150;
std::int32_t graph_speed_min = 0, graph_speed_max = 300;
std::int32_t graph_rpm_min = 0, graph_rpm_max = 15000;
std::int32_t graph_x_is_speed = 1;
std::int32_t graph_zoomed = 0;
std::int16_t show_power_kw = 0;
std::int16_t speed_in_mph = 0;
std::int32_t smoothing_level = 2;
std::int32_t add_negative_hp = 0;
std::int32_t show_air_curve = 0;
std::int32_t show_all_runs = 0;
std::int32_t run_choice_flags[state::kSlots][5] = {};
std::int32_t slot_run_index[state::kSlots] = {};
std::int32_t show_slot_hp[state::kSlots] = {};
std::int32_t show_slot_tq[state::kSlots] = {};
std::int32_t show_bmep = 0;
std::int32_t slot_drawn[state::kSlots] = {};
std::int32_t slot_evaluated[state::kSlots] = {};
std::int16_t analog_scroll_pos = 0;
// One initialiser per slot is written out. With a larger kSlots the added entries would start at
// 0.0 here, although the loop in SetStartupDefaults would give them 1.0.
double corr_factor[state::kSlots] = {1.0, 1.0, 1.0, 1.0};
std::int32_t remark_lines_to_print[state::kSlots] = {};

char settings_text20[20] = {};
char settings_text16[20] = {};
char company_name[41] = {};
char program_dir[256] = {};

double slot_pressure[state::kSlots] = {};
double slot_temperature[state::kSlots] = {};
double slot_humidity[state::kSlots] = {};
std::int32_t loaded_file_format = 0;

std::int32_t display_settings[state::kDisplayValues] = {};
char display_channel_names[state::kDisplayNames][state::kDisplayNameLength] = {};

double lambda_file_values[state::kLambdaFileValues] = {};
double lambda_volts[state::kLambdaEntries] = {};
double lambda_afr[state::kLambdaEntries] = {};

double counter_clock_hz = 2000000.0;
double roller_speed_const = 5.6772;
// Both products are 11,354,400 and repeat the literals of the two constants above, so an edit to
// either constant has to be made here as well.
double speed_count_numerator = 5.6772 * 2000000.0;
double speed_numerator_unit = 5.6772 * 2000000.0;
double speed_unit_factor = 1.0;
double rolling_resistance = 5.0;
double air_resistance = 0.024;
double hp_cal_factor = 1.0;
double torque_cal_factor = 1.0;
double roller_const = 0.0;
double engine_volume = 0.0;
double bmep_stroke_factor = 13000.0;
std::int32_t zovi_type_code = 0;
std::int32_t weather_station = 0;
std::int16_t weather_type2 = 0;
double weather_offsets[3] = {250.0, 250.0, 250.0};


namespace {

// Stands below the definitions because objects of one source file are initialized from top to
// bottom. A new setting has to be added to this list by hand.
const state::InitialValues kSettingsAtStart(
    graph_hp_min, graph_hp_max, graph_speed_min, graph_speed_max, graph_rpm_min, graph_rpm_max, graph_x_is_speed,
    graph_zoomed, show_power_kw, speed_in_mph, smoothing_level, add_negative_hp, show_air_curve, show_all_runs,
    run_choice_flags, slot_run_index, show_slot_hp, show_slot_tq, show_bmep, slot_drawn, slot_evaluated,
    analog_scroll_pos, corr_factor, remark_lines_to_print, settings_text20, settings_text16, company_name,
    program_dir, slot_pressure, slot_temperature, slot_humidity, loaded_file_format, display_settings,
    display_channel_names, lambda_file_values, lambda_volts, lambda_afr, counter_clock_hz, roller_speed_const,
    speed_count_numerator, speed_numerator_unit, speed_unit_factor, rolling_resistance, air_resistance,
    hp_cal_factor, torque_cal_factor, roller_const, engine_volume, bmep_stroke_factor, zovi_type_code,
    weather_station, weather_type2, weather_offsets);

}  // namespace

namespace state {

// Covers only part of the globals: axis ranges, texts, calibration factors, speed_numerator_unit
// and the weather station choice keep whatever they hold.
void SetStartupDefaults() {
    roller_speed_const = 5.6772;
    counter_clock_hz = 2000000.0;
    smoothing_level = 2;
    // Must follow the assignments of both factors, or the product would use their previous values.
    speed_count_numerator = roller_speed_const * counter_clock_hz;
    speed_in_mph = 0;
    graph_x_is_speed = 1;
    add_negative_hp = 0;
    show_air_curve = 0;
    show_power_kw = 0;
    air_resistance = 0.024;
    rolling_resistance = 5.0;
    graph_zoomed = 0;
    for (double& factor : corr_factor) factor = 1.0;
    for (double& offset : weather_offsets) offset = 250.0;
    show_all_runs = 0;
}

}  // namespace state
