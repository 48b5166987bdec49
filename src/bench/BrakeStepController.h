#pragma once
// The brake step controller of the brake-controlled tests: it holds the roller at a
// set speed by moving the 12-bit brake output in steps. A first ladder on the change
// of speed between the two latest readings chooses the step (brake_step); a second
// ladder on the distance from the set point adds its own value outside a dead band
// of 0.2 speed units. The 52 ladder values are brake_presets.
//
// The new output always stays within the converter's range: 0..4095 above the set
// point, 512..4095 below it (the brake is never released below 512 while the
// vehicle is too slow).
#include <cstdint>

// One step after a new reading in speed_reading_a (change = a - b). Writes brake_step;
// outside the dead band sends the new output with dac_write. Returns the output the
// caller keeps for the next call.
std::uint16_t brake_step_control(double set_point, double actual_speed, std::uint16_t output);
// The same after a new reading in speed_reading_b (change = b - a).
std::uint16_t brake_step_control_rev(double set_point, double actual_speed, std::uint16_t output);

namespace bench {

inline constexpr int kChangeRows = 10;
inline constexpr int kBandRows = 16;
// Thresholds of the change ladder and distances of the set-point ladder, largest first
// (the order of brake_presets within each group).
inline constexpr double kChangeThresholds[kChangeRows] = {0.5, 0.4, 0.3, 0.25, 0.2, 0.15, 0.1, 0.05, 0.02, 0.01};
inline constexpr double kBandDistances[kBandRows] = {20, 15, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1.5, 1.0, 0.7, 0.4, 0.2};
// First index of each group in brake_presets.
inline constexpr int kAccelerationFirst = 0;
inline constexpr int kDecelerationFirst = 10;
inline constexpr int kOverSpeedFirst = 20;
inline constexpr int kUnderSpeedFirst = 36;

}  // namespace bench
