#pragma once
// What the evaluation leaves for the graphs, tables and reports: the maximum-value
// texts of each slot (power, torque, speed as "%.2f", rpm at the highest speed as
// "%.0f"; 9 characters and a zero), the number of power and torque points of each
// slot's last evaluation, and the state of the last brake-test fill.
#include <cstdint>

#include "state/Dimensions.h"

inline constexpr int kMaxTextLength = 10;
extern char max_power_text[state::kSlots][kMaxTextLength];
extern char max_torque_text[state::kSlots][kMaxTextLength];
extern char max_speed_text[state::kSlots][kMaxTextLength];
extern char max_rpm_text[state::kSlots][kMaxTextLength];
// The highest power and speed of each brake-test slot as the brake plot last filled
// it (empty for an empty slot): the legend beside the brake plot shows them. They are
// kept apart from the main tests' texts, which stand beside the main tests' curves on
// the screen and in the printouts.
extern char brake_max_power_text[state::kSlots][kMaxTextLength];
extern char brake_max_speed_text[state::kSlots][kMaxTextLength];
// Power and torque entries the last evaluation of each slot computed (the curves hold
// 0.0 after them); the result graph draws no further.
extern std::int32_t slot_curve_points[state::kSlots];
// Points of the brake-test slot filled last, and its last averaged step point.
extern std::int32_t brake_point_count;
extern std::int32_t brake_last_step_point;

namespace evaluation {
// Copies a text into a maximum-value field, cut to 9 characters.
void StoreMaxText(char (&field)[kMaxTextLength], const char* text);
}  // namespace evaluation
