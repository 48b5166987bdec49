#pragma once
// The lenient number reading the program applies to many of its boxes: leading
// blanks, an optional sign, then the digits (and for decimals a fraction and an
// exponent with '.') up to the first other character; a text without a number
// gives 0 (so do "inf", "nan" and hexadecimal notation). Values beyond the type's
// range are held at its limits (the largest finite double for decimals).
#include <cstdint>

#include "platform/runtime/AnsiString.h"

namespace state {

std::int32_t LeadingInt(const AnsiString& text);
double LeadingFloat(const AnsiString& text);
// A value held within the range of a 16-bit field.
std::int16_t ClampToInt16(std::int32_t value);

}  // namespace state
