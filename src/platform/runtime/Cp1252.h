#pragma once
// Windows-1252 <-> Unicode by a fixed table, for the window-system boundary.
//
// Every byte 0x00..0xFF maps to one code point and back, so text survives a round
// trip through Unicode unchanged. The five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control code points of the same value.
// A code point without a byte in the table becomes '?' (one '?' per code point; an
// invalid UTF-8 sequence or a lone UTF-16 surrogate also becomes one '?').
#include <string>
#include <string_view>

std::u16string Cp1252ToUtf16(std::string_view bytes);
std::string Utf16ToCp1252(std::u16string_view text);
std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view text);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values
// above U+10FFFF, no cut sequence).
bool IsWellFormedUtf8(std::string_view text);

// Where UTF-8 text has no Windows-1252 spelling: the byte offset of the first
// character without a byte in the table (its code point), or of the first bytes
// that are no UTF-8 at all (invalid set, code point 0).
struct Cp1252Miss {
    std::size_t offset = 0;
    char32_t codePoint = 0;
    bool invalid = false;
};
// The Windows-1252 bytes of the whole text, only when every character has one:
// false (bytes untouched, miss filled) otherwise. Nothing becomes '?'.
bool Utf8ToCp1252Exact(std::string_view text, std::string& bytes, Cp1252Miss* miss = nullptr);

// The code point of one Windows-1252 byte, and the byte of a code point ('?' when none).
char32_t Cp1252ToCodePoint(unsigned char byte);
char CodePointToCp1252(char32_t codePoint);

// Letter case and collation of Windows-1252 bytes, as the Western European locale
// sees them: accented letters have upper- and lower-case forms (e -> E, a-grave ->
// A-grave, s-caron -> S-caron, y-diaeresis -> Y-diaeresis); sharp s and micro stay.
namespace fw::cp1252 {

unsigned char ToUpper(unsigned char c);
unsigned char ToLower(unsigned char c);
// The same letter whatever its case.
inline bool SameLetter(unsigned char a, unsigned char b) { return ToUpper(a) == ToUpper(b); }
bool IsLetter(unsigned char c);

// Collation weights of one byte for a locale-aware comparison:
// primary (symbols < digits < letters, letters by base letter), secondary
// (the accent; 0 for none) and tertiary (case: 0 lower, 1 upper or caseless).
struct Weights {
    unsigned short primary;
    unsigned char secondary;
    unsigned char tertiary;
};
Weights CollationWeights(unsigned char c);

}  // namespace fw::cp1252
