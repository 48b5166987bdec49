#include "platform/runtime/Numbers.h"

#include <cmath>

namespace {

// X is already integral (or NaN/inf); converts when it lies within [lo, hi].
template <typename T>
T ConvertIntegral(double X, double lo, double hi, T indefinite) {
    if (!(X >= lo && X <= hi)) return indefinite;  // NaN fails both tests
    return static_cast<T>(X);
}

// 2^63 is exactly representable; every double below it converts.
constexpr double kTwo63 = 9223372036854775808.0;

}  // namespace

std::int64_t TruncToInt64(double X) {
    const double t = std::trunc(X);
    if (!(t >= -kTwo63 && t < kTwo63)) return kIndefiniteInt64;
    return static_cast<std::int64_t>(t);
}

std::int32_t TruncToIntBeyondRange(double X) {
    return ConvertIntegral<std::int32_t>(std::trunc(X), INT32_MIN, INT32_MAX, kIndefiniteInt32);
}

std::int16_t TruncToInt16(double X) {
    return ConvertIntegral<std::int16_t>(std::trunc(X), INT16_MIN, INT16_MAX, kIndefiniteInt16);
}

std::int32_t RoundToInt(double X) { return TruncToInt(std::nearbyint(X)); }

std::int64_t Round(double X) { return TruncToInt64(std::nearbyint(X)); }
std::int64_t Trunc(double X) { return TruncToInt64(X); }
double Int(double X) { return std::trunc(X); }
double Frac(double X) { return X - std::trunc(X); }  // NaN for NaN and infinity
int Floor(double X) { return TruncToInt(std::floor(X)); }
int Ceil(double X) { return TruncToInt(std::ceil(X)); }
