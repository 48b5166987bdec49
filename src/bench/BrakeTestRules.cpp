/*
 * Holds the arithmetic and texts behind the brake tests: percentages, levels and road loads become
 * converter counts, and measured values become needle indices, power and prompts. Outputs pass
 * through HeldOutput, which keeps them within 0 to 4095, and percentages first go through
 * PctCounts. Apart from ForceRing, which remembers recent forces, the functions keep no state and
 * depend on their arguments alone.
 */
#include "bench/BrakeTestRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace bench {

namespace {

constexpr int kOutputTop = 4095;
// 100 percent gives 4100, slightly above the top, so full braking relies on HeldOutput cutting it
// to 4095.
constexpr int kOutputPerPct = 41;

// The range is checked before the cast because converting an out-of-range double to an integer is
// undefined. The negated test also sends NaN to 0, which means no braking.
std::uint16_t HeldOutput(double output) {
    if (!(output > 0.0)) return 0;
    if (output >= kOutputTop) return kOutputTop;
    return static_cast<std::uint16_t>(output);
}

// 41 x the whole part of a percentage, as a count that may lie beyond the range.
double PctCounts(double percent) {
    // Positive infinity becomes the top output; NaN and negative infinity become 0. Finite values
    // lose their fraction, so 35.9 counts as 35 and gives 1435.
    if (!std::isfinite(percent)) return percent > 0 ? kOutputTop : 0.0;
    return kOutputPerPct * std::trunc(std::clamp(percent, -1000.0, 1000.0));
}

std::string StepRange(double first, double last) {
    char text[64];
    // The clamp bounds the digits, so both numbers fit the 64-character buffer.
    std::snprintf(text, sizeof text, "%.0f to %.0f", std::clamp(first, -1e9, 1e9), std::clamp(last, -1e9, 1e9));
    return text;
}

}  // namespace

std::string StepTestChoiceMismatch(bool rpmMode, bool rpmSteps, double first, double last, const char* speedUnit) {
    const std::string range = StepRange(first, last);
    if (rpmSteps && !rpmMode)
        return "The step test's steps are engine rpm (\"Rpm Step Test\", " + range +
               " rpm), but \"No RPM registration\" is chosen on the Test page, so the test cannot tell the rpm "
               "and would hold " + range + " " + speedUnit +
               " instead. Choose an ignition pick-up or \"Preset Rpm Test\" under \"Rpm Settings\" on the Test "
               "page, or \"Speed Step Test\" on the Test settings page.";
    if (!rpmSteps && rpmMode)
        return "The step test's steps are speeds (\"Speed Step Test\", " + range + " " + speedUnit +
               "), but an rpm choice is set under \"Rpm Settings\" on the Test page, so the test would take them "
               "for rpm. Choose \"No RPM registration\" on the Test page, or \"Rpm Step Test\" on the Test "
               "settings page.";
    return {};
}

std::uint16_t BrakeOutputOfPct(double percent) { return HeldOutput(PctCounts(percent)); }

std::uint16_t RoadLoadOutput(double rolling, double air, double speed) {
    // With 20 rolling, 25/600 air and 100 km/h the load is 436.67, giving an output of 436.
    const double load = rolling + air * speed * speed;
    return HeldOutput(std::isnan(load) ? 0.0 : std::trunc(load));
}

std::uint16_t ConstantBrakeOutput(double level) { return BrakeOutputOfPct(level); }

// Taken from the level because the output cannot show full scale: at 100 percent it is cut to
// 4095, and 4095 / 41 gives 99, needle 297 instead of 300.
int ConstantBrakeNeedle(double level) {
    if (!(level > 0.0)) return 0;
    return level >= 100.0 ? 300 : 3 * static_cast<int>(level);
}

int BrakeOutputNeedle(std::uint16_t output) { return std::clamp(3 * (output / kOutputPerPct), 0, 300); }

std::uint16_t OutputAfterRelease(std::uint16_t output, double percent) {
    // Releasing 30 percent takes off 1230 counts: 2000 becomes 770, and 1000 stops at 0.
    return HeldOutput(output - PctCounts(percent));
}

std::uint16_t OutputAfterAdd(std::uint16_t output, double percent) { return HeldOutput(output + PctCounts(percent)); }

bool InBand(double setPoint, double tolerance, double speed) {
    return setPoint - tolerance < speed && speed < setPoint + tolerance;
}

int GaugeIndex(double value) {
    // NaN and negative values rest at 0; anything above 359 stays at the last table entry.
    if (!(value > 0.0)) return 0;
    return static_cast<int>(std::min(value, 359.0));
}

double PassPower(double forceAverage, double hpCalFactor, double speed, bool inKw) {
    // A force of 100 at 100 km/h with factor 1 gives about 27.27, or 20.33 in kW.
    const double power = forceAverage * hpCalFactor * speed * 0.002726638164209057;
    return inKw ? 0.7457 * power : power;
}

double LockedValue(double setPoint, bool rpmMode, double rpmPerSpeed, double speedUnitFactor) {
    return setPoint * (rpmMode ? rpmPerSpeed : speedUnitFactor);
}

AutoStep NextAutoStep(double setPoint, double increment, double endValue) {
    const double next = setPoint + increment;
    // With an end of 160 and steps of 20, 160 still runs and 180 ends the test. The margin of 1.0
    // keeps small rounding errors from dropping the last step.
    return {next, endValue + 1.0 < next};
}

void ForceRing::Clear() {
    std::fill(std::begin(values_), std::end(values_), 0.0);
    next_ = 0;
}

void ForceRing::Add(double force) {
    values_[next_] = force;
    // Wraps after 20 entries, so each new force replaces the oldest.
    next_ = (next_ + 1) % 20;
}

double ForceRing::Average() const {
    double sum = 0.0;
    for (double v : values_) sum += v;
    // Divides by 20 even while the ring is filling: two forces of 100 after a clear average 10,
    // and the full mean needs 20 entries.
    return 0.05 * sum;
}

BrakePromptLine BrakePromptLineOf(BrakePrompt prompt) {
    switch (prompt) {
        case BrakePrompt::PreRecord: return {"Press button to pre-record RPM", 210, 0x00FF00};
        case BrakePrompt::PresetRpm: return {"Press button when preset RPM is reached", 110, 0x00FF00};
        case BrakePrompt::StartStep: return {"Press Remote to start Test", 230, 0xFFFFFF};
        case BrakePrompt::EndAuto: return {"Press Remote to end Test", 230, 0x00FFFF};
        case BrakePrompt::StepUpRpm: return {"Press Switch up to stepup Rpm, Remote to end Test", 30, 0x00FFFF};
        case BrakePrompt::StepUpSpeed: return {"Press Switch up to stepup Speed, Remote to end Test", 30, 0x00FFFF};
        case BrakePrompt::ActivateHoldnGo: return {"Press Remote to activate Hold'n Go", 150, 0xC0C0C0};
        case BrakePrompt::StartRun: return {"Press Remote to start Test Run", 190, 0x00FF00};
        case BrakePrompt::EndRun: return {"Press Remote to end Test", 225, 0x00FFFF};
        case BrakePrompt::LockRpm: return {"Press Remote to lock Rpm", 265, 0x00FF00};
        case BrakePrompt::LockSpeed: return {"Press Remote to lock Speed", 260, 0x00FF00};
        case BrakePrompt::UnlockRpm: return {"Press Rem. to unlock Rpm, hold down to end test", 5, 0x00FFFF};
        case BrakePrompt::UnlockSpeed: return {"Press Rem. to unlock Speed, hold down to end test", 5, 0x00FFFF};
        case BrakePrompt::StartSweep: return {"Press Remote to start Test", 260, 0x00FF00};
        case BrakePrompt::Running: return {"Test running, press Remote to end Test", 140, 0x00FFFF};
    }
    // Reached for a value outside the enumeration; it gives an empty text instead of a null
    // pointer.
    return {"", 0, 0xFFFFFF};
}

}  // namespace bench
