/*
 * Turns text into numbers and numbers into text. The StrTo functions share two parsers,
 * ParseInteger and ParseFloat, and differ in how they answer a failure: raising EConvertError,
 * returning the default, or returning false with the caller's value unchanged. Floating-point text
 * is first checked and rewritten by NormaliseFloat, then read in the C locale, so the process
 * locale has no say. The way back goes through FloatToStrF, which uses the program's separators,
 * or Str, which writes a point whatever they are.
 */
#include "platform/runtime/Conversions.h"
#include "platform/runtime/ExtendedConversions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/CLocale.h"
#include "platform/runtime/FloatDecimal.h"
#include "platform/runtime/FloatText.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"

namespace fw::detail {

AnsiString SignedToStr(std::int64_t value) { return AnsiString(std::to_string(value)); }
AnsiString UnsignedToStr(std::uint64_t value) { return AnsiString(std::to_string(value)); }

AnsiString HexDigits(std::uint64_t value, int digits) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Runs at least once, so 0 gives "0". digits is a minimum: 255 with 4 gives "00FF", and longer
    // values aren't cut.
    do {
        out.insert(out.begin(), kHex[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (static_cast<int>(out.size()) < digits) out.insert(0, static_cast<std::size_t>(digits) - out.size(), '0');
    return AnsiString(std::move(out));
}

AnsiString PadLeft(const AnsiString& text, int width) {
    if (text.Length() >= width) return text;
    return AnsiString::StringOfChar(' ', width - text.Length()) + text;
}

}  // namespace fw::detail

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads an integer of at most `bits` bits. Decimal values must fit the signed range;
// hexadecimal ones may use the full unsigned range (so $FFFFFFFF is -1 in 32 bits).
bool ParseInteger(const std::string& s, int bits, std::int64_t& result) {
    // Leading blanks are skipped, but a trailing one fails as a non-digit below.
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && s[i] == '$') { hex = true; ++i; }
    else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { hex = true; i += 2; }
    if (i >= s.size()) return false;

    // A shift by 64 would be undefined, hence the separate case.
    const std::uint64_t unsignedMax = bits == 64 ? UINT64_MAX : (std::uint64_t{1} << bits) - 1;
    const std::uint64_t signedMax = unsignedMax >> 1;
    // In 32 bits, decimal text may reach 2147483647, or 2147483648 after a minus; hexadecimal may
    // reach 4294967295.
    const std::uint64_t limit = hex ? unsignedMax : signedMax + (negative ? 1 : 0);
    const unsigned base = hex ? 16 : 10;
    std::uint64_t magnitude = 0;
    for (; i < s.size(); ++i) {
        const int digit = hex ? HexValue(s[i]) : (IsDigit(s[i]) ? s[i] - '0' : -1);
        if (digit < 0) return false;
        // Tests magnitude * base + digit > limit without overflowing. At the last digit of
        // "2147483648", magnitude is 214748364 against (2147483647 - 8) / 10 = 214748363, so it
        // fails; with a minus the limit is one higher, the quotient is 214748364, and it passes.
        if (magnitude > (limit - static_cast<unsigned>(digit)) / base) return false;
        magnitude = magnitude * base + static_cast<unsigned>(digit);
    }
    // Two's complement within `bits`, then sign-extended to 64 bits.
    std::uint64_t pattern = (negative ? (~magnitude + 1) : magnitude) & unsignedMax;
    // Copies the sign bit upwards: $FFFFFFFF becomes 64 one bits, which is -1, while $7FFFFFFF
    // stays 2147483647.
    if (bits < 64 && (pattern & (std::uint64_t{1} << (bits - 1)))) pattern |= ~unsignedMax;
    result = static_cast<std::int64_t>(pattern);
    return true;
}

// Point and comma both count whatever DecimalSeparator is, so "1,234" reads as 1.234. Thousands
// separators aren't understood: "1,234.5" fails at its second mark.
bool IsDecimalMark(char c) { return c == DecimalSeparator || c == '.' || c == ','; }

// Checks the syntax of a number and writes it with '.' as decimal mark into `clean`.
bool NormaliseFloat(const std::string& s, std::string& clean) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    std::size_t end = s.size();
    while (end > i && IsBlank(s[end - 1])) --end;
    if (i < end && (s[i] == '+' || s[i] == '-')) clean += s[i++];
    int digits = 0;
    for (; i < end && IsDigit(s[i]); ++i, ++digits) clean += s[i];
    if (i < end && IsDecimalMark(s[i])) {
        clean += '.';
        for (++i; i < end && IsDigit(s[i]); ++i, ++digits) clean += s[i];
    }
    // Digits on either side will do: ".5" and "5." pass, a lone "." doesn't.
    if (digits == 0) return false;
    if (i < end && (s[i] == 'e' || s[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < end && (s[i] == '+' || s[i] == '-')) clean += s[i++];
        int exponentDigits = 0;
        for (; i < end && IsDigit(s[i]); ++i, ++exponentDigits) clean += s[i];
        if (exponentDigits == 0) return false;
    }
    // Leftover text, such as the "kg" in "12kg", fails the whole number.
    return i == end;
}

// value is written only on success. strtod would also take "inf", "nan" and hexadecimal, but
// NormaliseFloat has refused them by then. Reading in the type asked for spares a double the
// second rounding through long double.
template <typename Float>
bool ParseFloat(const AnsiString& text, Float& value) {
    std::string clean;
    if (!NormaliseFloat(text.str(), clean)) return false;
    errno = 0;
    const Float v = std::is_same_v<Float, double> ? strtod_l(clean.c_str(), nullptr, fw::detail::CLocale())
                                                  : strtold_l(clean.c_str(), nullptr, fw::detail::CLocale());
    if (errno == ERANGE && std::isinf(v)) return false;  // too large; tiny values become 0
    value = v;
    return true;
}

[[noreturn]] void RaiseConvert(const char* message, const AnsiString& text) {
    throw EConvertError(Format(message, text));
}

}  // namespace

int StrToInt(const AnsiString& S) {
    std::int64_t v = 0;
    if (!ParseInteger(S.str(), 32, v)) RaiseConvert(SInvalidInteger, S);
    return static_cast<int>(v);
}

int StrToIntDef(const AnsiString& S, int Default) {
    std::int64_t v = 0;
    // Default also stands in for numbers out of range, such as "3000000000".
    return ParseInteger(S.str(), 32, v) ? static_cast<int>(v) : Default;
}

bool TryStrToInt(const AnsiString& S, int& Value) {
    std::int64_t v = 0;
    if (!ParseInteger(S.str(), 32, v)) return false;
    Value = static_cast<int>(v);
    return true;
}

std::int64_t StrToInt64(const AnsiString& S) {
    std::int64_t v = 0;
    if (!ParseInteger(S.str(), 64, v)) RaiseConvert(SInvalidInteger, S);
    return v;
}

std::int64_t StrToInt64Def(const AnsiString& S, std::int64_t Default) {
    std::int64_t v = 0;
    return ParseInteger(S.str(), 64, v) ? v : Default;
}

double StrToFloat(const AnsiString& S) {
    double v = 0;
    if (!ParseFloat(S, v)) RaiseConvert(SInvalidFloat, S);
    return v;
}

double StrToFloatDef(const AnsiString& S, double Default) {
    double v = 0;
    return ParseFloat(S, v) ? v : Default;
}

bool TryStrToFloat(const AnsiString& S, double& Value) { return ParseFloat(S, Value); }

// The type of Value selects strtold_l, so the extra digits of a long double are kept.
bool TryStrToExtended(const AnsiString& S, long double& Value) { return ParseFloat(S, Value); }

AnsiString FloatToStr(long double Value) { return FloatToStrF(Value, ffGeneral, 15, 0); }

AnsiString FloatToStrF(long double Value, TFloatFormat Format, int Precision, int Digits) {
    using namespace fw::detail;
    switch (Format) {
    case ffGeneral: return AnsiString(FormatGeneral(Value, Precision, Digits, DecimalSeparator));
    case ffExponent: return AnsiString(FormatExponent(Value, Precision, Digits, DecimalSeparator));
    case ffFixed: return AnsiString(FormatFixed(Value, Precision, Digits, DecimalSeparator, 0));
    case ffNumber:
        // Differs from ffFixed only in the thousands separator, where ffFixed passes 0.
        return AnsiString(FormatFixed(Value, Precision, Digits, DecimalSeparator, ThousandSeparator));
    case ffCurrency: return AnsiString(FormatCurrency(Value, Digits));
    }
    return AnsiString(FormatGeneral(Value, Precision, Digits, DecimalSeparator));
}

AnsiString Str(double X, int Width, int Decimals) {
    using namespace fw::detail;
    std::string text;
    if (Decimals >= 0) {
        text = FormatFixed(X, kMaxFloatDigits, Decimals, '.', 0, /*generalWhenWide=*/false);
    } else {
        // At least 2 digits are kept however small Width is: 0 gives -8, raised to 2. The text is
        // then wider than Width, as PadLeft never cuts.
        const int significant = std::clamp(Width - 8, 2, kMaxFloatDigits);
        text = FormatExponent(X, significant, 4, '.');
        // The space takes the place of a minus sign, so positive and negative numbers line up;
        // text that doesn't start with a digit gets none.
        if (!text.empty() && text[0] != '-' && IsDigit(text[0])) text.insert(0, 1, ' ');
    }
    return PadLeft(AnsiString(std::move(text)), Width);
}
