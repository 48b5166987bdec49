#include "evaluation/EvaluationState.h"

#include <cstring>

char max_power_text[state::kSlots][kMaxTextLength];
char max_torque_text[state::kSlots][kMaxTextLength];
char max_speed_text[state::kSlots][kMaxTextLength];
char max_rpm_text[state::kSlots][kMaxTextLength];
std::int32_t slot_curve_points[state::kSlots];
std::int32_t brake_point_count;
std::int32_t brake_last_step_point;

namespace evaluation {

void StoreMaxText(char (&field)[kMaxTextLength], const char* text) {
    std::strncpy(field, text, kMaxTextLength - 1);
    field[kMaxTextLength - 1] = '\0';
}

}  // namespace evaluation
