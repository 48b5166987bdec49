#pragma once
// The busy-wait calibration of start-up: the program times a counted loop of
// 80,000,000 increments with its clock and derives the loop counts that stand for
// 100 and 17 microseconds on the machine at hand (or on the simulated bench, whose
// clock takes the loop).
#include <cstdint>

namespace bench {

inline constexpr std::uint64_t kCalibrationLoops = 80'000'000;

struct DelayCounts {
    std::int32_t delay100us;
    std::int32_t delay17us;
};

// The counts for a loop of `loops` increments that took `seconds`. A measurement
// below one millisecond (a clock that did not move) counts as one millisecond, and
// the counts are held within 0 .. 2^31 - 1.
DelayCounts DelayCountsFor(std::uint64_t loops, double seconds);

// Times the calibration loop with the program's clock.
DelayCounts CalibrateDelayLoops();

}  // namespace bench
