#pragma once
// Rounding and truncation of floating-point values, with defined results where a
// plain C++ conversion would be undefined (NaN, infinity, out of range).
//
// Out-of-range results follow the processor's "integer indefinite" convention the
// program was written on: the most negative value of the target type
// (INT32_MIN for 32 bits, -32768 for 16 bits, INT64_MIN for 64 bits).
#include <cstdint>

// Nearest integer, ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
std::int64_t Round(double X);
// Toward zero.
std::int64_t Trunc(double X);
// Integer part (toward zero) and fractional part (sign of X) as doubles.
double Int(double X);
double Frac(double X);
// Largest integer <= X and smallest integer >= X, as 32-bit values.
int Floor(double X);
int Ceil(double X);

// The guarded double -> integer conversions every other unit uses.
// TruncToInt beyond the int range (NaN, infinities, far values): the indefinite value.
std::int32_t TruncToIntBeyondRange(double X);
// Toward zero; the common case, a value within the int range, is done in line.
inline std::int32_t TruncToInt(double X) {
    return X > -2147483649.0 && X < 2147483648.0 ? static_cast<std::int32_t>(X) : TruncToIntBeyondRange(X);
}
std::int16_t TruncToInt16(double X);
std::int64_t TruncToInt64(double X);
std::int32_t RoundToInt(double X);  // ties to even, then as TruncToInt

// A 64-bit integer held to the int range: a value beyond it becomes the end of the
// range on its side (a far coordinate stays far, on its side).
inline int HeldToInt(std::int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int>(v); }
// An int moved by an offset, held to the int range.
inline int HeldSum(int v, std::int64_t offset) { return HeldToInt(v + offset); }

// The distance from `low` to `high`, in 64 bits: the span of two far ends of the int
// range does not fit an int.
inline long long WideSpan(int low, int high) { return static_cast<long long>(high) - low; }

inline constexpr std::int32_t kIndefiniteInt32 = INT32_MIN;
inline constexpr std::int16_t kIndefiniteInt16 = INT16_MIN;
inline constexpr std::int64_t kIndefiniteInt64 = INT64_MIN;
