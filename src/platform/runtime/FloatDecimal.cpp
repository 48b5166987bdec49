/*
 * Turns a floating-point value into decimal digits and a power of ten, rounding on the text rather
 * than by arithmetic. snprintf supplies 18 digits, ToFloatDecimal works out how many to keep, and
 * the helpers carry the rounding and trim the zeros.
 */
#include "platform/runtime/FloatDecimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fw::detail {

namespace {

// Adds one unit in the last place of digits; returns true when it carried out
// of the first digit ("999" -> "000" with a carry).
bool IncrementDigits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

void StripTrailingZeros(std::string& digits) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

}  // namespace

FloatDecimal ToFloatDecimal(long double value, int precision, int decimals) {
    FloatDecimal out;
    if (std::isnan(value)) { out.kind = FloatDecimal::Kind::NaN; return out; }
    if (std::isinf(value)) {
        out.kind = value > 0 ? FloatDecimal::Kind::PosInf : FloatDecimal::Kind::NegInf;
        return out;
    }
    if (value == 0) return out;

    // "d.ddddddddddddddddde+XX": 18 significant digits of the binary value.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", kMaxFloatDigits - 1, value);
    const char* p = buf;
    out.negative = *p == '-';
    if (*p == '-') ++p;
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    // printf puts one digit before the point and the result has none, hence the + 1: 0.125 prints
    // as 1.25e-01 and gets exponent 0.
    int exponent = std::atoi(p + 1) + 1;

    precision = std::clamp(precision, 1, kMaxFloatDigits);
    int keep = precision;
    // For 0.125 to two decimals this keeps 0 + 2 digits, "12", and the 5 after them makes it "13".
    if (decimals != kNoDecimalLimit) keep = std::min(keep, exponent + decimals);
    if (keep < 0) return FloatDecimal{};  // rounds to zero
    const bool roundUp = static_cast<std::size_t>(keep) < digits.size() &&
                         digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (roundUp) {
        // With nothing kept, the value becomes one unit of the last decimal: 0.06 to one decimal
        // is "1" with exponent 0. A carry grows likewise: 9.99 goes from "99" over "00" to "10"
        // with exponent 2.
        if (keep == 0 || IncrementDigits(digits)) {
            digits.insert(digits.begin(), '1');
            if (static_cast<int>(digits.size()) > keep && keep > 0) digits.pop_back();
            ++exponent;
        }
    }
    StripTrailingZeros(digits);
    // A fresh result also drops the sign, so -0.04 to one decimal is plain zero.
    if (digits.empty()) return FloatDecimal{};
    out.exponent = exponent;
    out.digits = std::move(digits);
    return out;
}

}  // namespace fw::detail
