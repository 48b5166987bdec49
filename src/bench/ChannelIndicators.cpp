/*
 * Turns a raw converter reading into the place and colour of a screen indicator, by pure
 * arithmetic with no shared state. ScreenValue comes first; for channels 1 and 6 its result suits
 * LambdaBlockOf and then LambdaBlockRect, for the others IndicatorStep and then NeedleIndex or
 * ColumnMarkerRect with the slot from IndicatorSlot. ThrottleOf stands apart and works from the
 * raw reading in volts.
 */
#include "bench/ChannelIndicators.h"

#include <algorithm>
#include <cmath>

#include "bench/NeedleTables.h"
#include "platform/runtime/Numbers.h"

namespace bench {
namespace {

constexpr int kColumnLeft[4] = {796, 856, 916, 976};
constexpr int kColumnWidth = 20;
constexpr int kColumnFoot = 366;
constexpr int kLastNeedleIndex = 359;
constexpr int kLambdaBlockWidth = 40;

// A value that is a number and not below 0; anything else is 0.
double NotBelowZero(double v) { return v >= 0.0 ? v : 0.0; }

}  // namespace

bool IsLambdaChannel(int channel) { return channel == 1 || channel == 6; }

int IndicatorSlot(int channel) {
    if (channel >= 2 && channel <= 5) return channel - 1;
    if (channel >= 7 && channel <= 10) return channel - 6;
    return 0;
}

// The order is factor, offset, inversion, then channel scale, so the offset is in units of the 550
// scale. Raw 4095 with the default conversion gives 550.03, then about 302.5 on a dial channel,
// which IndicatorStep holds to 300, or 759.0 on a lambda channel.
double ScreenValue(std::uint16_t raw, int channel, const ChannelConversion& conversion) {
    double v = raw * kRawToScreen;
    if (!conversion.divide) v = v * conversion.factor;
    else v = conversion.factor == 0.0 ? 0.0 : v / conversion.factor;
    v = conversion.subtract ? v - conversion.offset : v + conversion.offset;
    if (conversion.invert) v = kInvertFrom - v;
    v = v * (IsLambdaChannel(channel) ? 1.38 : 0.55);
    return NotBelowZero(v);
}

LambdaBlock LambdaBlockOf(double value, int yellowSwitch, int blueSwitch) {
    // The switches are compared with the position including the start of 120, not with the bare
    // screen value.
    const double v = std::min(NotBelowZero(value), kLambdaTravel) + kLambdaStart;
    const TColor colour = v < yellowSwitch ? clYellow : v <= blueSwitch ? clLime : clBlue;
    return {v, TruncToInt(v), colour};
}

TRect LambdaBlockRect(int channel, int left) {
    const int top = channel == 6 ? 696 : 675;
    return {left, top, left + kLambdaBlockWidth, top + 15};
}

TRect LambdaValueBox(int channel) { return channel == 6 ? TRect{925, 707, 1020, 737} : TRect{925, 654, 1020, 684}; }

TPoint LambdaValueOrigin(int channel) { return channel == 6 ? TPoint{925, 700} : TPoint{925, 648}; }

int IndicatorStep(double value) {
    return TruncToInt(std::clamp(NotBelowZero(value), 0.0, kIndicatorTravel));
}

TRect ColumnMarkerRect(int slot, int step) {
    const int left = kColumnLeft[std::clamp(slot, 1, 4) - 1];
    const int foot = kColumnFoot - std::clamp(step, 0, static_cast<int>(kIndicatorTravel));
    return {left, foot - 3, left + kColumnWidth, foot};
}

TPoint DialCentre(int slot) { return {kSmallDialX[std::clamp(slot, 1, 4) - 1], kSmallDialY}; }

int NeedleIndex(int step) { return std::clamp(step, 0, kLastNeedleIndex); }

ThrottleReading ThrottleOf(std::uint16_t raw, double zeroVolts, double voltsPerPct) {
    double p = voltsPerPct == 0.0 ? 0.0 : (raw * kRawToVolts - zeroVolts) / voltsPerPct;
    // Overflow is caught before the truncation to a whole number.
    if (!std::isfinite(p)) p = 0.0;
    const double shown = p + 0.5;
    return {shown, TruncToInt(shown)};
}

}  // namespace bench
