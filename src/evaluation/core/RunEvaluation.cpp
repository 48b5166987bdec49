/*
 * Turns the counter values of one run into its time, speed, acceleration, power, torque and bmep
 * curves with their maxima and texts. EvaluateRun drives the rest in a fixed order: counts become
 * periods and speeds, speed differences become accelerations, SmoothAccelerations or PlainMean
 * smooths these, and PowerAndTorque works from the smoothed result. Each stage yields fewer valid
 * points than the one before, so smoothedPoints and curvePoints say how far a curve may be read.
 * All curves are held in the RunCurves that is returned.
 */
#include "evaluation/core/RunEvaluation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "state/RollerConstants.h"

namespace evaluation {
namespace {

constexpr double kMphToKmh = 1.60934;
constexpr double kRpmMphFactor = 1.609344;
constexpr double kWattsPerHpShare = 0.7457;
constexpr double kTorqueNm = 7120.0;
constexpr double kTorqueFtLbs = 5252.0;

std::string Text(const char* format, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// A window a[from..to] lies within the accelerations 0..last.
bool Inside(int from, int to, int last) { return from >= 0 && to <= last; }

bool AllAbove(std::span<const double> a, int from, int to, double limit) {
    for (int k = from; k <= to; ++k)
        if (!(a[k] > limit)) return false;
    return true;
}

// Needs to >= from, or the divisor is not the number of values summed.
double Mean(std::span<const double> a, int from, int to) {
    double sum = 0.0;
    for (int k = from; k <= to; ++k) sum += a[k];
    return sum / (to - from + 1);
}

// Rules of the finest level: how the points before and after a rising acceleration
// decide the width of its mean.
double LevelOnePoint(std::span<const double> a, int i, int last) {
    // The reference is three quarters of the point itself: for a[i] = 4, neighbours count as high
    // above 3. The chain first looks back for where the high stretch began: up to one high point
    // before a[i] gives a four-point mean, two to five give a six-point mean. Only when no such
    // start is found do the points ahead decide.
    const double p = 0.75 * a[i];
    // Indexes before the run count as neither below nor above, so the first point falls through to
    // the rules that look ahead.
    auto below = [&](int k) { return k >= 0 && a[k] < p; };
    auto aboveRun = [&](int from, int to) {  // a[from..to] all above p, all inside
        if (!Inside(from, to, last)) return false;
        for (int k = from; k <= to; ++k)
            if (!(a[k] > p)) return false;
        return true;
    };
    // A chosen window that leaves the run yields no value, and the point then keeps its own
    // acceleration; the later rules are not tried.
    auto meanOf = [&](int from, int to) { return Inside(from, to, last) ? std::optional<double>(Mean(a, from, to)) : std::nullopt; };
    std::optional<double> result;
    if (below(i - 1)) result = meanOf(i, i + 3);
    else if (aboveRun(i - 1, i - 1) && below(i - 2)) result = meanOf(i, i + 3);
    else if (aboveRun(i - 2, i - 1) && below(i - 3)) result = meanOf(i, i + 5);
    else if (aboveRun(i - 3, i - 1) && below(i - 4)) result = meanOf(i, i + 5);
    else if (aboveRun(i - 4, i - 1) && below(i - 5)) result = meanOf(i, i + 5);
    else if (aboveRun(i - 5, i - 1) && below(i - 6)) result = meanOf(i, i + 5);
    else if (aboveRun(i + 1, i + 4)) result = meanOf(i, i + 4);
    else if (aboveRun(i + 1, i + 3) && i >= 1) result = (0.99 * a[i - 1] + a[i] + a[i + 1] + a[i + 2] + a[i + 3]) * 0.2;
    else if (aboveRun(i + 1, i + 1) && i >= 2) result = (0.985 * a[i - 2] + 0.99 * a[i - 1] + a[i] + a[i + 1] + a[i + 2]) * 0.2;
    else if (Inside(i + 1, i + 1, last) && a[i + 1] < p && i >= 1) result = (0.99 * a[i - 1] + a[i]) * 0.5;
    return result.value_or(a[i]);
}

// The first window (offsets from i) whose points all lie above the threshold gives the mean.
struct Window {
    int from, to;
};
// Order matters, since the first window that fits wins. The six-point windows come first, the more
// centred ones before those that lie wholly to one side, and the three-point windows are the
// fallback. A point right after a dip can still use {0, 5}.
constexpr Window kLevelTwoWindows[] = {{-2, 3}, {-3, 2}, {-1, 4}, {-4, 1}, {-5, 0}, {0, 5},
                                       {-1, 1}, {-2, 0}, {0, 2}};
constexpr Window kLevelThreeWindows[] = {{-1, 1}, {-2, 0}, {0, 2}};

double WindowPoint(std::span<const double> a, int i, int last, double thr, std::span<const Window> windows) {
    for (const Window& w : windows) {
        // A window that crosses either end of the run is skipped whole, never shortened.
        if (!Inside(i + w.from, i + w.to, last)) continue;
        if (AllAbove(a, i + w.from, i + w.to, thr)) return Mean(a, i + w.from, i + w.to);
    }
    return a[i];
}

}  // namespace

double SpeedFactorOf(int zoviTypeCode, bool mph) {
    // The factor times 1 / period gives the speed: a period of 0.05 s with 5.6772 gives 20 *
    // 5.6772 = 113.5 km/h.
    if (zoviTypeCode >= 50) return mph ? 3.51432 : 5.6556;
    return mph ? 3.52764 : 5.6772;
}

int SmoothAccelerations(std::span<const double> a, int n, int level, std::span<double> b) {
    const int last = n - 1;  // the windows never read past the run's last entry
    double largest = 0.0;
    // Starting from 0 keeps the threshold from going negative, so at levels 1 to 3 negative
    // accelerations are copied unsmoothed, as is everything up to a third of the largest.
    for (int i = 0; i <= n - 2; ++i) largest = std::max(largest, a[i]);
    const double thr = largest / 3.0;
    int points = 0;
    switch (level) {
        case 0:
            points = n - 1;
            for (int i = 0; i < points; ++i) b[i] = a[i];
            break;
        case 1:
            // The count stops early because the rules look up to five points ahead: the last index
            // n - 7 reaches n - 2.
            points = n - 6;
            for (int i = 0; i <= n - 7; ++i) b[i] = a[i] > thr ? LevelOnePoint(a, i, last) : a[i];
            break;
        case 2:
            points = n - 5;
            for (int i = 0; i <= n - 6; ++i) b[i] = a[i] > thr ? WindowPoint(a, i, last, thr, kLevelTwoWindows) : a[i];
            break;
        case 3:
            points = n - 2;
            for (int i = 0; i <= n - 3; ++i) b[i] = a[i] > thr ? WindowPoint(a, i, last, thr, kLevelThreeWindows) : a[i];
            break;
        default:
            // An unknown level gives no points, which leaves the power and torque curves empty as
            // well.
            points = 0;
            break;
    }
    // Runs shorter than a level's margin would give a negative count; they give 0.
    return std::max(points, 0);
}

namespace {

// The plain three-point mean, then (when asked) each negative value's magnitude added
// to every point of the same whole speed.
int PlainMean(const RunCurves& c, int n, bool fold, std::span<double> b) {
    const int points = std::max(n - 3, 0);
    for (int i = 0; i <= n - 4; ++i) b[i] = (c.accel[i] + c.accel[i + 1] + c.accel[i + 2]) / 3.0;
    if (!fold) return points;
    // b changes during the walk, so later points are tested with what earlier ones added. For -1
    // and -3 at the same whole speed, the first adds 1 to both, giving 0 and -2, and the second
    // then adds 2, giving 2 and 0.
    for (int i = 0; i < points; ++i) {
        if (!(b[i] < 0)) continue;
        const double v = std::fabs(b[i]);
        const double whole = std::trunc(c.speed[i]);
        for (int j = 0; j < points; ++j)
            if (std::trunc(c.speed[j]) == whole) b[j] += v;
    }
    return points;
}

// A finite value, or 0.0 where a divisor of the formula was zero.
double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

void PowerAndTorque(RunCurves& c, const EvaluationSettings& s) {
    const auto roller = state::RollerConstantOf(s.zoviTypeCode);
    c.curvePoints = std::max(c.smoothedPoints - 1, 0);
    // Without a constant for this type code nothing can be computed, so the count goes back to 0
    // and the curves keep their zeros.
    if (!roller) {
        c.curvePoints = 0;
        return;
    }
    double k = roller->k;
    const double offset = roller->speedOffset;
    double u = 1.0;
    if (s.speedInMph) {
        // Both the acceleration and the speed carry the mph scale, so k and u are each converted.
        k *= kMphToKmh;
        u = kMphToKmh;
    }
    // Only power uses kp. Torque uses the plain k, so choosing kW does not change it.
    const double kp = s.powerInKw ? k * kWattsPerHpShare : k;
    const double t = s.torqueFtLbs ? kTorqueFtLbs : kTorqueNm;
    const double r = s.ratio;
    for (int i = 0; i < c.curvePoints; ++i) {
        const double v = c.speed[i] * u;
        const double b = c.smoothed[i];
        if (s.showPower) {
            c.power[i] = (v + offset) * (b * kp) * s.corrFactor;
            if (s.showBmep)
                c.bmep[i] = Finite(c.power[i] * s.bmepStrokeFactor / ((v + 0.5) * r * s.engineVolume));
        }
        if (s.showTorque) {
            if (!s.xIsSpeed) {
                // The formula divides by r * v, so a ratio outside 1 to 500 or a zero speed leaves
                // the torque at 0.
                if (r > 1.0 && r < 500.0 && v != 0.0) c.torque[i] = Finite((v + offset) * (b * k) * t / (r * v) * s.corrFactor);
            } else {
                c.torque[i] = b * k * s.corrFactor * 100.0;
            }
        }
    }
}

}  // namespace

int RecordedSamples(std::span<const std::uint32_t> counts) {
    // One place fewer than the curves hold, because EvaluateRun writes time[i + 1] for every
    // sample.
    const int limit = std::min<int>(static_cast<int>(counts.size()), kCurveSamples - 1);
    int n = 0;
    while (n < limit && counts[n] != 0) ++n;
    return n;
}

RunCurves EvaluateRun(std::span<const std::uint32_t> counts, const EvaluationSettings& s) {
    RunCurves c;
    // The curves get their full length before the return for an empty run, so they can be indexed
    // even then.
    for (auto* curve : {&c.time, &c.speed, &c.power, &c.torque, &c.bmep, &c.accel, &c.smoothed})
        curve->assign(kCurveSamples, 0.0);
    c.smoothingLevel = s.smoothingLevel;
    const int n = RecordedSamples(counts);
    c.samples = n;
    if (n == 0) return c;

    c.speedFactor = SpeedFactorOf(s.zoviTypeCode, s.speedAsMph);
    const double clock = s.counterClockHz > 0 ? s.counterClockHz : 2'000'000.0;
    for (int i = 0; i < n; ++i) {
        const double dt = counts[i] / clock;
        // time[i] is the start of sample i, and time[n] is the length of the whole run. dt cannot
        // be zero, because the samples end at the first zero count.
        c.time[i + 1] = c.time[i] + dt;
        c.accel[i] = 1.0 / dt;
        c.speed[i] = c.speedFactor * c.accel[i];
    }
    // The highest speed (the first of equal maxima); a one-sample run shows its only speed.
    double best = 0.0;
    int m = 0;
    // The last sample is left out of the search. With one sample the loop does not run and m stays
    // 0.
    for (int i = 0; i <= n - 2; ++i)
        if (c.speed[i] > best) {
            best = c.speed[i];
            m = i;
        }
    c.maxSpeedIndex = m;
    c.maxSpeed = c.speed[m];
    c.maxRpm = c.speed[m] * s.ratio * (s.speedAsMph ? kRpmMphFactor : 1.0);
    // accel still holds 1 / dt here and is overwritten in place, so the speeds must be finished
    // first. Going from 100 to 101 over 0.05 s gives 1 * 20 = 20 per second.
    for (int i = 0; i <= n - 2; ++i) c.accel[i] = (c.speed[i + 1] - c.speed[i]) * c.accel[i];

    // A power axis that reaches below zero, or adding negative values, calls for the plain mean.
    // Otherwise items 0 and 1 override the level from the settings with 2 and 3, and other items
    // keep it.
    if (s.graphHpMin >= 0 && !s.addNegativeHp) {
        if (s.smoothingItem == 0) c.smoothingLevel = 2;
        if (s.smoothingItem == 1) c.smoothingLevel = 3;
        c.smoothedPoints = SmoothAccelerations(c.accel, n, c.smoothingLevel, c.smoothed);
    } else {
        c.smoothedPoints = PlainMean(c, n, s.addNegativeHp, c.smoothed);
    }
    PowerAndTorque(c, s);
    // Only the valid points are searched. A curve that was not asked for holds zeros and cannot
    // raise its maximum.
    for (int i = 0; i < c.curvePoints; ++i) {
        if (c.power[i] > c.maxPower) c.maxPower = c.power[i];
        if (c.torque[i] > c.maxTorque) c.maxTorque = c.torque[i];
    }
    c.hasTexts = true;
    c.maxSpeedText = Text("%.2f", c.maxSpeed);
    c.maxRpmText = Text("%.0f", c.maxRpm);
    c.maxPowerText = Text("%.2f", c.maxPower);
    c.maxTorqueText = Text("%.2f", c.maxTorque);
    return c;
}

}  // namespace evaluation
