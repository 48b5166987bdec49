#pragma once
// The suite's number scanner: a state machine that reads one decimal number from a
// source of characters (a text from a position, or a stream). Separator mode 1 takes
// the point, 2 the comma, 3 either; with AllowExp an exponent "E[+|-]digits" may
// follow. Exponent digits past a value of 4200 are dropped, a number ending in a
// separator counts as ".0", and the value is held to +-1.7e308. A scan that fails
// gives 0.0. The character that ended the scan is not part of the number.
#include <functional>

#include "platform/runtime/AnsiString.h"

namespace zel {

inline constexpr double kScanLimit = 1.7e308;

struct ScanResult {
    double value = 0.0;
    bool ok = false;
};

// The machine itself. Next() gives the next character, or 'Z' at the end of the
// source. skipControls: tabs, line feeds and carriage returns before the number
// count as blanks (the stream form).
ScanResult ScanNumber(const std::function<char()>& Next, bool AllowExp, int DecPointMode, bool skipControls);

// Reads S from the 1-based position P; P ends on the character that ended the scan
// (one past the end of S when the end did).
double ScanFPNum(const AnsiString& S, bool AllowExp, int DecPointMode, int& P);

}  // namespace zel
