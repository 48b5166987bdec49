/*
 * Times a fixed counting loop and converts its speed into loop counts for two short delays;
 * CalibrateDelayLoops measures, DelayCountsFor does the arithmetic.
 */
#include "bench/DelayCalibration.h"

#include <algorithm>
#include <limits>

#include "platform/kernel/Clock.h"

namespace bench {
namespace {

std::int32_t LoopCount(double loops) {
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    // The negated test also turns NaN into 0, and the limit is tested before the cast because
    // converting an out-of-range double is undefined.
    if (!(loops > 0.0)) return 0;
    return loops >= kMax ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(loops);
}

}  // namespace

DelayCounts DelayCountsFor(std::uint64_t loops, double seconds) {
    const double measured = std::max(seconds, 0.001);
    // For example, 80,000,000 loops in 0.2 s give 400,000,000 per second, hence counts of 40,000
    // and 6,800.
    const double loopsPerSecond = static_cast<double>(loops) / measured;
    return DelayCounts{LoopCount(loopsPerSecond * 0.0001), LoopCount(loopsPerSecond / 58823.0)};
}

DelayCounts CalibrateDelayLoops() {
    const std::int64_t start = kernel::NowNs();
    kernel::BusyWaitLoops(kCalibrationLoops);
    const std::int64_t end = kernel::NowNs();
    return DelayCountsFor(kCalibrationLoops, static_cast<double>(end - start) * 1e-9);
}

}  // namespace bench
