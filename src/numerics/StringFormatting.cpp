#include "numerics/StringFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"

namespace zel {

AnsiString TwoDigitExponent(long double X, int width) {
    width = std::clamp(width, 0, kMaxFieldWidth);
    // The two extra characters make up for the two exponent digits deleted below, so the result
    // comes out at width again.
    AnsiString s = Str(static_cast<double>(X), width + 2, -1);
    const int p = s.Pos("E");
    // Only a text with a sign and exactly four digits behind the "E" is shortened; one without an
    // "E" goes back as it is.
    if (p == 0 || s.Length() - (p + 1) != 4) return s;
    // The digits to be dropped must both be zero: "E+0012" becomes "E+12", while "E+0123" would
    // lose its 1 and turns into stars instead.
    const bool fits = s[p + 2] == '0' && s[p + 3] == '0';
    s.Delete(p + 2, 2);
    if (!fits) s = AnsiString(std::string(s.Length(), '*'));
    return s;
}

}  // namespace zel

AnsiString strff(long double X, int W, int D) {
    // INT32_MIN has no positive counterpart in an int, so it must not reach std::abs.
    const int width = std::min(W == INT32_MIN ? zel::kMaxFieldWidth : std::abs(W), zel::kMaxFieldWidth);
    AnsiString s = D == -2 ? zel::TwoDigitExponent(X, width) : Str(static_cast<double>(X), width, D);
    if (W < 0) {
        int i = 1;
        while (i <= s.Length() && s[i] == ' ') s[i++] = '0';
        // The fill leaves the minus behind the zeros, so it trades places with the first one: "
        // -1.50" becomes "000-1.50", then "-0001.50".
        if (i > 1 && i <= s.Length() && s[i] == '-') {
            s[i] = '0';
            s[1] = '-';
        }
    }
    return s;
}

AnsiString strffForcePlus(long double X, int W, int D) {
    AnsiString s = strff(X, W, D);
    // Written as a negation so that NaN, which fails every comparison, also returns without a
    // plus.
    if (!(X >= 0) || s.IsEmpty()) return s;
    int i = 1;
    while (i < s.Length() && s[i] == ' ') ++i;
    if (i == 1) {
        // A padding zero gives way to the plus ("0001.50" to "+001.50"), but the zero before a
        // decimal point must stay, so "0.50" grows to "+0.50".
        if (s[1] == '0' && s.Length() > 1 && s[2] != '.') s[1] = '+';
        else s = "+" + s;
    } else {
        s[i - 1] = '+';
    }
    return s;
}

AnsiString FormatData(double X, int W, int D) {
    static const double kUpper[] = {999999999, 9999999.9, 999999.99, 99999.999, 9999.9999,
                                    999.99999, 99.999999, 9.9999999, 0.99999999};
    if (D >= 0 && D <= 8) {
        const double a = std::fabs(X);
        const double lower = std::pow(10.0, -D);
        // Values too small for D decimals are kept out as well: with D = 2, 0.004 is below 0.01
        // and goes to strff rather than losing its digits.
        if (X == 0 || (a >= lower && a <= kUpper[D])) return Str(X, std::clamp(W, 0, zel::kMaxFieldWidth), D);
    }
    return strff(X, W + 6, -2);
}

AnsiString BoolToStr(bool Value, int Mode) {
    static const char* const kTrue[] = {"TRUE", "T", ".T.", "1", "-1", "FF"};
    static const char* const kFalse[] = {"FALSE", "F", ".F.", "0", "0", "00"};
    // Mode indexes both tables, so it has to be within 0..5 before the lookup.
    if (Mode < 0 || Mode > 5) Mode = 0;
    return Value ? kTrue[Mode] : kFalse[Mode];
}

namespace {

// Decimal text of at least two characters; zero-padded or blank-filled.
AnsiString Two(std::int64_t v, bool zeros) {
    AnsiString t = Str(v, 2);
    if (zeros && t[1] == ' ') t[1] = '0';
    return t;
}

}  // namespace

AnsiString TimeString(double Seconds, int Format) {
    // Hours are a 16-bit count: longer times are held to the last second it can show.
    constexpr double kLongest = 65535.0 * 3600 + 3599.99;
    // The negated test also turns NaN into 0, which keeps it away from the integer conversions.
    if (!(Seconds > 0)) Seconds = 0;
    if (Seconds > kLongest) Seconds = kLongest;
    // Each part is truncated, not rounded: 3725.5 gives h = 1, rest = 125.5, m = 2, s = 5 and c =
    // 50, hence "01:02:05.50".
    const std::int64_t h = TruncToInt64(Seconds / 3600);
    const double rest = Seconds - 3600.0 * static_cast<double>(h);
    const std::int64_t m = TruncToInt64(rest / 60);
    const std::int64_t s = TruncToInt64(rest - 60.0 * static_cast<double>(m));
    const std::int64_t c = TruncToInt64((Seconds - std::trunc(Seconds)) * 100);
    switch (Format) {
    case 0: return Two(h, true) + ":" + Two(m, true) + ":" + Two(s, true) + "." + Two(c, true);
    case 1: return Two(h, true) + ":" + Two(m, true) + ":" + Two(s, true);
    case 2: return Two(h, false) + "h" + Two(m, true);
    case 3: return Two(h, false) + "h" + Two(m, true) + "'" + Two(s, true) + "\"";
    case 4: return Two(h, true) + ":" + Two(m, true);
    case 5: {
        const char suffix = h >= 12 ? 'p' : 'a';
        // Hour 0 shows as 12 and hour 15 as 3, so seven minutes past midnight reads "12:07a".
        const std::int64_t h12 = h == 0 ? 12 : h > 12 ? h - 12 : h;
        return Two(h12, false) + ":" + Two(m, true) + AnsiString(suffix);
    }
    default: return "";
    }
}
