/*
 * Lays out the digits of ToFloatDecimal as general, scientific, fixed or currency text. Each
 * formatter clamps its limits, has the value rounded, returns at once for NaN and infinities, and
 * then assembles sign, digits and exponent from the shared helpers. The choice between fixed and
 * scientific is made on the rounded value, so a carry can change the form.
 */
#include "platform/runtime/FloatText.h"

#include <algorithm>
#include <cstdlib>

#include "platform/runtime/FloatDecimal.h"
#include "platform/runtime/FormatSettings.h"

namespace fw::detail {

namespace {

// Leaves out untouched and returns false for a finite value, so callers can go on to build their
// text in the same string.
bool SpecialText(const FloatDecimal& d, std::string& out) {
    switch (d.kind) {
    case FloatDecimal::Kind::NaN: out = "NAN"; return true;
    case FloatDecimal::Kind::PosInf: out = "INF"; return true;
    case FloatDecimal::Kind::NegInf: out = "-INF"; return true;
    case FloatDecimal::Kind::Finite: return false;
    }
    return false;
}

// Pads with zeros but does not cut: exponent 5 with minDigits 2 and plusSign gives "E+05", and 123
// stays "E+123". At most four digits are padded to.
std::string ExponentText(int exponent, int minDigits, bool plusSign) {
    std::string digits = std::to_string(std::abs(exponent));
    minDigits = std::clamp(minDigits, 0, 4);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    if (exponent < 0) return "E-" + digits;
    return (plusSign ? "E+" : "E") + digits;
}

// d1 [sep d2 d3 ...] of the mantissa, padded with zeros to `count` digits.
std::string Mantissa(std::string digits, std::size_t count, char decimalSep) {
    // Zero arrives with no digits at all; for a count of 3 the padding makes "000" and the
    // separator then gives "0.00".
    if (digits.size() < count) digits.append(count - digits.size(), '0');
    if (digits.size() > 1) digits.insert(1, 1, decimalSep);
    return digits;
}

std::string GroupThousands(const std::string& integer, char thousandSep) {
    if (thousandSep == 0) return integer;
    std::string out;
    const std::size_t n = integer.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A separator goes in where a multiple of three digits is still to come: of the seven in
        // "1234567", before the 2 and before the 5. The test on i keeps one from leading a text
        // such as "123".
        if (i > 0 && (n - i) % 3 == 0) out += thousandSep;
        out += integer[i];
    }
    return out;
}

// The unsigned fixed-point text of d with `decimals` decimals.
std::string FixedDigits(const FloatDecimal& d, int decimals, char decimalSep, char thousandSep) {
    const int e = d.exponent;
    const auto n = static_cast<int>(d.digits.size());
    std::string integer;
    if (e <= 0) {
        integer = "0";
    } else {
        integer = d.digits.substr(0, static_cast<std::size_t>(std::min(e, n)));
        // Trailing zeros were stripped from digits, so 1200 arrives as "12" with exponent 4 and
        // gets its two zeros back here.
        if (e > n) integer.append(static_cast<std::size_t>(e - n), '0');
    }
    std::string out = GroupThousands(integer, thousandSep);
    if (decimals > 0) {
        std::string fraction;
        for (int k = 0; k < decimals; ++k) {
            const int index = e + k;  // position of this decimal within digits
            // Places outside the stored digits are zeros on either side: 0.05 is "5" with exponent
            // -1, so the first decimal has index -1 and gives 0, and the second has index 0 and
            // gives 5.
            fraction += (index >= 0 && index < n) ? d.digits[static_cast<std::size_t>(index)] : '0';
        }
        out += decimalSep;
        out += fraction;
    }
    return out;
}

}  // namespace

std::string FormatGeneral(long double value, int precision, int expDigits, char decimalSep) {
    precision = std::clamp(precision, 1, kMaxFloatDigits);
    const FloatDecimal d = ToFloatDecimal(value, precision);
    std::string out;
    if (SpecialText(d, out)) return out;
    if (d.IsZero()) return "0";
    if (d.negative) out = "-";
    // 0.0001 has exponent -3 and stays fixed, while 0.00001 becomes "1E-5". With precision 3,
    // 999.9 rounds up to exponent 4 and gives "1E3" when expDigits is 0.
    if (d.exponent > precision || d.exponent < -3) {
        out += Mantissa(d.digits, 1, decimalSep) + ExponentText(d.exponent - 1, expDigits, false);
    } else {
        // Only the decimals the digits need: 12.5 has three digits and exponent 2, so one; 1200
        // would come out negative and gets none.
        const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
        out += FixedDigits(d, decimals, decimalSep, 0);
    }
    return out;
}

std::string FormatExponent(long double value, int precision, int expDigits, char decimalSep) {
    precision = std::clamp(precision, 1, kMaxFloatDigits);
    const FloatDecimal d = ToFloatDecimal(value, precision);
    std::string out;
    if (SpecialText(d, out)) return out;
    if (d.negative) out = "-";
    // Scientific text has one digit before the point, so the exponent drops by one: 1234.5 to
    // three digits is 1.23E+03. Zero is set apart, or it would show an exponent of -1.
    const int exponent = d.IsZero() ? 0 : d.exponent - 1;
    out += Mantissa(d.digits, static_cast<std::size_t>(precision), decimalSep);
    out += ExponentText(exponent, expDigits, true);
    return out;
}

std::string FormatFixed(long double value, int precision, int decimals, char decimalSep,
                        char thousandSep, bool generalWhenWide) {
    precision = std::clamp(precision, 1, kMaxFloatDigits);
    decimals = std::clamp(decimals, 0, kMaxFloatDigits);
    const FloatDecimal d = ToFloatDecimal(value, precision, decimals);
    std::string out;
    if (SpecialText(d, out)) return out;
    // The fallback rounds the value anew to precision alone and drops the thousand separators:
    // 1234567 with precision 4 gives "1.235E6". Without it, the integer digits beyond precision
    // would show as zeros.
    if (generalWhenWide && d.exponent > precision) return FormatGeneral(value, precision, 0, decimalSep);
    if (d.negative) out = "-";
    return out + FixedDigits(d, decimals, decimalSep, thousandSep);
}

std::string FormatCurrency(long double value, int decimals) {
    decimals = std::clamp(decimals, 0, kMaxFloatDigits);
    const FloatDecimal d = ToFloatDecimal(value, kMaxFloatDigits, decimals);
    std::string special;
    if (SpecialText(d, special)) return special;
    // '$' stands for the currency text, '1' for the number.
    static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
    static const char* const kNegative[] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$",
                                            "1-$",  "1$-", "-1 $", "-$ 1", "1 $-", "$ 1-",
                                            "$ -1", "1- $", "($ 1)", "(1 $)"};
    // The remainder keeps a setting past the end of the table inside it: a NegCurrFormat of 17
    // picks entry 1, "-$1". The minus or parentheses come from the pattern, as FixedDigits gives
    // no sign.
    const char* pattern = d.negative ? kNegative[NegCurrFormat % 16] : kPositive[CurrencyFormat % 4];
    const std::string number = FixedDigits(d, decimals, DecimalSeparator, ThousandSeparator);
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        // The result is built apart from the pattern, so a '1' or '$' within the currency text is
        // not replaced again. With pattern "($1)", currency "$" and the separators ',' and '.',
        // -1234.5 to two decimals becomes "($1,234.50)".
        if (*p == '$') out += CurrencyString.str();
        else if (*p == '1') out += number;
        else out += *p;
    }
    return out;
}

}  // namespace fw::detail
