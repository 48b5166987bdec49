/*
 * Cuts texts into words, delimited fields, lines and hexadecimal numbers. Word extraction relies
 * on the changeable WordSeps set, while ExtractSubString and Tokenize use the delimiter they are
 * given. ReadLnString and ScanHexNumber move the caller's Pos forward, so repeated calls with the
 * same variable walk through a text.
 */
#include <string>

#include "platform/runtime/StringUtils.h"
#include "numerics/StringFunctions.h"

namespace {

std::bitset<256> InitialWordSeps() {
    std::bitset<256> s;
    for (unsigned char c : std::string("\"#%'()*+,-./:;<=>[\\]{}")) s.set(c);
    // Zero needs its own call, since a string built from a literal stops at the first zero
    // character.
    s.set(0);
    s.set(10);
    s.set(13);
    s.set(' ');
    return s;
}

// The cast keeps bytes from 128 up from becoming negative, and so out-of-range, indexes where char
// is signed.
bool IsSep(char c) { return WordSeps.test(static_cast<unsigned char>(c)); }

}  // namespace

// Filled during dynamic initialization, so static initializers in other source files must not
// count on its contents.
std::bitset<256> WordSeps = InitialWordSeps();

AnsiString ExtractWordFromString(const AnsiString& S, int Pos, int& StartPos, int& EndPos) {
    StartPos = EndPos = 0;
    if (Pos < 1 || Pos > S.Length()) return "";
    // A separator counts as a word of its own; from any other character the word grows both ways,
    // so position 6 of "one two" gives "two" with bounds 5 and 7.
    if (IsSep(S[Pos])) {
        StartPos = EndPos = Pos;
        return AnsiString(S[Pos]);
    }
    int b = Pos, e = Pos;
    while (b > 1 && !IsSep(S[b - 1])) --b;
    while (e < S.Length() && !IsSep(S[e + 1])) ++e;
    StartPos = b;
    EndPos = e;
    return S.SubString(b, e - b + 1);
}

AnsiString ExtractWordFromString(const AnsiString& S, int Pos) {
    int b, e;
    return ExtractWordFromString(S, Pos, b, e);
}

AnsiString ExtractSubString(const AnsiString& S, int Index, const AnsiString& Delim) {
    if (Index < 0 || S.IsEmpty()) return "";
    if (Index == 0 && AnsiString(S[1]) == Delim) return "";
    const std::string& s = S.str();
    const std::string& d = Delim.str();
    if (d.empty()) return Index == 0 ? S : AnsiString();
    std::size_t start = 0;
    // Index counts from 0: each round skips one delimiter, and running out of text on the way
    // gives the empty text.
    for (int i = 0; i < Index; ++i) {
        const auto at = s.find(d, start);
        if (at == std::string::npos) return "";
        start = at + d.size();
        if (start >= s.size()) return "";
    }
    // Starting one character late misses a delimiter right at start, which the next test catches:
    // field 1 of "a,,b" is first cut as ",b" and then returned as empty.
    const auto end = s.find(d, start + 1);
    const std::string field = s.substr(start, (end == std::string::npos ? s.size() : end) - start);
    if (AnsiSameText(AnsiString(field.substr(0, d.size())), Delim)) return "";
    return AnsiString(field);
}

int Tokenize(const AnsiString& S, const AnsiString& Delim, std::vector<AnsiString>& Tokens) {
    // Tokens is emptied before S and Delim are read, so neither may be an element of it.
    Tokens.clear();
    std::string rest = S.str();
    const std::string& d = Delim.str();
    const auto cut = [](std::string t) {
        if (t.size() > 255) t.resize(255);
        return AnsiString(std::move(t));
    };
    // Stops at 99 because the rest is added after the loop. That last step also makes "a," give
    // two tokens, and an empty S or Delim give one.
    while (!d.empty() && Tokens.size() < 99) {
        const auto at = rest.find(d);
        if (at == std::string::npos) break;
        Tokens.push_back(cut(rest.substr(0, at)));
        rest.erase(0, at + d.size());
    }
    Tokens.push_back(cut(rest));
    return static_cast<int>(Tokens.size());
}

AnsiString ReadLnString(const AnsiString& S, int& Pos, bool& AtEnd, int Mode) {
    AtEnd = false;
    std::string line;
    char previous = 0;
    if (Pos < 1) Pos = 1;
    while (Pos <= S.Length()) {
        const char c = S[Pos++];
        // Bytes below 32, tabs included, never enter the line; the unsigned comparison keeps those
        // from 128 up.
        if (static_cast<unsigned char>(c) >= 32) {
            line += c;
            previous = c;
            continue;
        }
        // In mode 4 "ab\r\ncd" gives "ab" and leaves Pos at 5. In mode 2 the same pair ends two
        // lines, the second one empty.
        const bool ends = (Mode == 0 && c == '\n') || (Mode == 1 && c == '\r') ||
                          (Mode == 2 && (c == '\r' || c == '\n')) || (Mode == 3 && c == '\r' && previous == '\n') ||
                          (Mode == 4 && c == '\n' && previous == '\r');
        previous = c;
        if (ends) return AnsiString(std::move(line));
    }
    // Set only when the text runs out before a line end, so a text closing with a line end needs
    // one more call, which returns an empty line.
    AtEnd = true;
    return AnsiString(std::move(line));
}

int ScanHexNumber(const AnsiString& S, int& Pos) {
    if (Pos < 1) Pos = 1;
    while (Pos <= S.Length() && S[Pos] == ' ') ++Pos;
    if (Pos == 1 && Pos <= S.Length() && S[Pos] == '$') ++Pos;
    unsigned value = 0;
    for (; Pos <= S.Length() && IsHexChar(S[Pos]); ++Pos) {
        const char c = S[Pos];
        // Setting bit 0x20 folds capitals to small letters, so "1B" gives 1 * 16 + 11 = 27.
        const unsigned d = IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * 16 + d;  // wraps as 32 bits
    }
    // Eight digits can reach the sign bit: "FFFFFFFF" returns -1. Without a digit the result is 0
    // and Pos stays at the character that stopped the scan.
    return static_cast<int>(value);
}
