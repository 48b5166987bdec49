#pragma once
// The reading of a number the operator typed into a box of the program's windows:
// blanks around, an optional sign, digits with one decimal mark and an optional
// exponent, and nothing else. The decimal mark is '.' or ',' alike, as in the
// program's own default texts ("0,68", "14,3"): "2,5" is two and a half. A text that
// is no such number ("abc", "2,5,1", "1.5 bar", a value beyond the range of double)
// is refused with a message naming the box: no part of it is ever kept.
#include <cstdint>

#include "platform/runtime/AnsiString.h"

namespace state {

// Whether a blank box (nothing but blanks) reads as 0 or is refused like any other
// text that is no number.
enum class Blank { Refused, IsZero };

// The number of a box whose caption (or description) is `field`; EConvertError
// '<field> holds "<text>", which is no number' otherwise.
double FieldNumber(const AnsiString& text, const AnsiString& field, Blank blank = Blank::Refused);
// A whole number within [min, max] ("1e3" and "150,0" are whole); a fraction or a
// value out of range is refused as above, the message naming the box and the range.
std::int32_t FieldWholeNumber(const AnsiString& text, const AnsiString& field, std::int32_t min = INT32_MIN,
                              std::int32_t max = INT32_MAX, Blank blank = Blank::Refused);

// A value held within the range of a 16-bit field.
std::int16_t ClampToInt16(std::int32_t value);

}  // namespace state
