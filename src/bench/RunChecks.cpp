/*
 * Derives two values from a run recorded in slot 0, its rpm-to-speed ratio and its throttle range.
 * The functions in bench take their input as arguments and return the result; the two global
 * functions check the run index and the buffers, hand over the run's samples and store what comes
 * back in the slot's header arrays. The ratio takes two passes: the first fills speed and ratio
 * per sample, the second averages the ratio where speed rose.
 */
#include "bench/RunChecks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"

namespace {

constexpr int kFirstScanned = 19;
constexpr int kLastScanned = 1598;   // the last sample of a run is not looked at
// One past the first scanned sample, because each averaged sample is compared with the speed of
// the one before it.
constexpr int kFirstAveraged = 20;
constexpr int kTailLeftOut = 20;     // samples at the end of the scan not averaged

struct RangeRow {
    std::int32_t above;
    std::int16_t range;
};
// Searched from the top with a strict comparison, so the rows must stay in descending order: a
// peak of 91 gives 100, 90 gives 80, and 1 matches no row and gives 0.
constexpr RangeRow kThrottleRanges[] = {{90, 100}, {70, 80}, {50, 60}, {35, 40}, {25, 30},
                                        {15, 20},  {7, 10},  {4, 5},   {1, 2}};

bool RunInSlot(std::int32_t run) { return run >= 0 && run < state::kRunsPerSlot; }

}  // namespace

namespace bench {

RunRatio RpmSpeedRatio(std::span<const std::uint32_t> speedCounts,
                       std::span<const std::uint32_t> ignitionPeriods, double speedCountNumerator,
                       std::uint32_t rpmScale50, std::span<double> ratioWork) {
    RunRatio result;
    const int end = static_cast<int>(std::min({speedCounts.size(), ignitionPeriods.size(),
                                               static_cast<std::size_t>(kLastScanned + 1)}));
    // With an unusable numerator every speed stays 0, so no sample counts as speeding up and found
    // stays false.
    const bool usable = std::isfinite(speedCountNumerator) && speedCountNumerator > 0.0;
    std::vector<double> speed(static_cast<std::size_t>(state::kRunSamples), 0.0);
    std::vector<double> ratio(static_cast<std::size_t>(state::kRunSamples), 0.0);
    int n = 0;
    for (int i = kFirstScanned; i < end; ++i) {
        const std::uint32_t count = speedCounts[static_cast<std::size_t>(i)];
        const std::uint32_t period = ignitionPeriods[static_cast<std::size_t>(i)];
        if (count == 0 || period == 0) break;
        ++n;
        const auto k = static_cast<std::size_t>(i);
        speed[k] = usable ? speedCountNumerator / count : 0.0;
        // The integer division drops the fraction of the rpm before the ratio is taken: 1000000 /
        // 300 counts as 3333.
        ratio[k] = usable ? static_cast<double>(rpmScale50 / period) / speed[k] : 0.0;
        if (k < ratioWork.size()) ratioWork[k] = ratio[k];
    }
    result.scanned = n;
    double sum = 0.0;
    // n is a count, not a sample index; below 42 scanned samples fewer than two candidates remain
    // and no ratio results.
    for (int i = kFirstAveraged; i < n - kTailLeftOut; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (speed[k] > speed[k - 1]) {
            sum += ratio[k];
            ++result.averaged;
        }
    }
    if (result.averaged > 1) {
        result.found = true;
        result.ratio = sum / result.averaged;
    }
    return result;
}

std::int16_t ThrottleRangeOfPeak(std::int32_t peak) {
    for (const RangeRow& row : kThrottleRanges)
        if (peak > row.above) return row.range;
    return 0;
}

std::int16_t ThrottleRange(std::span<const std::uint16_t> throttlePct) {
    std::int32_t peak = 0;
    const std::size_t end = std::min(throttlePct.size(), static_cast<std::size_t>(kLastScanned + 1));
    for (std::size_t i = 0; i < end; ++i)
        peak = std::max<std::int32_t>(peak, static_cast<std::int16_t>(throttlePct[i]));
    return ThrottleRangeOfPeak(peak);
}

}  // namespace bench

void compute_rpm_speed_ratio(std::int32_t run) {
    if (!RunInSlot(run) || slot_speed_counts == nullptr || run_ignition_periods == nullptr ||
        slot_header_values == nullptr)
        return;
    const std::span<const std::uint32_t> counts(&slot_speed_counts[0][run * state::kRunSamples],
                                                state::kRunSamples);
    // This buffer has no run index, so it must still hold the samples of this run when the
    // function is called.
    const std::span<const std::uint32_t> periods(run_ignition_periods, state::kRunSamples);
    std::span<double> work;
    if (run_rpm_speed_ratio != nullptr) work = std::span<double>(run_rpm_speed_ratio, state::kRunSamples);
    const bench::RunRatio ratio = bench::RpmSpeedRatio(counts, periods, speed_count_numerator,
                                                       static_cast<std::uint32_t>(rpm_scale50), work);
    if (ratio.found) slot_header_values[0][run] = ratio.ratio;
}

void pick_throttle_range(std::int32_t run) {
    if (!RunInSlot(run) || slot_throttle_pct == nullptr || slot_header_words == nullptr) return;
    // Unlike the ratio, the range is stored even when it is 0.
    slot_header_words[0][run] = bench::ThrottleRange(slot_throttle_pct[0][run]);
}
