/*
 * Compares, re-cases, searches and quotes AnsiString text byte by byte, which works because a
 * Windows-1252 character is one byte. The plain case and compare functions know ASCII letters and
 * byte order; their Ansi counterparts mostly take case and order from the cp1252 helpers.
 * Orderings pass through Sign, so they answer exactly -1, 0 or 1.
 */
#include "platform/runtime/StringUtils.h"

#include <algorithm>

#include "platform/runtime/Cp1252.h"

namespace {

using fw::cp1252::CollationWeights;

// Plain char may be signed, so a byte from 0x80 up could turn negative when widened; this keeps it
// within 0 to 255.
unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

template <typename Map>
AnsiString MapBytes(const AnsiString& s, Map map) {
    std::string out = s.str();
    for (char& c : out) c = map(c);
    return AnsiString(std::move(out));
}

int Sign(int v) { return (v > 0) - (v < 0); }

// Compares one collation level over both texts; shorter wins on a common prefix.
template <typename Level>
int CompareLevel(const std::string& a, const std::string& b, Level level) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = level(CollationWeights(Byte(a[i]))) - level(CollationWeights(Byte(b[i])));
        if (d != 0) return Sign(d);
    }
    // Length counts at each level: "ab" against "abc" is settled at the primary level, so later
    // levels only meet texts of equal length.
    return Sign(static_cast<int>(a.size() > b.size()) - static_cast<int>(a.size() < b.size()));
}

// Each level runs over the whole text before the next begins, so a secondary difference in the
// first byte matters only when all primary weights agree.
int LocaleCompare(const AnsiString& s1, const AnsiString& s2, bool caseSensitive) {
    const std::string& a = s1.str();
    const std::string& b = s2.str();
    if (int d = CompareLevel(a, b, [](auto w) { return int{w.primary}; })) return d;
    if (int d = CompareLevel(a, b, [](auto w) { return int{w.secondary}; })) return d;
    if (!caseSensitive) return 0;
    if (int d = CompareLevel(a, b, [](auto w) { return int{w.tertiary}; })) return d;
    // Texts whose weights all agree are ordered by their bytes, so a case-sensitive 0 means
    // identical bytes.
    return Sign(a.compare(b));
}

// from must not exceed s.size(), because the case-blind search uses it as an iterator offset;
// StringReplace's loop condition ensures that.
std::size_t FindFrom(const std::string& s, const std::string& pattern, std::size_t from,
                     bool ignoreCase) {
    if (!ignoreCase) return s.find(pattern, from);
    const auto it = std::search(s.begin() + static_cast<std::ptrdiff_t>(from), s.end(),
                                pattern.begin(), pattern.end(),
                                [](char x, char y) { return fw::cp1252::SameLetter(Byte(x), Byte(y)); });
    return it == s.end() ? std::string::npos : static_cast<std::size_t>(it - s.begin());
}

}  // namespace

AnsiString UpperCase(const AnsiString& S) { return MapBytes(S, AsciiUpper); }
AnsiString LowerCase(const AnsiString& S) { return MapBytes(S, AsciiLower); }

AnsiString AnsiUpperCase(const AnsiString& S) {
    return MapBytes(S, [](char c) { return static_cast<char>(fw::cp1252::ToUpper(Byte(c))); });
}

AnsiString AnsiLowerCase(const AnsiString& S) {
    return MapBytes(S, [](char c) { return static_cast<char>(fw::cp1252::ToLower(Byte(c))); });
}

int CompareStr(const AnsiString& S1, const AnsiString& S2) { return Sign(S1.str().compare(S2.str())); }

// Upper-casing affects the order too: "a" becomes 65 and sorts before "_" (95), while CompareStr
// sees 97 and puts it after.
int CompareText(const AnsiString& S1, const AnsiString& S2) {
    return CompareStr(UpperCase(S1), UpperCase(S2));
}

bool SameText(const AnsiString& S1, const AnsiString& S2) { return CompareText(S1, S2) == 0; }

int AnsiCompareStr(const AnsiString& S1, const AnsiString& S2) { return LocaleCompare(S1, S2, true); }
int AnsiCompareText(const AnsiString& S1, const AnsiString& S2) { return LocaleCompare(S1, S2, false); }
bool AnsiSameStr(const AnsiString& S1, const AnsiString& S2) { return S1 == S2; }
bool AnsiSameText(const AnsiString& S1, const AnsiString& S2) { return AnsiCompareText(S1, S2) == 0; }

AnsiString Trim(const AnsiString& S) { return S.Trim(); }
AnsiString TrimLeft(const AnsiString& S) { return S.TrimLeft(); }
AnsiString TrimRight(const AnsiString& S) { return S.TrimRight(); }

int Pos(const AnsiString& SubStr, const AnsiString& S) { return S.Pos(SubStr); }
int AnsiPos(const AnsiString& SubStr, const AnsiString& S) { return S.Pos(SubStr); }
AnsiString StringOfChar(char Ch, int Count) { return AnsiString::StringOfChar(Ch, Count); }

AnsiString AnsiQuotedStr(const AnsiString& S, char Quote) {
    std::string out(1, Quote);
    for (char c : S.str()) {
        out += c;
        if (c == Quote) out += c;
    }
    out += Quote;
    return AnsiString(std::move(out));
}

AnsiString QuotedStr(const AnsiString& S) { return AnsiQuotedStr(S, '\''); }

AnsiString AnsiDequotedStr(const AnsiString& S, char Quote) {
    const std::string& s = S.str();
    if (s.empty() || s[0] != Quote) return S;
    std::string out;
    // With '"' as Quote, "a""b"c gives a"b: the doubled quote adds one and skips its twin, and the
    // next single quote ends the text, dropping the c.
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] != Quote) {
            out += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == Quote) {
            out += Quote;
            ++i;
        } else {
            break;
        }
    }
    return AnsiString(std::move(out));
}

AnsiString StringReplace(const AnsiString& S, const AnsiString& OldPattern,
                         const AnsiString& NewPattern, TReplaceFlags Flags) {
    const bool ReplaceAll = Flags.Contains(rfReplaceAll);
    const bool IgnoreCase = Flags.Contains(rfIgnoreCase);
    const std::string& s = S.str();
    const std::string& pattern = OldPattern.str();
    // An empty pattern would be found at the same place each time, so with rfReplaceAll the loop
    // would never end.
    if (pattern.empty()) return S;
    std::string out;
    std::size_t from = 0;
    while (from <= s.size()) {
        const std::size_t at = FindFrom(s, pattern, from, IgnoreCase);
        if (at == std::string::npos) break;
        out.append(s, from, at - from);
        out += NewPattern.str();
        // The search goes on behind the match in the source text, so inserted text is not searched
        // again: replacing every "a" in "aa" by "aa" gives four letters and stops.
        from = at + pattern.size();
        if (!ReplaceAll) break;
    }
    out.append(s, std::min(from, s.size()), std::string::npos);
    return AnsiString(std::move(out));
}
