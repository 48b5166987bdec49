#pragma once
// Decimal digits of a floating-point value, the common step of FloatToStr,
// FloatToStrF, Format and Str. Internal to the runtime.
//
// The value is first taken to 18 significant digits (correctly rounded from its
// binary value), then rounded half away from zero to the digits asked for, as the
// framework's own conversion does: 0.125 to two decimals is 0.13, 2.5 to none is 3.
#include <string>

namespace fw::detail {

struct FloatDecimal {
    enum class Kind { Finite, NaN, PosInf, NegInf };
    Kind kind = Kind::Finite;
    bool negative = false;
    // value = 0.d1 d2 d3 ... x 10^exponent; digits hold no trailing zeros and are
    // empty for zero (then exponent is 0 and negative false).
    int exponent = 0;
    std::string digits;

    bool IsZero() const { return kind == Kind::Finite && digits.empty(); }
};

inline constexpr int kMaxFloatDigits = 18;
inline constexpr int kNoDecimalLimit = 9999;

// Rounds to at most precision significant digits (1..18) and, when decimals is
// not kNoDecimalLimit, to at most decimals digits after the decimal point.
FloatDecimal ToFloatDecimal(long double value, int precision, int decimals = kNoDecimalLimit);

}  // namespace fw::detail
