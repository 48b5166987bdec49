#pragma once
// Text to an 80-bit extended value, by the rules of StrToFloat (Conversions.h), for the
// controls whose value is an extended: a text beyond the range of a double ("2E308",
// "1E4000") reads as itself. False for a text that is no number or lies beyond the
// extended range; a value too small for it becomes 0.
#include "platform/runtime/AnsiString.h"

bool TryStrToExtended(const AnsiString& S, long double& Value);
