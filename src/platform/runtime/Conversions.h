#pragma once
// Number <-> text conversions of the runtime.
//
// StrToInt: optional leading blanks, sign, decimal digits or a hexadecimal number
// after "$" or "0x"; nothing may follow. StrToFloat: optional blanks around, sign,
// digits with one decimal mark (the layer's DecimalSeparator, '.' or ','), optional
// exponent. Both raise EConvertError ("'<text>' is not a valid ... value") on bad text.
//
// FloatToStr is FloatToStrF(value, ffGeneral, 15, 0): "4.5", "0.1", "1E20", "1E-5",
// "NAN", "INF", "-INF". Decimal digits are rounded half away from zero.
#include <cstdint>
#include <type_traits>

#include "platform/runtime/AnsiString.h"

namespace fw::detail {
AnsiString SignedToStr(std::int64_t value);
AnsiString UnsignedToStr(std::uint64_t value);
// Upper-case hexadecimal, at least `digits` digits.
AnsiString HexDigits(std::uint64_t value, int digits);
// text with blanks in front up to width characters.
AnsiString PadLeft(const AnsiString& text, int width);
}  // namespace fw::detail

template <typename T>
    requires std::is_integral_v<T>
AnsiString IntToStr(T Value) {
    if constexpr (std::is_signed_v<T>) return fw::detail::SignedToStr(Value);
    else return fw::detail::UnsignedToStr(Value);
}

// Hexadecimal in upper case with at least Digits digits; a negative 32-bit value
// shows its 32-bit pattern (IntToHex(-1, 1) is "FFFFFFFF"), a 64-bit one its 64 bits.
template <typename T>
    requires std::is_integral_v<T>
AnsiString IntToHex(T Value, int Digits) {
    if constexpr (sizeof(T) <= 4)
        return fw::detail::HexDigits(static_cast<std::uint32_t>(Value), Digits);
    else
        return fw::detail::HexDigits(static_cast<std::uint64_t>(Value), Digits);
}

int StrToInt(const AnsiString& S);
int StrToIntDef(const AnsiString& S, int Default);
std::int64_t StrToInt64(const AnsiString& S);
std::int64_t StrToInt64Def(const AnsiString& S, std::int64_t Default);
bool TryStrToInt(const AnsiString& S, int& Value);

double StrToFloat(const AnsiString& S);
double StrToFloatDef(const AnsiString& S, double Default);
bool TryStrToFloat(const AnsiString& S, double& Value);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

AnsiString FloatToStr(long double Value);
// Precision: significant digits (1..18). Digits: for ffGeneral and ffExponent the
// minimum number of exponent digits (0..4), for ffFixed, ffNumber and ffCurrency the
// digits after the decimal separator (0..18). ffFixed and ffNumber switch to the
// general form when the integer part has more than Precision digits.
AnsiString FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits);

// The Pascal Str of a real: Decimals >= 0 gives fixed point with that many
// decimals; Decimals < 0 gives " d.dddE+dddd" (sign position, then Width - 8
// significant digits, at least 2). Both padded on the left with blanks to Width.
AnsiString Str(double X, int Width, int Decimals);
inline AnsiString Str(double X, int Width) { return Str(X, Width, -1); }
// An integer padded on the left with blanks to Width.
template <typename T>
    requires std::is_integral_v<T>
AnsiString Str(T N, int Width) {
    return fw::detail::PadLeft(IntToStr(N), Width);
}
