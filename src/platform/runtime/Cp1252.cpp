/*
 * Converts text between Windows-1252 bytes and UTF-8 or UTF-16, and gives those bytes letter case
 * and collation weights. A conversion goes through single code points: bytes pass the fixed table
 * and are then encoded, while Unicode text is decoded first and then looked up backwards in the
 * same table. The case tables are worked out at compile time, the lower one from the upper one.
 * Letter tests and weights fold a byte to upper case before searching the accent list, so that
 * list needs capitals and caseless letters only. Nothing here changes after compilation, so calls
 * do not depend on each other.
 */
#include "platform/runtime/Cp1252.h"

#include <array>

namespace {

// Code points of bytes 0x80..0x9F; the rest of the bytes map to the same value.
constexpr std::array<char16_t, 32> kHighControlBlock = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// There is no four-byte form because the callers pass only code points of the table, the largest
// being 0x2122. The euro sign 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one UTF-8 sequence at text[i]; advances i. Returns U+FFFD for a bad one
// (overlong forms, surrogates and values above U+10FFFF included) and clears valid.
char32_t DecodeUtf8(std::string_view text, std::size_t& i, bool& valid) {
    // Cleared first so that each early return reports a bad sequence; only the two successful
    // returns set it.
    valid = false;
    // The caller must ensure i < text.size(). The lead byte is consumed before any check, so a
    // loop over bad text still moves forward.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
        valid = true;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length. C0 80 decodes to 0, which is below 0x80, and
    // is refused as overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; minimum = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; minimum = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; minimum = 0x10000; }
    else return 0xFFFD;
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed and starts the next one: E2 41 gives
        // U+FFFD and then 'A'.
        if (i >= text.size() || !IsContinuation(static_cast<unsigned char>(text[i]))) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    // Checked after the whole sequence is consumed, so the surrogate ED A0 80 counts as one bad
    // sequence, not three.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    valid = true;
    return cp;
}

// Upper-case partner of each byte (identity where there is none).
constexpr std::array<unsigned char, 256> MakeUpperTable() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
    // The accented block lies 32 above its capitals, 0xE0 to 0xC0. 0xF7 is the division sign and
    // must not turn into 0xD7, the multiplication sign.
    for (int c = 0xE0; c <= 0xFE; ++c)
        if (c != 0xF7) t[c] = static_cast<unsigned char>(c - 32);
    t[0x9A] = 0x8A;  // s caron
    t[0x9C] = 0x8C;  // oe
    t[0x9E] = 0x8E;  // z caron
    // The distance of 32 would give 0xDF, the sharp s, so this letter needs its own entry.
    t[0xFF] = 0x9F;  // y diaeresis
    return t;
}

constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> t{};
    const auto upper = MakeUpperTable();
    for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
    // Inverts the upper table: upper[0xE0] is 0xC0, so t[0xC0] becomes 0xE0. This relies on no two
    // lower-case bytes sharing a capital. Bytes without a partner keep the identity set above.
    for (int c = 0; c < 256; ++c)
        if (upper[c] != c) t[upper[c]] = static_cast<unsigned char>(c);
    return t;
}

constexpr auto kUpper = MakeUpperTable();
constexpr auto kLower = MakeLowerTable();

// Base letter and accent class of the accented letters (upper-case bytes; the
// lower-case forms are found through the case table).
struct Accented {
    unsigned char byte;
    char base;
    unsigned char accent;
};

// Starts at 1 because a secondary weight of 0 stands for a plain letter. The order of the names is
// the order in which accented forms of one base letter sort.
enum Accent : unsigned char {
    kGrave = 1, kAcute, kCircumflex, kTilde, kDiaeresis, kRing, kLigature, kCedilla,
    kEth, kStroke, kThorn, kSharp, kCaron, kHook, kOrdinal
};

constexpr Accented kAccented[] = {
    {0xC0, 'a', kGrave}, {0xC1, 'a', kAcute}, {0xC2, 'a', kCircumflex}, {0xC3, 'a', kTilde},
    {0xC4, 'a', kDiaeresis}, {0xC5, 'a', kRing}, {0xC6, 'a', kLigature}, {0xC7, 'c', kCedilla},
    {0xC8, 'e', kGrave}, {0xC9, 'e', kAcute}, {0xCA, 'e', kCircumflex}, {0xCB, 'e', kDiaeresis},
    {0xCC, 'i', kGrave}, {0xCD, 'i', kAcute}, {0xCE, 'i', kCircumflex}, {0xCF, 'i', kDiaeresis},
    {0xD0, 'd', kEth}, {0xD1, 'n', kTilde}, {0xD2, 'o', kGrave}, {0xD3, 'o', kAcute},
    {0xD4, 'o', kCircumflex}, {0xD5, 'o', kTilde}, {0xD6, 'o', kDiaeresis}, {0xD8, 'o', kStroke},
    {0xD9, 'u', kGrave}, {0xDA, 'u', kAcute}, {0xDB, 'u', kCircumflex}, {0xDC, 'u', kDiaeresis},
    {0xDD, 'y', kAcute}, {0xDE, 't', kThorn}, {0xDF, 's', kSharp}, {0x8A, 's', kCaron},
    {0x8C, 'o', kLigature}, {0x8E, 'z', kCaron}, {0x9F, 'y', kDiaeresis}, {0x83, 'f', kHook},
    {0xAA, 'a', kOrdinal}, {0xBA, 'o', kOrdinal},
};

// The steps of 0x100 keep the groups apart: a symbol adds its byte and reaches 0x1FF at most,
// digits end at 0x209, and letters start at 0x300.
constexpr unsigned short kSymbolWeight = 0x100;
constexpr unsigned short kDigitWeight = 0x200;
constexpr unsigned short kLetterWeight = 0x300;

}  // namespace

char32_t Cp1252ToCodePoint(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControlBlock[byte - 0x80];
    return byte;
}

char CodePointToCp1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // Code points 0x80..0x9F come here too, and only the five that stand for themselves in the
    // table are found: U+0081 gives 0x81, U+0080 gives '?'.
    for (std::size_t i = 0; i < kHighControlBlock.size(); ++i)
        if (kHighControlBlock[i] == codePoint) return static_cast<char>(0x80 + i);
    return '?';
}

std::u16string Cp1252ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out += static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
        // Only a complete pair skips a unit; after a lone high surrogate the next unit is still
        // converted by itself.
        if (highSurrogate && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;  // a pair is one code point outside the table
        out += (unit >= 0xD800 && unit <= 0xDFFF) ? '?' : CodePointToCp1252(unit);
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) AppendUtf8(out, Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    // The flag is ignored here: a bad sequence arrives as U+FFFD, which has no byte and so becomes
    // '?'.
    bool valid = false;
    while (i < text.size()) out += CodePointToCp1252(DecodeUtf8(text, i, valid));
    return out;
}

bool IsWellFormedUtf8(std::string_view text) {
    std::size_t i = 0;
    // Starts true so that empty text counts as well-formed.
    bool valid = true;
    while (i < text.size() && valid) DecodeUtf8(text, i, valid);
    return valid;
}

bool Utf8ToCp1252Exact(std::string_view text, std::string& bytes, Cp1252Miss* miss) {
    // Collected apart from the caller's string, which must stay untouched when a later character
    // fails.
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Taken before decoding moves i, so a miss reports where the character starts.
        const std::size_t at = i;
        bool valid = false;
        const char32_t cp = DecodeUtf8(text, i, valid);
        const char byte = CodePointToCp1252(cp);
        // A '?' is a miss only if the text did not itself hold a question mark.
        if (!valid || (byte == '?' && cp != U'?')) {
            if (miss != nullptr) *miss = {at, valid ? cp : char32_t{0}, !valid};
            return false;
        }
        out += byte;
    }
    bytes = std::move(out);
    return true;
}

namespace fw::cp1252 {

unsigned char ToUpper(unsigned char c) { return kUpper[c]; }
unsigned char ToLower(unsigned char c) { return kLower[c]; }

bool IsLetter(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // 0xE9 folds to 0xC9, which is listed. The multiplication and division signs and micro are not
    // listed and so are no letters.
    const unsigned char upper = kUpper[c];
    for (const Accented& a : kAccented)
        if (a.byte == upper || a.byte == c) return true;
    return false;
}

Weights CollationWeights(unsigned char c) {
    if (c >= '0' && c <= '9') return {static_cast<unsigned short>(kDigitWeight + (c - '0')), 0, 0};
    if (c == 0xB9 || c == 0xB2 || c == 0xB3) {  // superscript one, two, three
        // Two and three are 0xB2 and 0xB3, but one stands apart at 0xB9. Secondary weight 1 sorts
        // a superscript behind the plain digit of equal primary weight.
        const int digit = c == 0xB9 ? 1 : c - 0xB0;
        return {static_cast<unsigned short>(kDigitWeight + digit), 1, 0};
    }
    const unsigned char upper = kUpper[c];
    // Set only for a capital that has a lower-case partner; a caseless letter such as 0xDF gets 0.
    const unsigned char caseWeight = (upper == c && kLower[c] != c) ? 1 : 0;
    if (upper >= 'A' && upper <= 'Z')
        return {static_cast<unsigned short>(kLetterWeight + (upper - 'A')), 0, caseWeight};
    // For 0xE9 the entry of 0xC9 gives primary 0x304, the same as plain 'e', with kAcute as
    // secondary and 0 for case.
    for (const Accented& a : kAccented) {
        if (a.byte == upper)
            return {static_cast<unsigned short>(kLetterWeight + (a.base - 'a')), a.accent, caseWeight};
    }
    return {static_cast<unsigned short>(kSymbolWeight + c), 0, 0};
}

}  // namespace fw::cp1252
