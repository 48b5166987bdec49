#pragma once
// The numbers of a spin edit: how a value is held within its limits, written as the
// edit's text and read back from it, and which typed keys the edit accepts.
//
// The text is the only store of the value, so what the edit shows must read back as
// the same value. Integer and hexadecimal values are written and read in 64 bits
// (a negative hexadecimal value shows its 16-digit two's complement, which reads
// back as the same negative number), values beyond 64 bits are held at the ends of
// that range, and a value that is no number (NaN, or infinity with no limits to hold
// it) is written as MinValue - the value an unreadable text reads as.
#include <cstdint>

#include "platform/runtime/AnsiString.h"

enum TValueType { vtInt, vtFloat, vtHex };

namespace ux {

struct SpinNumberRules {
    TValueType valueType = vtInt;
    int decimals = 2;            // digits after the separator of a float value
    long double minValue = 0;    // equal limits (the default 0 and 0) mean no limits
    long double maxValue = 0;
};

// Value held within MinValue..MaxValue when the two differ; unchanged when equal.
long double CheckSpinValue(const SpinNumberRules& rules, long double value);
// The text the edit shows for a value (held within the limits first).
AnsiString FormatSpinValue(const SpinNumberRules& rules, long double value);
// The value of a text; MinValue (toward zero for the integer types) when the text is
// no number of the value type. No limits are applied. A float reads in the extended
// range, so a text beyond a double ("2E308") reads as itself.
long double ParseSpinValue(const SpinNumberRules& rules, const AnsiString& text);
// The value the edit reads when its text is no number.
long double FallbackSpinValue(const SpinNumberRules& rules);
// The value for callers that work in doubles: beyond a double, held at its ends.
double SpinValueAsDouble(long double value);
// Nearest 64-bit integer, ties to even; held at the ends of the range; NaN gives 0.
std::int64_t RoundToInt64(long double value);
// Increment of an integer or hexadecimal edit: rounded, and 1 when that gives 0.
long double IntegerIncrement(long double increment);

// Whether a typed character is accepted: sign and digits always; for a float the
// decimal separator while the text has none, and "E"/"e" while it has no exponent;
// for hexadecimal also A-F and a-f; control characters always. With the editor
// disabled, printable characters and backspace are refused.
bool IsValidSpinChar(TValueType valueType, bool editorEnabled, const AnsiString& text, char key);

}  // namespace ux
