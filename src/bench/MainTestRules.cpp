/*
 * Works out the numbers the acquisition loop acts on: period counts become speeds, rpm and needle
 * positions, and settings become brake, Hold'n Go and calibration values. Nothing is kept here
 * between calls; the state carried from pass to pass is the RunEndState that the caller hands to
 * DecideRunStep. Period divisors are raised to at least 1, and scales of 0 or less are turned away
 * before the cast to unsigned, which would make a negative one huge.
 */
#include "bench/MainTestRules.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Numbers.h"

namespace bench {

int SpeedNeedleIndex(double speed) {
    const std::int64_t whole = Trunc(speed);
    // 350.9 truncates to 350 and is shown; 351 goes to 0, not to the top.
    return whole < 0 || whole > kNeedleTop ? 0 : static_cast<int>(whole);
}

int HeldNeedleIndex(std::int64_t index) { return static_cast<int>(std::clamp<std::int64_t>(index, 0, kNeedleTop)); }

std::uint32_t MeanOfCounts(std::uint32_t first, std::uint32_t second) {
    // The sum of two 32-bit counts keeps its carry, so the mean of two long periods
    // stays long.
    const auto mean = static_cast<std::uint32_t>((std::uint64_t{first} + second) / 2);
    return std::max<std::uint32_t>(mean, 1);
}

std::int64_t SpeedOfMean(double numerator, std::uint32_t mean) {
    return Trunc(numerator / static_cast<double>(std::max<std::uint32_t>(mean, 1)));
}

std::uint32_t RpmOfPeriod(std::int32_t rpmScale50, std::uint32_t period) {
    if (rpmScale50 <= 0) return 0;
    return static_cast<std::uint32_t>(rpmScale50) / std::max<std::uint32_t>(period, 1);
}

int RpmNeedleIndexOfPeriod(std::int32_t rpmScale, std::uint32_t period) {
    if (rpmScale <= 0) return 0;
    const std::uint32_t index = static_cast<std::uint32_t>(rpmScale) / std::max<std::uint32_t>(period, 1);
    return index > static_cast<std::uint32_t>(kNeedleTop) ? 0 : static_cast<int>(index);
}

IgnitionReading ReadIgnition(std::int32_t rpmScale, std::int32_t rpmScale50, std::uint32_t period,
                             std::uint32_t previousPeriod) {
    IgnitionReading reading{};
    reading.period = period >= 1 ? period : std::max<std::uint32_t>(previousPeriod, 1);
    if (rpmScale <= 0) {
        reading.index = 0;
    } else {
        const std::uint32_t index = static_cast<std::uint32_t>(rpmScale) / reading.period;
        // With a scale of 2400000 and a period of 6000 the index would be 400, so the period
        // becomes 2400000 / 350 = 6857; with a rpmScale50 of 120000000 the rpm is then 17500.
        if (index > static_cast<std::uint32_t>(kNeedleTop)) {
            reading.index = kNeedleTop;
            reading.period = std::max<std::uint32_t>(static_cast<std::uint32_t>(rpmScale) / kNeedleTop, 1);
        } else {
            reading.index = static_cast<int>(index);
        }
    }
    reading.rpm = RpmOfPeriod(rpmScale50, reading.period);
    return reading;
}

// The remote is asked first, so it ends a run at any speed. Speed 66 arms the test and 54 then
// ends the run, while 65 and 55 do neither. The flag is not cleared here: each run needs a fresh
// state, or a slow start would end it at once.
RunStep DecideRunStep(bool remotePressed, std::int64_t speedIndex, int samplesStored, RunEndState& state) {
    if (remotePressed) return RunStep::EndedByRemote;
    if (!state.above65 && speedIndex > kRunStartSpeed) state.above65 = true;
    if (speedIndex < kRunEndSpeed && state.above65) return RunStep::EndedBySpeed;
    if (samplesStored >= kSamplesPerRun) return RunStep::EndedFull;
    return RunStep::Continue;
}

std::uint16_t BrakeOutputOfPercent(double percent) {
    const double output = percent * 4095 * 0.01;
    // Written as a negation so that a NaN also gives 0.
    if (!(output > 0.0)) return 0;
    if (output >= 4095.0) return 4095;
    return static_cast<std::uint16_t>(Trunc(output));
}

std::int32_t RedlineOf(double rpmLimit) {
    const std::int32_t redline = TruncToInt(rpmLimit);
    return redline > kRedlineTop ? kRedlineTop : redline;
}

int RpmDialPercentOf(std::int32_t redline) { return redline / 160; }

double HoldnGoSetPointFromIgnition(double holdnGoRpm, std::int32_t rpmScale50, std::uint32_t period,
                                   std::uint32_t speed, double current) {
    // 6000 rpm at speed 100 gives a whole q of 60, so a holdnGoRpm of 3000 sets 50.
    const std::uint32_t q = RpmOfPeriod(rpmScale50, period) / std::max<std::uint32_t>(speed, 1);
    return q == 0 ? current : holdnGoRpm / q;
}

double HoldnGoSetPointFromRatio(double holdnGoRpm, double ratio, double current) {
    return ratio == 0.0 || !std::isfinite(ratio) ? current : holdnGoRpm / ratio;
}

ThrottleCalibration HeldThrottleCalibration(double zeroVolts, double fullVolts) {
    ThrottleCalibration c{zeroVolts, fullVolts, 0.0};
    if (!(c.zeroVolts > 0.0)) c.zeroVolts = 0.0;
    if (c.fullVolts >= 5.0)
        c.fullVolts = 5.0;
    else if (!(c.fullVolts > 1.0))
        c.fullVolts = 1.0;
    c.voltsPerPct = (c.fullVolts - c.zeroVolts) * 0.01;
    return c;
}

RpmScales RpmScalesOfDegrees(int degrees) {
    switch (degrees) {
        case 720: return {4'800'000, 240'000'000};
        case 180: return {1'200'000, 60'000'000};
        // Any other number of degrees gets the 360 degree scales.
        default: return {2'400'000, 120'000'000};
    }
}

RpmScales RpmScalesOfUserDegrees(std::int32_t degrees) {
    // Multiplied in 64 bits, so the product can't overflow before HeldToInt; 360 gives 2399760,
    // slightly under the 2400000 of the fixed choice.
    const int scale = HeldToInt(std::int64_t{degrees} * 6666);
    return {scale, HeldToInt(std::int64_t{scale} * 50)};
}

}  // namespace bench
