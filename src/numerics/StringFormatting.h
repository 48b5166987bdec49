#pragma once
// Number and time texts of the suite's string functions: strff (the axis labels'
// formatter), strffForcePlus, FormatData, BoolToStr and TimeString.
//
// Widths are held to 0..255 characters (a longer number still prints in full); a
// value that is not finite prints as "NAN", "INF" or "-INF" in its field.
#include "platform/runtime/AnsiString.h"

// X in a field of |W| with D decimals (fixed point for D >= 0, scientific with a
// four-digit exponent for other negative D); D = -2: scientific with a two-digit
// exponent in |W| characters, all "*" when the exponent needs three or four digits.
// W < 0 fills the field with zeros ("-0001.50").
AnsiString strff(long double X, int W, int D);
// As strff, with "+" before a value >= 0.
AnsiString strffForcePlus(long double X, int W, int D);
// Fixed point with D (0..8) decimals where that shows X with at most nine digits,
// else strff(X, W + 6, -2).
AnsiString FormatData(double X, int W, int D);
// Mode 0 "TRUE"/"FALSE", 1 "T"/"F", 2 ".T."/".F.", 3 "1"/"0", 4 "-1"/"0", 5 "FF"/"00";
// other modes as 0.
AnsiString BoolToStr(bool Value, int Mode);
// Seconds as "hh:mm:ss.cc" (0), "hh:mm:ss" (1), " 5h07" (2), " 5h07'09\"" (3), "hh:mm" (4),
// " 5:07a" (5); other formats give the empty text. Negative seconds count as 0.
AnsiString TimeString(double Seconds, int Format);

namespace zel {
inline constexpr int kMaxFieldWidth = 255;
// Str(X, width + 2, -1) with its four exponent digits cut to two (see strff).
AnsiString TwoDigitExponent(long double X, int width);
}  // namespace zel
