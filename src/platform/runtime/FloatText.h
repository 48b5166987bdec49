#pragma once
// The text forms of a floating-point value shared by FloatToStrF, Format and Str.
// Internal to the runtime. NaN gives "NAN", infinities "INF" and "-INF".
#include <string>

namespace fw::detail {

// Shortest of fixed and scientific with up to `precision` significant digits; scientific
// when the integer part has more than `precision` digits or the value is below 0.0001.
// Exponent: "E", "-" only when negative, at least expDigits digits ("1E20", "1E-5").
std::string FormatGeneral(long double value, int precision, int expDigits, char decimalSep);
// "-d.ddddE+dd": `precision` significant digits, sign always, at least expDigits digits.
std::string FormatExponent(long double value, int precision, int expDigits, char decimalSep);
// Fixed point with `decimals` decimals; thousandSep 0 for none. With generalWhenWide an
// integer part of more than `precision` digits switches to FormatGeneral.
std::string FormatFixed(long double value, int precision, int decimals, char decimalSep,
                        char thousandSep, bool generalWhenWide = true);
// Money in the layer's currency settings, with thousand separators.
std::string FormatCurrency(long double value, int decimals);

}  // namespace fw::detail
