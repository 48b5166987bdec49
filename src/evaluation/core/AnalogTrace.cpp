/*
 * Turns a sample of a run into a plot row, counted down from the top with 549 as the zero line,
 * and writes the numbers that stand beside those rows. The main curve's rows go through HeldRow,
 * which bounds them before they become an int, while a channel's row stays an unbounded double.
 * Drawable has to be asked before ChannelRow, which divides by the factor without a check of its
 * own.
 */
#include "evaluation/core/AnalogTrace.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Numbers.h"

namespace evaluation {

std::vector<ScaleText> RightScaleTexts(AnalogQuantity quantity, int hpMax, int rpmMin, int rpmMax, bool kw, bool mph) {
    std::vector<ScaleText> texts;
    switch (quantity) {
        case AnalogQuantity::Power: {
            // Whole steps leave the remainder in the lowest interval: hpMax 152 gives s = 30 and
            // the numbers 152, 122, 92, 62, 32, 0.
            const int s = hpMax / 5;
            texts = {{0, std::to_string(hpMax)},     {100, std::to_string(hpMax - s)}, {210, std::to_string(hpMax - 2 * s)},
                     {265, kw ? "Kw" : "Hp"},        {320, std::to_string(hpMax - 3 * s)},
                     {430, std::to_string(hpMax - 4 * s)}, {535, "0"}};
            break;
        }
        case AnalogQuantity::Speed: {
            // Levels 10 down to 0, written where the power and rpm scales write theirs.
            const int rows[] = {0, 45, 100, 155, 210, 265, 320, 375, 430, 485, 535};
            for (int k = 0; k < 11; ++k) texts.push_back({rows[k], std::to_string((10 - k) * kSpeedPerGridLevel)});
            texts.push_back({292, mph ? "Mph" : "Kph"});
            break;
        }
        case AnalogQuantity::Rpm: {
            const int s = (rpmMax - rpmMin) / 10;
            const int rows[] = {0, 45, 100, 155, 210, 265, 320, 375, 430, 485};
            for (int k = 0; k < 10; ++k) texts.push_back({rows[k], std::to_string(rpmMax - k * s)});
            texts.push_back({292, "Rpm"});
            texts.push_back({535, std::to_string(rpmMin)});
            break;
        }
    }
    return texts;
}

namespace {

constexpr int kBottomRow = 549;

// A row worked out in doubles, as a pixel row that stays within kFarRow of the plot.
int HeldRow(double row) {
    // std::clamp passes NaN through, so it has to be caught before the conversion to int.
    if (std::isnan(row)) return kBottomRow;
    return TruncToInt(std::clamp(row, -static_cast<double>(kFarRow), static_cast<double>(kBottomRow + kFarRow)));
}

// The bottom row less the whole rows the value rises (its fraction dropped first).
int RowAbove(double rise) { return HeldRow(kBottomRow - std::trunc(rise)); }

}  // namespace

int PowerRow(double power, int hpMax) {
    const double py = 550.0 / (hpMax == 0 ? 1 : hpMax);
    // The fraction drops after the subtraction, unlike in RowAbove: with hpMax 550, power 10.7
    // gives 538.3 and row 538, where RowAbove(10.7) gives 539.
    return HeldRow(kBottomRow - power * py);
}

int SpeedRow(double speed) { return RowAbove(speed); }

int RpmRow(double rpm, int rpmMin, int rpmMax) {
    const double span = static_cast<double>(rpmMax) - rpmMin;
    const double ry = 550.0 / (span == 0 ? 1.0 : span);
    return RowAbove((rpm - rpmMin) * ry);
}

TraceEnds TraceEndsOf(AnalogQuantity quantity, int recordedSamples, int computedPoints) {
    const int recorded = std::clamp(recordedSamples, 0, 1599);
    return {quantity == AnalogQuantity::Power ? std::clamp(computedPoints, 0, 1599) : recorded, recorded};
}

int DelayedSample(std::span<const double> time, int i, double delay) {
    const int last = std::min<int>(1599, static_cast<int>(time.size()) - 1);
    // With times 0, 10, 20, 30 and a delay of 15, sample 0 leads to sample 2. If no time lies past
    // the limit, j stops at last.
    int j = std::max(i, 0);
    while (j < last && time[j] <= time[i] + delay) ++j;
    return j;
}

bool Drawable(const ChannelConversion& c) { return c.multiply || c.factor != 0.0; }

double ChannelRow(std::span<const std::uint16_t> run, int j, const ChannelConversion& c) {
    const int last = static_cast<int>(run.size()) - 1;
    j = std::clamp(j, 0, last);
    auto value = [&](int k) { return static_cast<int>(static_cast<std::int16_t>(run[std::min(k, last)])); };
    int raw = value(j);
    if (c.smoothing >= 1 && c.smoothing <= 5) {
        int sum = 0;
        // Past the run's end value() repeats the last sample, so the sum keeps smoothing + 1 terms
        // and the divisor holds.
        for (int k = j; k <= j + c.smoothing; ++k) sum += value(k);
        raw = sum / (c.smoothing + 1);
    }
    double v = raw * 0.1342281879194631;
    // The factor comes before the offset, so the offset counts in plot rows: raw 745 is about 100
    // rows, and factor 2 with offset 10 makes 210, row 339 upright.
    v = c.multiply ? v * c.factor : v / c.factor;
    v = c.add ? v + c.offset : v - c.offset;
    return c.invert ? v : 549 - v;
}

}  // namespace evaluation
