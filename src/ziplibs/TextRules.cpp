/*
 * Matches entry names and converts their bytes between code page 437, Windows-1252 and UTF-8.
 * Wildcard matching, equality and folded keys share one byte-by-byte folding, so they agree on
 * separators and, unless exact case is asked for, on case. The two functions that choose among
 * names run an exact-case pass first and a caseless pass only when that found nothing. Code page
 * conversion uses two tables built together on first use and only read afterwards.
 */
#include "ziplibs/TextRules.h"

#include <array>
#include <cctype>

#include "platform/runtime/Cp1252.h"
#include "ziplibs/ZipFormat.h"

namespace ziptext {

namespace {

// The cast keeps bytes from 0x80 up out of the negative range, for which tolower is undefined.
char Fold(char c) {
    if (c == '\\') return '/';
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

char Separator(char c) { return c == '\\' ? '/' : c; }

char Compared(char c, bool exactCase) { return exactCase ? Separator(c) : Fold(c); }

// Bytes of the character at text[t]: a UTF-8 lead byte with its continuation bytes.
std::size_t CharLength(std::string_view text, std::size_t t) {
    std::size_t n = 1;
    // ASCII and stray continuation bytes count as one character. A sequence cut short ends at the
    // text's end or at the first byte that does not continue it; C3 A9 gives 2.
    if (static_cast<unsigned char>(text[t]) >= 0xC0)
        while (t + n < text.size() && (static_cast<unsigned char>(text[t + n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

bool MatchWildcard(std::string_view pattern, std::string_view text, bool exactCase) {
    // Greedy matching with one back-tracking point: linear in practice, never exponential.
    // Names are UTF-8: '?' and '*' step over whole characters.
    std::size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star first takes an empty run; starT remembers where that run ends so that it
            // can grow later.
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            t += CharLength(text, t);
        } else if (p < pattern.size() && Compared(pattern[p], exactCase) == Compared(text[t], exactCase)) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            // Let the latest star take one more character and retry what follows it. With "*.txt"
            // on "a.b.txt" the first '.' matches, 'b' fails against 't', and the star grows until
            // it covers "a.b".
            p = starP + 1;
            starT += CharLength(text, starT);
            t = starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool SameEntryName(std::string_view a, std::string_view b, bool exactCase) {
    // Folding maps one byte to one byte, so names of different length can never be equal.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Compared(a[i], exactCase) != Compared(b[i], exactCase)) return false;
    return true;
}

std::size_t FindEntryName(const std::vector<std::string>& names, std::string_view wanted) {
    for (const bool exactCase : {true, false})
        for (std::size_t i = 0; i < names.size(); ++i)
            if (SameEntryName(names[i], wanted, exactCase)) return i;
    return names.size();
}

void ChooseByPattern(std::string_view pattern, const std::vector<std::string>& names, std::vector<bool>& chosen) {
    for (const bool exactCase : {true, false}) {
        // Tracked per pass and per pattern: flags set by earlier calls stay set, so several
        // patterns add up.
        bool any = false;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (MatchWildcard(pattern, names[i], exactCase)) chosen[i] = any = true;
        // For names "A.txt" and "a.txt", the pattern "a.txt" marks the second alone, while "A.TXT"
        // matches neither exactly and marks both in the caseless pass.
        if (any) return;
    }
}

std::string FoldedEntryName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = Fold(c);
    return folded;
}

bool NamesAreOem(int codePage, std::uint8_t hostSystem, std::uint8_t specVersion) {
    if (codePage == kCodePageOem) return true;
    if (codePage != kCodePageAuto) return false;
    return hostSystem == 0 || hostSystem == 6 || (hostSystem == 11 && specVersion == 50);
}

namespace {

// Unicode code points of the upper halves of code pages 437 and 1252 (0 = unassigned).
constexpr std::array<std::uint16_t, 128> kOem437 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
    0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

struct Tables {
    std::array<char, 256> oemToAnsi{};
    std::array<char, 256> ansiToOem{};
    Tables() {
        // Bytes without a counterpart in the other code page keep this '_', so a conversion can
        // lose characters.
        for (int i = 0; i < 256; ++i) oemToAnsi[i] = ansiToOem[i] = i < 0x80 ? char(i) : '_';
        // Pairs bytes that share a code point: 0x82 in 437 and 0xE9 in 1252 are both U+00E9, so
        // each maps to the other. The line-drawing byte 0xC4 (U+2500) finds no partner.
        for (int o = 0x80; o < 0x100; ++o)
            for (int a = 0x80; a < 0x100; ++a)
                if (Cp1252ToCodePoint(static_cast<unsigned char>(a)) == kOem437[o - 0x80]) {
                    oemToAnsi[o] = static_cast<char>(a);
                    ansiToOem[a] = static_cast<char>(o);
                }
    }
};

const Tables& CodeTables() {
    static const Tables tables;
    return tables;
}

}  // namespace

void OemToAnsi(std::string& text) {
    for (char& c : text) c = CodeTables().oemToAnsi[static_cast<unsigned char>(c)];
}

void AnsiToOem(std::string& text) {
    for (char& c : text) c = CodeTables().ansiToOem[static_cast<unsigned char>(c)];
}

bool NeedsUtf8Flag(std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

std::string StoredNameToUtf8(std::string_view stored, std::uint16_t flags, int codePage,
                             std::uint8_t hostSystem, std::uint8_t specVersion) {
    // The flag decides before the code-page option is looked at.
    if (flags & zipfmt::kFlagUtf8) return std::string(stored);
    if (NamesAreOem(codePage, hostSystem, specVersion)) {
        std::string text(stored);
        // The text passes through 1252 on its way to UTF-8, so 437 characters that 1252 lacks
        // arrive as '_'.
        OemToAnsi(text);
        return Cp1252ToUtf8(text);
    }
    // The bytes C3 A9 are kept as UTF-8, while a lone E9 is not well-formed and is read as 1252
    // below; both give the same letter.
    if (codePage == kCodePageAuto && NeedsUtf8Flag(stored) && IsWellFormedUtf8(stored)) return std::string(stored);
    return Cp1252ToUtf8(stored);
}

}  // namespace ziptext
