#pragma once
// Settings, graph state and bench constants shared by the subsystems. The main
// settings file stores part of them; start-up gives the others their defaults.
#include <cstdint>

#include "state/Dimensions.h"

// --- Graph axis ranges and options of the result graph ---
extern std::int32_t graph_hp_min, graph_hp_max;        // 0, 150
extern std::int32_t graph_speed_min, graph_speed_max;  // 0, 300
extern std::int32_t graph_rpm_min, graph_rpm_max;      // 0, 15000
extern std::int32_t graph_x_is_speed;                  // 1 speed axis, 0 rpm axis
extern std::int32_t graph_zoomed;
extern std::int16_t show_power_kw;  // 1 kW, 0 hp
extern std::int16_t speed_in_mph;   // 1 mph, 0 km/h
extern std::int32_t smoothing_level;
extern std::int32_t add_negative_hp;
extern std::int32_t show_air_curve;
extern std::int32_t show_all_runs;
extern std::int32_t run_choice_flags[state::kSlots][5];
extern std::int32_t slot_run_index[state::kSlots];
extern std::int32_t show_slot_hp[state::kSlots];
extern std::int32_t show_slot_tq[state::kSlots];
extern std::int32_t show_bmep;
extern std::int32_t slot_drawn[state::kSlots];
extern std::int32_t slot_evaluated[state::kSlots];
extern std::int16_t analog_scroll_pos;
extern double corr_factor[state::kSlots];
extern std::int32_t remark_lines_to_print[state::kSlots];

// --- Texts of the main settings file ---
extern char settings_text20[20];  // company name (19 characters and a zero)
extern char settings_text16[20];  // company telephone number (15 characters in the file)
extern char company_name[41];     // folder of the test files (40 characters and a zero)
extern char program_dir[256];     // folder of the settings files, recorded at start-up

// --- Weather of each slot's test: mbar, degrees Celsius, percent ---
extern double slot_pressure[state::kSlots];
extern double slot_temperature[state::kSlots];
extern double slot_humidity[state::kSlots];
// Layout of the last test file looked at: 0 none, 1 .z6p, 2 .z8p, 3 .z8e.
extern std::int32_t loaded_file_format;

// --- Live-screen layout (display settings file) ---
extern std::int32_t display_settings[state::kDisplayValues];
// Names of channels 2, 3, 4, 5, 7, 8, 9, 10; a name that fills its 10 bytes has no
// zero byte, so readers bound it by the width.
extern char display_channel_names[state::kDisplayNames][state::kDisplayNameLength];

// --- Lambda table: stored values (0.05 V steps) and the expanded look-up ---
extern double lambda_file_values[state::kLambdaFileValues];
extern double lambda_volts[state::kLambdaEntries];
extern double lambda_afr[state::kLambdaEntries];

// --- Bench constants ---
extern double counter_clock_hz;       // 2,000,000
extern double roller_speed_const;     // 5.6772
extern double speed_count_numerator;  // roller_speed_const x counter_clock_hz
extern double speed_numerator_unit;
extern double speed_unit_factor;
extern double rolling_resistance;  // 5.0
extern double air_resistance;      // 0.024
extern double hp_cal_factor;
extern double torque_cal_factor;
extern double roller_const;
extern double engine_volume;
extern double bmep_stroke_factor;
extern std::int32_t zovi_type_code;
extern std::int32_t weather_station;
extern std::int16_t weather_type2;
// Calibration constants of the weather readings: temperature, humidity, pressure.
enum WeatherOffset { woTemperature, woHumidity, woPressure };
extern double weather_offsets[3];

namespace state {

// The values start-up gives the settings before any file is read.
void SetStartupDefaults();

}  // namespace state
