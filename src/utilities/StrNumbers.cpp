// Number bases, digit grouping and Roman numerals of the string routines.
#include <algorithm>
#include <climits>
#include <string>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysUtils.h"
#include "utilities/StrUtils.h"

namespace {

// Value of an upper-case Roman digit, 0 for any other character.
int RomanDigit(char c) {
    switch (c) {
        case 'I': return 1;
        case 'V': return 5;
        case 'X': return 10;
        case 'L': return 50;
        case 'C': return 100;
        case 'D': return 500;
        case 'M': return 1000;
        default: return 0;
    }
}

}  // namespace

AnsiString Numb2USA(const AnsiString& S) {
    const std::string& s = S.str();
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The test counts the digits still to come, not those written: "1234567" gets commas at i
        // = 1 and i = 4, giving "1,234,567". Without i > 0, "123456" would start with a comma.
        if (i > 0 && (s.size() - i) % 3 == 0) out += ',';
        out += s[i];
    }
    return AnsiString(std::move(out));
}

AnsiString Dec2Hex(std::int32_t N, int A) { return IntToHex(N, A); }
AnsiString D2H(std::int32_t N, int A) { return Dec2Hex(N, A); }

std::int32_t Hex2Dec(const AnsiString& S) {
    // A "$" anywhere in S, not just in front, keeps the prefix from being added.
    return StrToIntDef(S.Pos("$") == 0 ? "$" + S : S, 0);
}

std::int32_t H2D(const AnsiString& S) { return Hex2Dec(S); }

AnsiString Dec2Numb(std::int32_t N, int A, int B) {
    // Checked before the loop: base 0 would divide by zero, base 1 would never shrink n, and a
    // base above 36 would index past kDigits.
    if (B < 2 || B > 36)
        throw EConvertError(Format("Number base %d is outside 2..36", B));
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // A negative N shows its two's complement bits, so -1 in base 16 is "FFFFFFFF".
    std::uint32_t n = static_cast<std::uint32_t>(N);
    std::string digits;
    // Digits come out lowest first and go in at the front: 10 in base 2 yields 0, 1, 0, 1 and
    // reads "1010". The body runs once even for n = 0, which gives "0".
    do {
        digits.insert(digits.begin(), kDigits[n % static_cast<std::uint32_t>(B)]);
        n /= static_cast<std::uint32_t>(B);
    } while (n > 0);
    return AddChar('0', AnsiString(std::move(digits)), A);
}

std::int32_t Numb2Dec(const AnsiString& S, int B) {
    const std::string s = UpperCase(S).str();
    // Unsigned arithmetic wraps around as the 32-bit registers of the routine did.
    std::uint32_t result = 0;
    std::uint32_t power = 1;
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        const unsigned code = static_cast<unsigned char>(*it);
        // 'A' is code 65 and so 10, and '0' is code 48 and so 0. "1F" in base 16 adds 15 * 1, then
        // 1 * 16, making 31.
        const std::uint32_t digit = code > '@' ? code - 55u : code - 48u;
        result += digit * power;
        power *= static_cast<std::uint32_t>(B);
    }
    return static_cast<std::int32_t>(result);
}

AnsiString IntToBin(std::int32_t Value, int Digits, int Spaces) {
    const std::uint32_t bits = static_cast<std::uint32_t>(Value);
    std::string out;
    // The cap keeps the shift below the 32 bits of the value. The count runs down, so groups line
    // up from the right, and a Digits that is a multiple of Spaces gives a leading space: 5 with 8
    // digits by 4 is " 0000 0101".
    for (int remaining = std::min(Digits, 32); remaining > 0; --remaining) {
        if (Spaces > 0 && remaining % Spaces == 0) out += ' ';
        out += (bits >> (remaining - 1)) & 1u ? '1' : '0';
    }
    return AnsiString(std::move(out));
}

AnsiString IntToRoman(std::int32_t Value) {
    struct Step {
        int value;
        const char* text;
    };
    // Must stay in descending order with the subtractive pairs in between, since the loop below
    // takes the largest step that still fits: 1994 becomes M, CM, XC, IV.
    static constexpr Step kSteps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                      {90, "XC"},  {50, "L"},   {40, "XL"}, {10, "X"},   {9, "IX"},
                                      {5, "V"},    {4, "IV"},   {1, "I"}};
    std::string out;
    for (const Step& step : kSteps)
        while (Value >= step.value) {
            out += step.text;
            Value -= step.value;
        }
    return AnsiString(std::move(out));
}

std::int32_t RomanToInt(const AnsiString& S) {
    std::string s = AnsiUpperCase(S).str();
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    // All characters are checked before adding, so no partial sum is returned. An empty text or a
    // lone "-" passes and totals 0.
    for (char c : s)
        if (RomanDigit(c) == 0) return 0;
    long long total = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int current = RomanDigit(s[i]);
        const int next = i + 1 < s.size() ? RomanDigit(s[i + 1]) : 0;
        // A smaller digit before a larger one is used up as a pair, hence the extra step of i.
        // "XIV" adds 10, then 5 - 1, giving 14.
        if (next > current) {
            total += next - current;
            ++i;
        } else {
            total += current;
        }
        total = std::min<long long>(total, INT_MAX);  // a numeral longer than any number stays at the top
    }
    // With total held to INT_MAX, its negative fits 32 bits as well.
    return static_cast<std::int32_t>(negative ? -total : total);
}
