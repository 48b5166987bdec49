/*
 * Turns numbers into text: floating-point fields, exponent notation, integers in several bases,
 * Roman numerals and angles. The floating-point functions rest on the runtime's Str and rearrange
 * or join its output, while the integer ones build their digits themselves. The functions keep no
 * state between calls.
 */
#include "numerics/NumberFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/Conversions.h"
#include "numerics/StringFormatting.h"

// Decimals of -2 selects the two-digit exponent form; other values go to Str, with the width
// limited first.
AnsiString strf(double x, int Width, int Decimals) {
    if (Decimals == -2) return zel::TwoDigitExponent(x, Width);
    return Str(x, std::clamp(Width, 0, zel::kMaxFieldWidth), Decimals);
}

namespace {

// A position outside the text, or a character that is no digit, counts as 0.
int DigitAt(const AnsiString& s, int pos) {
    if (pos < 1 || pos > s.Length()) return 0;
    const char c = s[pos];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

// Writes the mantissa as 0.ddd instead of Str's d.ddd. For 1230 with Digits 4, Str gives "
// 1.230E+0003" and the result is " 0.1230E+04" before padding. Width only pads; longer text is not
// cut.
AnsiString MakeEFormat(double x, int Width, int Digits) {
    Digits = std::clamp(Digits, 2, 15);
    Width = std::clamp(Width, 8, 40);
    if (!std::isfinite(x)) return Str(x, Width, 0);
    // " d.ddd...E+eeee": sign position, first digit, point, Digits-1 digits, E, sign, 4 digits
    const AnsiString s = Str(x, Digits + 8, -1);
    // Taking Digits characters from position 4 covers the Digits - 1 decimals and the letter E.
    AnsiString r = AnsiString(s[1]) + "0." + AnsiString(s[2]) + s.SubString(4, Digits);
    // The whole exponent counts: a value beyond 1e99 keeps its exponent's digits.
    int e = 0;
    for (int p = Digits + 5; p <= Digits + 8; ++p) e = 10 * e + DigitAt(s, p);
    if (s[Digits + 4] == '-') e = -e;
    // Moving the point one place left raises the exponent by one; zero keeps exponent 0.
    if (x != 0) e += 1;
    r += e < 0 ? '-' : '+';
    const int mag = std::abs(e);
    r += AnsiString(mag < 10 ? "0" : "") + IntToStr(mag);
    if (Width > r.Length()) r = AnsiString(std::string(Width - r.Length(), ' ')) + r;
    return r;
}

AnsiString Decimal(int Value, unsigned char Digits) {
    const int n = Digits == 0 ? 1 : Digits;
    // Widened before taking the absolute value, because the lowest int has no positive
    // counterpart.
    std::uint64_t v = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(Value)));
    std::string text(n, '0');
    // Fills from the right and keeps the last n digits: 1234 with 2 digits gives "34", -5 with 3
    // gives "-005".
    for (int i = n - 1; i >= 0 && v != 0; --i, v /= 10) text[i] = static_cast<char>('0' + v % 10);
    return Value < 0 ? AnsiString("-" + text) : AnsiString(text);
}

namespace {

AnsiString Radix(int Value, unsigned char Digits, int bits, int maxDigits) {
    static const char kDigits[] = "0123456789ABCDEF";
    const int n = std::min<int>(Digits == 0 ? 1 : Digits, maxDigits);
    // Negative values appear as their 32-bit pattern, so Hex(-1, 4) gives "FFFF".
    std::uint64_t v = static_cast<std::uint32_t>(Value);
    std::string text(n, '0');
    for (int i = n - 1; i >= 0; --i, v >>= bits) text[i] = kDigits[v & ((1u << bits) - 1)];
    return text;
}

}  // namespace

// The digit limits 8, 11 and 32 are what 32 bits need at 4, 3 and 1 bits per digit.
AnsiString Hex(int Value, unsigned char Digits) { return Radix(Value, Digits, 4, 8); }
AnsiString Octal(int Value, unsigned char Digits) { return Radix(Value, Digits, 3, 11); }
AnsiString Bin(int Value, unsigned char Digits) { return Radix(Value, Digits, 1, 32); }

AnsiString Roman(int n) {
    if (n < 1 || n >= 30000) return "";
    static const struct {
        int value;
        const char* letters;
    } kPairs[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                  {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    AnsiString r;
    // Works because the pairs descend and include the subtractive forms: 1994 takes M, CM, XC, IV.
    for (const auto& p : kPairs)
        while (n >= p.value) {
            r += p.letters;
            n -= p.value;
        }
    return r;
}

AnsiString DegreeToStr(double Angle, TDegreeFormat Format, int Decimals) {
    Decimals = std::clamp(Decimals, 0, 8);
    const AnsiString degree(kDegreeSign);
    // Minutes come from the magnitude, so they are not negative for a negative angle. 12.5125
    // gives m = 30.75, hence 30 minutes and 45 seconds.
    const double m = (std::fabs(Angle) - std::trunc(std::fabs(Angle))) * 60;
    switch (Format) {
    case dfDeg: return Str(Angle, 1, Decimals) + degree;
    case dfDegMin: return Str(std::trunc(Angle), 1, 0) + degree + " " + Str(m, Decimals + 3, Decimals) + "'";
    case dfDegMinSec: {
        const double s = (m - std::trunc(m)) * 60;
        return Str(std::trunc(Angle), 1, 0) + degree + " " + Str(std::trunc(m), 2, 0) + "' " +
               Str(s, Decimals + 3, Decimals) + "\"";
    }
    case dfNumeric: return Str(Angle, 1, Decimals);
    }
    return "";
}
