#include "state/TextNumbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/runtime/CLocale.h"

namespace state {

std::int32_t LeadingInt(const AnsiString& text) {
    const std::string& s = text.str();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::int64_t value = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
        value = std::min<std::int64_t>(value * 10 + (s[i] - '0'), std::int64_t{1} << 40);
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

namespace {

// The decimal number at the start of s (after blanks): sign, digits, '.', digits and
// an exponent that has digits; "" when there is none. Words such as "inf" or "nan"
// and hexadecimal notation are no decimal number here.
std::string LeadingDecimal(const std::string& s) {
    auto digitsFrom = [&s](std::size_t at) {
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at;
        return at;
    };
    std::size_t begin = 0;
    while (begin < s.size() && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
    std::size_t i = begin;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t intEnd = digitsFrom(i);
    bool anyDigit = intEnd > i;
    i = intEnd;
    if (i < s.size() && s[i] == '.') {
        const std::size_t fracEnd = digitsFrom(i + 1);
        anyDigit = anyDigit || fracEnd > i + 1;
        i = fracEnd;
    }
    if (!anyDigit) return std::string();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        const std::size_t expEnd = digitsFrom(e);
        if (expEnd > e) i = expEnd;
    }
    return s.substr(begin, i - begin);
}

}  // namespace

double LeadingFloat(const AnsiString& text) {
    const std::string number = LeadingDecimal(text.str());
    if (number.empty()) return 0.0;
    const double value = strtod_l(number.c_str(), nullptr, fw::detail::CLocale());
    if (std::isinf(value)) return value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    return value;
}

std::int16_t ClampToInt16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

}  // namespace state
