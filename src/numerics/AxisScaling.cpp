#include "numerics/AxisScaling.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/runtime/Numbers.h"

namespace {

constexpr long double kLog2 = 0.301029995663981195L;
constexpr long double kLog5 = 0.698970004336018805L;
constexpr long double kSnap = 1e-10L;

// The decimal exponent e and the mantissa (1, 2 or 5) of the largest series step
// not above q > 0.
struct Step {
    int exponent;
    int mantissa;
    std::uint16_t shortTicks;
};

Step SeriesStepBelow(long double q) {
    long double E = std::log(q) / std::log(10.0L);
    long double F = E - std::trunc(E);
    if (std::fabs(F) < kSnap || std::fabs(F) > 1.0L - kSnap) {
        F = 0;
        E = std::nearbyint(E);
    }
    if (E < 0 && F != 0) E -= 1;
    if (F < 0) F += 1;
    const int e = TruncToInt(static_cast<double>(std::trunc(E)));  // |E| < 5000 for any finite long double
    if (F < kLog2 + kSnap) return {e, 1, 5};
    if (F < kLog5 + kSnap) return {e, 2, 4};
    return {e, 5, 5};
}

}  // namespace

void CalcScalePars(int NumTicks, long double Low, long double High, long double& FirstTick, long double& TickDist,
                   std::uint16_t& NumShortTicks) {
    FirstTick = Low;
    TickDist = 0;
    NumShortTicks = 1;
    if (Low == High || !std::isfinite(Low) || !std::isfinite(High)) return;
    const long double span = std::fabs(High - Low);
    if (!std::isfinite(span)) return;
    const long double d = Low < High ? 1.0L : -1.0L;
    const long double q = span / (NumTicks < 1 ? 1 : NumTicks);
    if (q == 0 || !std::isfinite(q)) return;
    const Step step = SeriesStepBelow(q);
    TickDist = d * step.mantissa * std::pow(10.0L, static_cast<long double>(step.exponent));
    NumShortTicks = step.shortTicks;
    if (TickDist == 0 || !std::isfinite(TickDist)) {
        TickDist = 0;
        NumShortTicks = 1;
        return;
    }
    const long double tolerance = 0.001L * std::fabs(TickDist);
    FirstTick = (std::trunc(Low / TickDist) - 1) * TickDist;
    // From one or two steps before Low, a few steps reach it; where the steps are lost
    // in the magnitude of Low (FirstTick + TickDist == FirstTick) no count would.
    for (int i = 0; i < 8 && d * (Low - FirstTick) > tolerance; ++i) {
        const long double next = FirstTick + TickDist;
        if (next == FirstTick) break;
        FirstTick = next;
    }
}

namespace {

enum class Direction { Nearest, Up, Down };

double RoundOnSeries(double x, Direction upInMagnitude) {
    if (x == 0 || !std::isfinite(x)) return x;
    const double s = x >= 0 ? 1.0 : -1.0;
    const double a = std::fabs(x);
    double L = std::log10(a);
    if (std::fabs(L - std::nearbyint(L)) < 1e-14) L = std::nearbyint(L);
    const int k = IntNeg(L);
    L -= k;
    const double m = std::exp(L * std::log(10.0));
    double M;
    switch (upInMagnitude) {
    case Direction::Nearest: M = m < 1.5 ? 1 : m < 3 ? 2 : m < 8 ? 5 : 10; break;
    case Direction::Up: M = m > 5 ? 10 : m > 2 ? 5 : m > 1 ? 2 : 1; break;
    default: M = m < 2 ? 1 : m < 5 ? 2 : m < 10 ? 5 : 10; break;
    }
    return s * M * std::exp(k * std::log(10.0));
}

}  // namespace

double Round125(double x) { return RoundOnSeries(x, Direction::Nearest); }
double RoundPos125(double x) { return RoundOnSeries(x, x >= 0 ? Direction::Up : Direction::Down); }
double RoundNeg125(double x) { return RoundOnSeries(x, x >= 0 ? Direction::Down : Direction::Up); }

namespace {

// x rounded to the nearest integer (ties to even), held to the int range.
double HeldRound(double x) {
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    const double n = std::nearbyint(x);
    return n < lo ? lo : n > hi ? hi : n;
}

}  // namespace

int IntNeg(double x) {
    if (std::isnan(x)) return kIndefiniteInt32;
    double n = HeldRound(x);
    if (n > x) n -= 1;
    return RoundToInt(n);
}

int IntPos(double x) {
    if (std::isnan(x)) return kIndefiniteInt32;
    double n = HeldRound(x);
    if (n < x && n < std::numeric_limits<int>::max()) n += 1;
    return RoundToInt(n);
}

int Signum(double x) { return x >= 0.0 ? 1 : -1; }

void ExChange(void* a, void* b, std::uint16_t Size) {
    auto* pa = static_cast<unsigned char*>(a);
    auto* pb = static_cast<unsigned char*>(b);
    for (std::uint16_t i = 0; i < Size; ++i) {
        const unsigned char t = pa[i];
        pa[i] = pb[i];
        pb[i] = t;
    }
}
