/*
 * Computes one step of the brake output from two speed readings, the set point and the last
 * output. The change between the readings picks brake_step, then the distance from the set point
 * adds a second preset, and the clamped sum goes to dac_write. The two public functions differ
 * only in which reading counts as the newest, so the caller must pick the one that matches the
 * reading just taken. brake_step is shared state that outlives the call.
 */
#include "bench/BrakeStepController.h"

#include <algorithm>

#include "bench/CardPorts.h"
#include "state/TestControl.h"

namespace {

using namespace bench;

// The change ladder: the step of the first threshold the change exceeds; none when
// the change is 0.01 or less.
void ChooseStep(double newest, double previous) {
    if (newest == previous) {
        brake_step = 0;
        return;
    }
    const bool rising = newest > previous;
    const double change = rising ? newest - previous : previous - newest;
    const int first = rising ? kAccelerationFirst : kDecelerationFirst;
    // The thresholds fall, so the first match is the largest one exceeded. A rise of 0.27 matches
    // 0.25 in row 3 and takes brake_presets[3]; the same fall takes brake_presets[13]. A change
    // above 0 but not above 0.01 matches no row and leaves brake_step as the previous call set it.
    for (int row = 0; row < kChangeRows; ++row)
        if (change > kChangeThresholds[row]) {
            brake_step = brake_presets[first + row];
            return;
        }
}

// The set-point ladder's value of the first (largest) distance the speed lies beyond.
std::int32_t OverSpeedValue(double setPoint, double actual) {
    // The comparison is strict: at set point 50, a speed of 52 is not beyond 2 and takes the 1.5
    // row, brake_presets[31].
    for (int row = 0; row < kBandRows; ++row)
        if (actual > setPoint + kBandDistances[row]) return brake_presets[kOverSpeedFirst + row];
    return 0;
}

std::int32_t UnderSpeedValue(double setPoint, double actual) {
    for (int row = 0; row < kBandRows; ++row)
        if (actual < setPoint - kBandDistances[row]) return brake_presets[kUnderSpeedFirst + row];
    return 0;
}

std::uint16_t Step(double newest, double previous, double setPoint, double actual, std::uint16_t output) {
    // Runs before the dead band test, so brake_step is updated even when the output stays as it
    // is.
    ChooseStep(newest, previous);
    const bool over = actual > setPoint + 0.2;
    const bool under = actual < setPoint - 0.2;
    if (!over && !under) return output;
    // The step is the low 16 bits of brake_step, taken as signed.
    const std::int32_t step = static_cast<std::int16_t>(static_cast<std::uint16_t>(brake_step));
    // The sum is 64 bits wide because a preset can be any 32-bit value; it cannot overflow before
    // the clamp.
    std::int64_t next = static_cast<std::int64_t>(output) + step;
    if (over) {
        next += OverSpeedValue(setPoint, actual);
        next = std::clamp<std::int64_t>(next, 0, 4095);
    } else {
        next += UnderSpeedValue(setPoint, actual);
        next = std::clamp<std::int64_t>(next, 512, 4095);
    }
    const auto result = static_cast<std::uint16_t>(next);
    dac_write(result);
    return result;
}

}  // namespace

std::uint16_t brake_step_control(double set_point, double actual_speed, std::uint16_t output) {
    return Step(speed_reading_a, speed_reading_b, set_point, actual_speed, output);
}

std::uint16_t brake_step_control_rev(double set_point, double actual_speed, std::uint16_t output) {
    return Step(speed_reading_b, speed_reading_a, set_point, actual_speed, output);
}
