#pragma once
// Numbers and angles as text: fixed and scientific notation, integers in decimal,
// hexadecimal, octal and binary with a digit count, Roman numerals, and angles in
// degrees, minutes and seconds (the degree sign is the byte 0xB0). All build on the
// runtime's Str; a value that is not finite gives "NAN", "INF" or "-INF" padded to
// the width asked for.
#include "platform/runtime/AnsiString.h"
#include "numerics/ZelTypes.h"

// Str(x, Width, Decimals); Decimals -2 is scientific with a two-digit exponent in
// Width characters, all "*" when the exponent needs more digits.
AnsiString strf(double x, int Width, int Decimals);
// "0.ddddE+ee" (mantissa below 1), Digits 2..15 digits, padded to Width (8..40).
AnsiString MakeEFormat(double x, int Width, int Digits);
// Digits decimal digits of |Value| with leading zeros (higher digits dropped), "-" in
// front of a negative value.
AnsiString Decimal(int Value, unsigned char Digits);
// The lowest Digits digits of Value as an unsigned 32-bit number (at most 8, 11, 32).
AnsiString Hex(int Value, unsigned char Digits);
AnsiString Octal(int Value, unsigned char Digits);
AnsiString Bin(int Value, unsigned char Digits);
// Roman numeral of 1..29999 (thousands as repeated "M"); empty outside.
AnsiString Roman(int n);
AnsiString DegreeToStr(double Angle, TDegreeFormat Format, int Decimals);

inline constexpr char kDegreeSign = static_cast<char>(0xB0);
