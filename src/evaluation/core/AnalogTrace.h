#pragma once
// The arithmetic of the "Analog" page, which plots one run of each slot against
// sample number: the right scale's numbers for power, speed or rpm, the row of the
// main curve's sample, the delayed sample a channel is drawn from, and the row of a
// channel's converted value (raw / 7.45 maps the 12-bit range onto the plot's 550
// rows, then the channel's factor and offset, then turned upright unless inverted).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace evaluation {

struct ScaleText {
    int y;
    std::string text;
};

enum class AnalogQuantity { Power, Speed, Rpm };

// The speed curve rises one row per unit of speed (km/h or mph) on the page's 550 rows,
// and a tenth of the paper frame's height per 55 units: each of the ten grid levels
// stands for this many units, and the speed scales are labelled by it.
inline constexpr int kSpeedPerGridLevel = 55;

// The right scale's texts, top to bottom as the page writes them; each number stands
// beside the grid row where the curve draws it.
std::vector<ScaleText> RightScaleTexts(AnalogQuantity quantity, int hpMax, int rpmMin, int rpmMax, bool kw, bool mph);

// Rows of the y positions at which a left scale's twelve texts stand: the end value,
// the nine texts from the top down, the start value, the caption.
inline constexpr int kLeftScaleRows[12] = {0, 45, 100, 155, 210, 265, 320, 375, 430, 485, 535, 292};

// The row of the main curve at one sample. A value far off the plot (or no number at
// all, which a damaged run can hold) gives a row held at kFarRow beyond the plot's
// edge on its side (NaN: the bottom row), so that the rows' arithmetic stays in range.
inline constexpr int kFarRow = 1000000;
int PowerRow(double power, int hpMax);
int SpeedRow(double speed);
int RpmRow(double rpm, int rpmMin, int rpmMax);

// Where a run's traces end (the sample after the last one drawn, at most 1599): the
// power curve at the last point its evaluation computed, the speed and rpm curves and
// the channels at the run's last recorded sample. After them the run's curves hold 0,
// which would run along the bottom.
struct TraceEnds {
    int main = 0;
    int channels = 0;
};
TraceEnds TraceEndsOf(AnalogQuantity quantity, int recordedSamples, int computedPoints);

// The first sample after i whose time lies past time[i] + delay (1599 at the most).
int DelayedSample(std::span<const double> time, int i, double delay);

struct ChannelConversion {
    double factor = 1.0;
    bool multiply = true;
    double offset = 0.0;
    bool add = true;
    bool invert = false;
    int smoothing = 0;  // 0..5: mean of samples j..j+w (channels 1 and 6)
};

// A channel divided by a factor of 0 has no finite value and is not drawn.
bool Drawable(const ChannelConversion& conversion);

// The row of a channel's value at sample j of its run (samples 0..1599); the
// smoothing window ends at the run's last sample.
double ChannelRow(std::span<const std::uint16_t> run, int j, const ChannelConversion& conversion);

}  // namespace evaluation
