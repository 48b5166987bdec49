/*
 * Stand-alone functions on numbers: comparison, plane geometry, angle reduction and conversion,
 * logarithms, hyperbolic and trigonometric functions, integer arithmetic and bit work. None keeps
 * state between calls. ConvertDegrees and CancelFraction change their arguments in place, the
 * others return a result. Several refuse arguments outside their domain with an exception, whereas
 * the bit functions answer with a fixed value.
 */
#include "numerics/ScalarFunctions.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <numeric>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/SysUtils.h"
#include "numerics/ZelError.h"

// When either value is no number the comparison fails and a is returned, here and in Max.
double Min(double a, double b) { return a > b ? b : a; }
double Max(double a, double b) { return a < b ? b : a; }

// Takes the bounds in either order and counts both as inside.
bool WithinBounds(double x, double b1, double b2) {
    if (b1 > b2) std::swap(b1, b2);
    return b1 <= x && x <= b2;
}

double EuclideanDistance(double x1, double y1, double x2, double y2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

double AngleToXAxis(double dx, double dy) {
    constexpr double pi = std::numbers::pi;
    if (dx == 0) return dy > 0 ? pi / 2 : 3 * pi / 2;
    double a = std::atan(dy / dx);
    // atan covers only the right half-plane, so the left one is shifted by pi: (-1, -1) gives
    // pi/4, then 5pi/4. Negative results move up a full turn: (1, -1) gives 7pi/4.
    if (dx < 0) a += pi;
    if (a < 0) a += 2 * pi;
    if (a > 2 * pi) a -= 2 * pi;
    return a;
}

namespace {

// Drops whole turns, then folds the rest into -half to +half, both ends included: 725 degrees
// becomes 5, 270 becomes -90, and 540 stays at 180.
double Canonical(double a, double full) {
    const double half = full / 2;
    // frac keeps the sign of its argument
    if (a > full) a = (a / full - std::trunc(a / full)) * full;
    if (a < -full) a = (-a / full - std::trunc(-a / full)) * -full;
    if (a > half) a -= full;
    if (a < -half) a += full;
    return a;
}

double FracOf(double x) { return x - std::trunc(x); }

}  // namespace

double CanonicalAngleRadians(double a) { return Canonical(a, 2 * std::numbers::pi); }
double CanonicalAngleDegrees(double a) { return Canonical(a, 360.0); }

void ConvertDegrees(double& Deg, double& Min, double& Sec, TDegreeFormat FromFormat, TDegreeFormat ToFormat) {
    // Written as a negated range test so that a value that is no number is refused too. Both
    // checks run before anything is changed.
    if (!(Min >= 0 && Min <= 60))
        throw EZelMath1Error(zel::RoutineMessage("ConvertDegrees", "invalid range of minutes"));
    if (!(Sec >= 0 && Sec <= 60))
        throw EZelMath1Error(zel::RoutineMessage("ConvertDegrees", "invalid range of seconds"));
    switch (ToFormat) {
    case dfDeg:
        if (FromFormat == dfDegMin) Deg = std::trunc(Deg) + Min / 60;
        else if (FromFormat == dfDegMinSec) Deg = std::trunc(Deg) + std::trunc(Min) / 60 + Sec / 3600;
        else if (FromFormat != dfDeg) return;
        Min = 0;
        Sec = 0;
        break;
    case dfDegMin:
        if (FromFormat == dfDeg) {
            // Needs the fraction of Deg, so it must come before the truncation; fabs keeps the
            // minutes from turning negative.
            Min = FracOf(std::fabs(Deg)) * 60;
            Deg = std::trunc(Deg);
        } else if (FromFormat == dfDegMinSec) {
            Min = Min + Sec / 60;
        } else if (FromFormat != dfDegMin) {
            return;
        }
        Sec = 0;
        break;
    case dfDegMinSec:
        if (FromFormat == dfDeg) {
            // 10.51 gives m = 30.6, hence 30 minutes and 36 seconds.
            const double m = FracOf(std::fabs(Deg)) * 60;
            Deg = std::trunc(Deg);
            Min = std::trunc(m);
            Sec = FracOf(m) * 60;
        } else if (FromFormat == dfDegMin) {
            // The seconds must be taken before Min loses its fraction.
            Sec = FracOf(Min) * 60;
            Min = std::trunc(Min);
        }
        break;
    default: break;
    }
}

double lg(double x) {
    // The negated test refuses zero, negative values and a value that is no number.
    if (!(x > 0)) throw Exception("logarithm: invalid argument");
    return std::log(x) / std::log(10.0);
}

double ld(double x) {
    if (!(x > 0)) throw Exception("logarithm: invalid argument");
    return std::log(x) / std::log(2.0);
}

double zel::sinh(double x) { return (std::exp(x) - 1 / std::exp(x)) / 2; }
double zel::cosh(double x) { return (std::exp(x) + 1 / std::exp(x)) / 2; }
// This form tends to 1 when exp overflows to infinity, where sinh over cosh would be infinity by
// infinity.
double tgh(double x) { return 1 - 2 / (std::exp(2 * x) + 1); }

double tg(double x) {
    const double c = std::cos(x);
    if (c == 0) throw Exception("tangens overflow");
    return std::sin(x) / c;
}

double cot(double x) {
    const double s = std::sin(x);
    if (s == 0) throw Exception("cotangens overflow");
    return std::cos(x) / s;
}

bool IsPrime(int n) {
    // Tests the magnitude, so -7 counts as prime. 64 bits hold the magnitude of the lowest int and
    // keep d * d from overflowing.
    const std::int64_t m = std::llabs(static_cast<std::int64_t>(n));
    if (m < 2) return false;
    for (std::int64_t d = 2; d * d <= m; ++d)
        if (m % d == 0) return false;
    return true;
}

void CancelFraction(int& Num, int& Den) {
    if (Num == 0 || Den == 0) return;
    // The divisor is positive, so each part keeps its sign: 6 and -4 become 3 and -2.
    const std::int64_t g = std::gcd(static_cast<std::int64_t>(Num), static_cast<std::int64_t>(Den));
    Num = static_cast<int>(Num / g);
    Den = static_cast<int>(Den / g);
}

long double Factorial(int n) {
    if (n < 0) throw EZelMath1Error(zel::RoutineMessage("Factorial", "negative argument"));
    // 1000! is about 4E2567, which fits an 80-bit long double; where long double is 64 bits wide,
    // results above 170! are infinite.
    if (n > 1000) throw EZelMath1Error(zel::RoutineMessage("Factorial", "argument too big"));
    long double f = 1;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
}

unsigned char BitReversal(unsigned char b) {
    unsigned char r = 0;
    // Bit i moves to bit 7 - i: 00000110 becomes 01100000.
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i)) r |= static_cast<unsigned char>(0x80u >> i);
    return r;
}

unsigned char DecodeBit(int i) { return i >= 0 && i <= 7 ? static_cast<unsigned char>(1u << i) : 0; }
// Bit 31 is the sign bit, so i = 31 gives the lowest int.
int DecodeLong(int i) { return i >= 0 && i <= 31 ? static_cast<int>(1u << i) : 0; }

// Finds the lowest set bit: 12 gives 2. An x of 0 gives 31, as the top bit alone does.
int EncodeLong(int x) {
    const auto u = static_cast<std::uint32_t>(x);
    for (int i = 0; i < 32; ++i)
        if (u & (1u << i)) return i;
    return 31;
}

int CountBits(unsigned char b) {
    int n = 0;
    // Each step clears the lowest set bit, so the loop runs once per set bit.
    for (; b; b &= static_cast<unsigned char>(b - 1)) ++n;
    return n;
}

// Successive numbers get codes that differ in one bit: 5 gives 111, 6 gives 101.
std::uint16_t GrayCode(std::uint16_t x) { return static_cast<std::uint16_t>(x ^ (x >> 1)); }

// Empty text and text that does not convert both give Default.
int StrToIntDefault(const AnsiString& s, int Default) {
    if (s.IsEmpty()) return Default;
    int value = 0;
    return TryStrToInt(s, value) ? value : Default;
}
