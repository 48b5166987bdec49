#pragma once
// Where the main-test screen draws an analog channel's indicator and the throttle
// box, worked out from a converter reading and the channel's conversion, without
// touching a canvas: the screen value, the lambda block (position and colour), the
// column marker, the dial needle and the throttle percentage. Every result stays on
// the screen and within the tables: no NaN, no infinite position, no index outside
// the needle tables.
#include <cstdint>

#include "platform/graphics/Colors.h"
#include "platform/runtime/Types.h"

namespace bench {

// A 12-bit reading in screen units (full scale about 550) and in volts.
inline constexpr double kRawToScreen = 0.1343183344526528;  // 1 / 7.445
inline constexpr double kRawToVolts = 0.001221;
inline constexpr double kInvertFrom = 550.0;
// Furthest a lambda block moves from the bar's start, and where the bar starts.
inline constexpr double kLambdaTravel = 760.0;
inline constexpr double kLambdaStart = 120.0;
// Full deflection of a dial needle or column marker.
inline constexpr double kIndicatorTravel = 300.0;

// The conversion of one analog channel: multiply or divide by the factor, add or
// subtract the offset, and optionally turn the scale round.
struct ChannelConversion {
    double factor = 1.0;
    bool divide = false;
    double offset = 0.0;
    bool subtract = false;
    bool invert = false;
};

// Channels 1 and 6 drive the lambda bars.
bool IsLambdaChannel(int channel);
// The dial and column (1..4) a channel of 2-5 or 7-10 shares with its partner; 0 for
// the lambda channels and channels outside 1..10.
int IndicatorSlot(int channel);

// A reading converted and scaled for the screen (lambda channels x 1.38, the others
// x 0.55), never below 0. A division by a factor of 0, or a result that is not a
// number, counts as 0.
double ScreenValue(std::uint16_t raw, int channel, const ChannelConversion& conversion);

// The lambda block of a screen value: it starts at `left` (the value held to the
// bar, plus its start), yellow below the yellow switch, lime from there up to and
// including the blue switch, blue above. `position` is where the next pass erases.
struct LambdaBlock {
    double position;
    int left;
    TColor colour;
};
LambdaBlock LambdaBlockOf(double value, int yellowSwitch, int blueSwitch);
// The 40-pixel block of channel 1 (y 675-690) or 6 (y 696-711) starting at `left`.
TRect LambdaBlockRect(int channel, int left);
// The box the channel's air/fuel value is shown in, and where its text starts.
TRect LambdaValueBox(int channel);
TPoint LambdaValueOrigin(int channel);

// A dial or column position: the screen value held to 0..300, truncated.
int IndicatorStep(double value);
// The 3-pixel marker of column `slot` (1..4) at a step, beside its level bar.
TRect ColumnMarkerRect(int slot, int step);
// The centre of dial `slot` (1..4) and the needle-table index of a step.
TPoint DialCentre(int slot);
int NeedleIndex(int step);

// The throttle reading: the percentage plus 0.5 that the box shows ("%.0f") and the
// whole percentage the loop stores (that sum truncated). A calibration of 0 volts
// per percent, or one that sends the result past the numbers, reads 0 %; an
// inverted calibration (falling volts for more throttle) reads as it is set.
struct ThrottleReading {
    double shown;
    int stored;
};
ThrottleReading ThrottleOf(std::uint16_t raw, double zeroVolts, double voltsPerPct);

}  // namespace bench
