/*
 * Copies the speeds up to the first zero and derives rate and acceleration before any power, since
 * the inertia term at a sample needs the speed after it. Points then come out one per sample or
 * one per held step. Unit and correction factor, smoothing and maximum follow in that order, so
 * the maximum is in the output unit and sees the smoothed values.
 */
#include "evaluation/core/BrakeEvaluation.h"

#include <algorithm>
#include <cstdio>

namespace evaluation {
namespace {

double At(std::span<const double> values, int i) {
    return i >= 0 && i < static_cast<int>(values.size()) ? values[i] : 0.0;
}

}  // namespace

BrakePointsResult EvaluateBrakeRun(const BrakeRun& run, const BrakeSettings& s) {
    BrakePointsResult r;
    r.x.assign(kBrakePoints, 0.0);
    r.power.assign(kBrakePoints, 0.0);
    const int available = std::min<int>(static_cast<int>(run.speed.size()), kBrakePoints);
    if (available == 0 || run.speed[0] == 0.0) return r;
    const double torqueCal = s.torqueCalFactor == 0.0 ? 1.0 : s.torqueCalFactor;
    const double hpCal = s.hpCalFactor == 0.0 ? 1.0 : s.hpCalFactor;

    std::vector<double> speed(kBrakePoints, 0.0), rate(kBrakePoints, 0.0), accel(kBrakePoints, 0.0);
    int count = 2;
    for (int i = 2; i <= std::min(9998, available - 1); ++i) {
        const double v = run.speed[i];
        if (v == 0.0) break;
        speed[i] = v;
        // The inner quotient is a time in clock counts, so rate is its inverse per second: with
        // the default settings, speed 100 gives 113544 counts, about 0.0568 s and a rate near
        // 17.6.
        rate[i] = s.speedNumerator != 0.0 ? 1.0 / ((s.speedNumerator / v) / s.counterClockHz) : 0.0;
        count = i + 1;
    }
    r.count = count;
    // The last point has no speed after it: its inertia term is zero.
    for (int i = 2; i <= count - 2; ++i) accel[i] = (speed[i + 1] - speed[i]) * rate[i];

    auto powerOf = [&](int j) {
        const double brake = At(run.torque, j) / torqueCal * hpCal * speed[j] * kBrakePowerConstant;
        const double inertia = s.inertiaCompensation ? accel[j] * s.rollerConstant * (speed[j] + 11.0) : 0.0;
        return inertia + brake;
    };
    auto flagged = [&](int j) { return j < static_cast<int>(run.flags.size()) && run.flags[j] == 1; };

    int o = 2;
    if (!s.stepType) {
        for (int i = 2; i < count; ++i, ++o) {
            r.x[o] = speed[i];
            r.power[o] = powerOf(i);
        }
    } else {
        int i = 2;
        while (i < count && o < kBrakePoints) {
            if (!flagged(i)) {
                ++i;
                continue;
            }
            int m = 0;
            while (i + m < count && flagged(i + m)) ++m;
            if (m < kMinStepRun) {
                ++i;
                continue;
            }
            const int kept = m - 2 * kStepMargin;
            double x = 0.0, p = 0.0;
            for (int j = i + kStepMargin; j < i + kStepMargin + kept; ++j) {
                x += At(run.thirdValue, j);
                p += powerOf(j);
            }
            r.x[o] = x / kept;
            r.power[o] = p / kept;
            r.lastStepPoint = o;
            ++o;
            // Goes on at the third-last flagged sample; the three left are too few to count as a
            // second hold. With flags on 50..73, m is 24, samples 52..71 are averaged and i
            // becomes 71.
            i += kept + 1;
        }
    }
    r.outputEnd = o;
    for (int k = 2; k < o; ++k) r.power[k] = r.power[k] * (s.powerInKw ? 0.7457 : 1.0) * s.corrFactor;

    // Six-point mean of a swept run, in place; near the end it takes the points there are.
    if (s.headerWord1 < 10 && s.inertiaCompensation && !s.stepType) {
        // Has to walk upward: the points ahead of i are still unsmoothed when they are read. With
        // count 20, i = 16 averages points 16..19, and point 19 keeps its own value.
        for (int i = 2; i <= count - 2; ++i) {
            const int end = std::min(i + 5, count - 1);
            double sum = 0.0;
            for (int k = i; k <= end; ++k) sum += r.power[k];
            r.power[i] = sum / (end - i + 1);
        }
    }
    // Point count - 1 is not looked at. The maximum starts at 0, so a run without positive power
    // reads 0.00.
    for (int k = 0; k <= count - 2; ++k)
        if (r.power[k] > r.maxPower) r.maxPower = r.power[k];
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", r.maxPower);
    r.maxPowerText = text;
    return r;
}

}  // namespace evaluation
