/*
 * Turns the text of input boxes into numbers and refuses bad input with an EConvertError that
 * names the field and quotes its text. TryStrToFloat does the conversion; when it fails,
 * WrittenAsNumber decides whether the text was malformed or a number that could not be held, which
 * selects the message.
 */
#include "state/TextNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/SysUtils.h"

namespace state {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// An empty text counts as blank too, since all_of is true for an empty range.
bool IsBlankText(const AnsiString& text) {
    const std::string& s = text.str();
    return std::all_of(s.begin(), s.end(), IsBlank);
}

// Whether the text has the form of a decimal number (blanks around, sign, digits with
// one '.' or ',', an exponent with digits), whatever its size: "1e400" has.
bool WrittenAsNumber(const AnsiString& text) {
    const std::string& s = text.str();
    // The cast matters: isdigit is undefined for negative char values.
    auto digitsFrom = [&s](std::size_t at) {
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at;
        return at;
    };
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t end = digitsFrom(i);
    bool anyDigit = end > i;
    if (end < s.size() && (s[end] == '.' || s[end] == ',')) {
        const std::size_t fraction = digitsFrom(end + 1);
        // Digits on either side of the separator are enough: "5." and ".5" pass, "." alone does
        // not.
        anyDigit = anyDigit || fraction > end + 1;
        end = fraction;
    }
    if (!anyDigit) return false;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        const std::size_t exponent = digitsFrom(e);
        // An exponent mark needs digits, so "1e" and "1e+" fail.
        if (exponent == e) return false;
        end = exponent;
    }
    while (end < s.size() && IsBlank(s[end])) ++end;
    return end == s.size();
}

[[noreturn]] void Refuse(const AnsiString& field, const AnsiString& text, const AnsiString& what) {
    throw EConvertError(Format("%s holds \"%s\", %s", field.c_str(), text.c_str(), what.c_str()));
}

}  // namespace

double FieldNumber(const AnsiString& text, const AnsiString& field, Blank blank) {
    if (blank == Blank::IsZero && IsBlankText(text)) return 0.0;
    double value = 0.0;
    if (!TryStrToFloat(text, value))
        Refuse(field, text, WrittenAsNumber(text) ? "a number too large for the program" : "which is no number");
    return value;
}

std::int32_t FieldWholeNumber(const AnsiString& text, const AnsiString& field, std::int32_t min, std::int32_t max,
                              Blank blank) {
    if (blank == Blank::IsZero && IsBlankText(text)) return 0;
    double value = 0.0;
    const bool number = TryStrToFloat(text, value);
    // "2.5" and "abc" are refused here, while "1e400" passes on to the range message below.
    if ((!number && !WrittenAsNumber(text)) || (number && value != std::trunc(value)))
        Refuse(field, text, "which is no whole number");
    if (!number || value < min || value > max) Refuse(field, text, Format("a number outside the range of %d to %d", min, max));
    // The range check comes first because converting a double beyond the integer type is
    // undefined.
    return static_cast<std::int32_t>(value);
}

// Saturates instead of wrapping: 40000 becomes 32767.
std::int16_t ClampToInt16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

}  // namespace state
