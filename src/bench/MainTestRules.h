#pragma once
// The decisions of the main test's acquisition loop, apart from the bench and the
// screen: when a run ends, where the needles point, what the brake and Hold'n Go
// outputs are. Each takes the loop's readings and returns its answer; the loop
// (bench/MainTestLoop.h) only gathers the readings and carries the answers out.
//
// Needle positions run 0..350 (the needle tables hold 0..359); speeds are in the
// displayed unit (km/h, or mph with "Show speed as MPH"), so the end rules of a run
// hold in that unit.
#include <cstdint>

namespace bench {

inline constexpr int kNeedleTop = 350;
inline constexpr int kRunStartSpeed = 65;  // a run's end test arms above this speed
inline constexpr int kRunEndSpeed = 55;    // and ends the run below this one
inline constexpr int kSamplesPerRun = 1600;
inline constexpr unsigned kHoldnGoRestartOutput = 1433;
inline constexpr double kHoldnGoStartSetPoint = 70.0;
inline constexpr std::int32_t kRedlineTop = 16000;
inline constexpr double kMphPerKmh = 0.62137;

// The speed needle's position for a speed: its whole number, 0 outside 0..350.
int SpeedNeedleIndex(double speed);
// A position held to 0..350.
int HeldNeedleIndex(std::int64_t index);

// The displayed speed of a pass from its two period counts: the numerator over their
// mean (a mean of 0 counts as 1), truncated.
std::uint32_t MeanOfCounts(std::uint32_t first, std::uint32_t second);
std::int64_t SpeedOfMean(double numerator, std::uint32_t mean);

// The rpm needle and the rpm of an ignition period. A period of 0 (no impulse seen)
// takes the previous one; a period so short that the needle would pass 350 (a glitch)
// is held to the period of position 350, so the rpm stays at the dial's top instead
// of wrapping round. A scale of 0 or less shows 0.
struct IgnitionReading {
    std::uint32_t period;  // the period the loop goes on with
    int index;             // rpm needle position
    std::uint32_t rpm;     // rpm_scale50 / period
};
IgnitionReading ReadIgnition(std::int32_t rpmScale, std::int32_t rpmScale50, std::uint32_t period,
                             std::uint32_t previousPeriod);
// The rpm needle of an ignition period in the checks and the wait loop: 0 when the
// period would put it outside 0..350.
int RpmNeedleIndexOfPeriod(std::int32_t rpmScale, std::uint32_t period);
// rpm_scale50 / period (0 for a scale of 0 or less; a period of 0 counts as 1).
std::uint32_t RpmOfPeriod(std::int32_t rpmScale50, std::uint32_t period);

// The end test of a run after a pass: the remote, the speed falling below 55 after it
// passed 65 (strictly), or the run's samples all stored.
enum class RunStep { Continue, EndedByRemote, EndedBySpeed, EndedFull };
struct RunEndState {
    bool above65 = false;
};
// `samplesStored` counts the samples of the run including this pass's two.
RunStep DecideRunStep(bool remotePressed, std::int64_t speedIndex, int samplesStored, RunEndState& state);

// A brake percentage as the 12-bit output: percent x 4095 x 0.01, truncated, held to
// 0..4095.
std::uint16_t BrakeOutputOfPercent(double percent);
// The rpm redline: the edit's value truncated, at most 16000; and the rpm dial's first
// zone (one percent per 160 rpm).
std::int32_t RedlineOf(double rpmLimit);
int RpmDialPercentOf(std::int32_t redline);

// Hold'n Go's set point in the displayed speed unit. Ignition pick-up: the Hold'n Go
// rpm over the whole rpm per unit of speed of the latest reading (kept when that is
// 0); rpm from the speed: the rpm over the recorded ratio (kept when it is 0).
double HoldnGoSetPointFromIgnition(double holdnGoRpm, std::int32_t rpmScale50, std::uint32_t period,
                                   std::uint32_t speed, double current);
double HoldnGoSetPointFromRatio(double holdnGoRpm, double ratio, double current);

// The range of a throttle calibration: 0 % volts not below 0; 100 % volts at most 5
// and at least 1 (checked in that order); the volts per percent between them.
struct ThrottleCalibration {
    double zeroVolts;
    double fullVolts;
    double voltsPerPct;
};
ThrottleCalibration HeldThrottleCalibration(double zeroVolts, double fullVolts);

// The rpm pick-up chosen by the rpm radios: degrees of crankshaft between impulses
// (720, 360, 180 or the user's), and the scales of the rpm needle and the rpm.
struct RpmScales {
    std::int32_t scale;
    std::int32_t scale50;
};
RpmScales RpmScalesOfDegrees(int degrees);         // 720, 360, 180
RpmScales RpmScalesOfUserDegrees(std::int32_t degrees);  // degrees x 6666, x 50

}  // namespace bench
