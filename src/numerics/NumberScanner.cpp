/*
 * Drives a state machine over single characters, collects the accepted ones as text and converts
 * that text once at the end. ScanNumber classes each character, looks up the next state in
 * kNextState and stops at 9 or -1. ScanFPNum feeds it from a string and keeps the caller's
 * position in step with the characters taken.
 */
#include "numerics/NumberScanner.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/runtime/CLocale.h"

namespace zel {
namespace {

enum ScanClass { kSep, kDigit, kExp, kSign, kBlank, kOther };

// A separator the mode does not admit, or an E without allowExp, falls through to kOther and so
// ends a number: in mode 1 "1,5" reads as 1.
ScanClass ClassOf(char c, bool allowExp, int mode) {
    if ((c == '.' && (mode == 1 || mode == 3)) || (c == ',' && (mode == 2 || mode == 3))) return kSep;
    if (c >= '0' && c <= '9') return kDigit;
    if (c == 'E' && allowExp) return kExp;
    if (c == '+' || c == '-') return kSign;
    if (c == ' ') return kBlank;
    return kOther;
}

// Next state for states 1..8 and the classes in ScanClass order; 9 success, -1 failure.
constexpr int kNextState[8][6] = {
    {4, 3, -1, 2, 1, -1},   // 1 start
    {4, 3, -1, -1, -1, -1}, // 2 after sign
    {4, 3, 6, 9, 9, 9},     // 3 integer digits
    {-1, 5, 6, 9, 9, 9},    // 4 after separator
    {-1, 5, 6, 9, 9, 9},    // 5 fraction digits
    {-1, 8, -1, 7, -1, -1}, // 6 after E
    {-1, 8, -1, -1, -1, -1},// 7 after exponent sign
    {9, 8, 9, 9, 9, 9},     // 8 exponent digits
};

constexpr int kMaxExponentText = 4200;

double ToLimitedDouble(const std::string& text) {
    // The C locale fixes the point as separator, whatever locale the process runs in; an overflow
    // to infinity is cut to the limit below.
    const long double v = strtold_l(text.c_str(), nullptr, fw::detail::CLocale());
    if (std::isnan(v)) return 0.0;
    if (v > kScanLimit) return kScanLimit;
    if (v < -kScanLimit) return -kScanLimit;
    return static_cast<double>(v);
}

}  // namespace

ScanResult ScanNumber(const std::function<char()>& Next, bool AllowExp, int DecPointMode, bool skipControls) {
    std::string number;
    int exponent = 0;  // value of the exponent text, saturated
    int state = 1;
    while (state != 9 && state >= 1) {
        char c = Next();
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (skipControls && state == 1 && (c == '\t' || c == '\n' || c == '\r')) c = ' ';
        const int next = kNextState[state - 1][ClassOf(c, AllowExp, DecPointMode)];
        if (next != 9 && next != -1) {
            if (c == ',') c = '.';
            // state is still the one before this character, so the first exponent digit starts the
            // value afresh and later ones multiply: "E12" gives 1, then 12.
            if (c >= '0' && c <= '9' && state >= 6) {
                exponent = (state == 8 ? exponent * 10 : 0) + (c - '0');
                // Saturation keeps a very long exponent from overflowing the int.
                if (exponent > 100000) exponent = 100000;
            }
            // "1E99999" is kept as "1E999", which still ends at kScanLimit. Leading blanks are
            // dropped here too.
            if (exponent <= kMaxExponentText && static_cast<unsigned char>(c) > ' ') number += c;
        }
        state = next;
    }
    if (state != 9) return {};
    if (!number.empty() && number.back() == '.') number += '0';
    return {ToLimitedDouble(number), true};
}

double ScanFPNum(const AnsiString& S, bool AllowExp, int DecPointMode, int& P) {
    const int length = S.Length();
    if (P < 1) P = 1;
    const ScanResult r = ScanNumber(
        [&]() -> char { return P <= length ? S[P++] : (++P, 'Z'); }, AllowExp, DecPointMode, false);
    // Next has already taken the ending character, so one step back is due. The 'Z' branch
    // advances P as well for this reason: "12" read from 1 leaves P at 3.
    --P;
    return r.ok ? r.value : 0.0;
}

}  // namespace zel
