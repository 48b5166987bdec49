#pragma once
// The two checks at the end of each run of a main test, on the run just recorded in
// slot 0:
//
// - the run's rpm per km/h (with the ignition pick-up): the mean of engine rpm over
//   roller speed at the samples where the roller sped up, from sample 20 to 20
//   samples before the end of the scan. The scan starts at sample 19 and stops at the
//   first zero speed count or zero ignition period. With fewer than two samples to
//   average the run keeps the ratio it had (of an earlier test or a pre-record phase);
//   the evaluation derives each sample's rpm from its speed with this ratio.
// - the run's throttle range: the highest throttle percent of samples 0..1598 (values
//   that read as negative 16-bit numbers do not count) mapped to one of ten ranges.
//
// The cores take the run's samples and return their result; the named entry points
// read and write the shared buffers. A run index outside 0..3, or buffers not
// allocated, leave everything as it is.
#include <cstdint>
#include <span>

namespace bench {

struct RunRatio {
    bool found = false;   // false: the run's ratio stays as it was
    double ratio = 0.0;   // engine rpm per km/h
    int scanned = 0;      // samples scanned from sample 19 on
    int averaged = 0;     // samples that went into the mean
};

// `speedCounts` and `ignitionPeriods` hold the run's samples from sample 0 (1600 of
// them at most are looked at); `ratioWork`, if not empty, receives rpm / speed of
// each scanned sample at its index. A speed numerator that is not a positive number
// gives no ratio.
RunRatio RpmSpeedRatio(std::span<const std::uint32_t> speedCounts,
                       std::span<const std::uint32_t> ignitionPeriods, double speedCountNumerator,
                       std::uint32_t rpmScale50, std::span<double> ratioWork = {});

// The throttle range (0, 2, 5, 10, 20, 30, 40, 60, 80 or 100) of a peak throttle.
std::int16_t ThrottleRangeOfPeak(std::int32_t peak);
// The range of a run's throttle samples (samples 0..1598 count).
std::int16_t ThrottleRange(std::span<const std::uint16_t> throttlePct);

}  // namespace bench

// The run's ratio into slot_header_values[0][run] (only when found), from
// slot_speed_counts, run_ignition_periods, speed_count_numerator and rpm_scale50.
void compute_rpm_speed_ratio(std::int32_t run);
// The run's throttle range into slot_header_words[0][run], from slot_throttle_pct.
void pick_throttle_range(std::int32_t run);
