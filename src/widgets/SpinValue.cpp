/*
 * Converts between a spin edit's number and its text, and filters the keys typed into it. On the
 * way out a value is clamped, replaced by MinValue if it is still not finite, and written by type.
 * On the way back unreadable text gives the fallback value. Integer and hexadecimal values share
 * one rounding routine that saturates at the 64-bit ends.
 */
#include "widgets/SpinValue.h"

#include <cmath>
#include <limits>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/ExtendedConversions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysUtils.h"

namespace ux {

namespace {

// 2^63, one more than the largest 64-bit integer. As a power of two it is exact in floating point.
constexpr long double kTwo63 = 9223372036854775808.0L;

bool HasLimits(const SpinNumberRules& rules) { return rules.maxValue != rules.minValue; }

// A value the text can show: NaN, and infinity that no limit holds, become MinValue.
long double Showable(const SpinNumberRules& rules, long double value) {
    // NaN fails both comparisons in the clamp and comes back unchanged, so the finite test has to
    // follow it.
    value = CheckSpinValue(rules, value);
    return std::isfinite(value) ? value : rules.minValue;
}

}  // namespace

long double CheckSpinValue(const SpinNumberRules& rules, long double value) {
    if (!HasLimits(rules)) return value;
    if (value < rules.minValue) return rules.minValue;
    if (value > rules.maxValue) return rules.maxValue;
    return value;
}

std::int64_t RoundToInt64(long double value) {
    if (std::isnan(value)) return 0;
    const long double rounded = std::nearbyintl(value);  // ties to even in the default mode
    // The upper test includes equality because 2^63 itself does not fit, while -2^63 does; casting
    // a value outside the range would be undefined.
    if (rounded >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    if (rounded < -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

AnsiString FormatSpinValue(const SpinNumberRules& rules, long double value) {
    value = Showable(rules, value);
    switch (rules.valueType) {
        case vtFloat: return FloatToStrF(value, ffFixed, 15, rules.decimals);
        case vtHex: return IntToHex(RoundToInt64(value), 1);
        case vtInt: break;
    }
    return IntToStr(RoundToInt64(value));
}

long double FallbackSpinValue(const SpinNumberRules& rules) {
    // Integer types drop the fraction toward zero: a MinValue of 2.7 gives 2, and -2.7 gives -2.
    return rules.valueType == vtFloat ? rules.minValue : std::truncl(rules.minValue);
}

long double ParseSpinValue(const SpinNumberRules& rules, const AnsiString& text) {
    try {
        switch (rules.valueType) {
            case vtFloat: {
                long double value = 0;
                if (!TryStrToExtended(text, value)) return FallbackSpinValue(rules);
                return value;
            }
            // The "$" prefix makes the conversion read the digits as hexadecimal.
            case vtHex: return static_cast<long double>(StrToInt64("$" + text));
            case vtInt: break;
        }
        return static_cast<long double>(StrToInt64(text));
    } catch (const Exception&) {
        return FallbackSpinValue(rules);
    }
}

double SpinValueAsDouble(long double value) {
    constexpr long double kMax = std::numeric_limits<double>::max();
    if (value > kMax) return std::numeric_limits<double>::max();
    if (value < -kMax) return -std::numeric_limits<double>::max();
    return static_cast<double>(value);
}

long double IntegerIncrement(long double increment) {
    // An increment of 0.4 rounds to 0 and becomes 1, so a step still moves the value; 2.5 rounds
    // to the even 2.
    const std::int64_t rounded = RoundToInt64(increment);
    return rounded == 0 ? 1.0L : static_cast<long double>(rounded);
}

bool IsValidSpinChar(TValueType valueType, bool editorEnabled, const AnsiString& text, char key) {
    // Taken as unsigned so that characters above 127 do not turn negative and pass the control
    // character test below.
    const auto code = static_cast<unsigned char>(key);
    bool valid = key == '+' || key == '-' || (key >= '0' && key <= '9') || code < 32;
    if (valueType == vtFloat) {
        if (key == DecimalSeparator && text.Pos(AnsiString(DecimalSeparator)) == 0) valid = true;
        if ((key == 'E' || key == 'e') && UpperCase(text).Pos("E") == 0) valid = true;
    }
    if (valueType == vtHex && ((key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f'))) valid = true;
    if (!editorEnabled && valid && (code >= 32 || key == '\b')) valid = false;
    return valid;
}

}  // namespace ux
