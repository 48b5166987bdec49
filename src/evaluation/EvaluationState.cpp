/*
 * Holds, slot by slot, the texts and counts the evaluation leaves for screen and paper, and hands
 * them all to one InitialValues object.
 */
#include "evaluation/EvaluationState.h"

#include <cstring>

#include "state/InitialValues.h"

char max_power_text[state::kSlots][kMaxTextLength];
char max_torque_text[state::kSlots][kMaxTextLength];
char max_speed_text[state::kSlots][kMaxTextLength];
char max_rpm_text[state::kSlots][kMaxTextLength];
char brake_max_power_text[state::kSlots][kMaxTextLength];
char brake_max_speed_text[state::kSlots][kMaxTextLength];
std::int32_t slot_curve_points[state::kSlots];
std::int32_t brake_point_count;
std::int32_t brake_last_step_point;


namespace {

const state::InitialValues kEvaluationAtStart(max_power_text, max_torque_text, max_speed_text, max_rpm_text,
                                              brake_max_power_text, brake_max_speed_text, slot_curve_points,
                                              brake_point_count, brake_last_step_point);

}  // namespace

namespace evaluation {

void StoreMaxText(char (&field)[kMaxTextLength], const char* text) {
    // strncpy writes no zero when the text fills the room, so the last byte is set separately:
    // "123456.789" is stored as "123456.78".
    std::strncpy(field, text, kMaxTextLength - 1);
    field[kMaxTextLength - 1] = '\0';
}

}  // namespace evaluation
