/*
 * Converts text between Windows code page 1252 and code page 850, one byte for one byte, so the
 * length stays the same. Each direction has a 256-entry table, built on its first use by going
 * through Unicode code points, and Translate applies it. Characters that the target page lacks
 * fall back to a similar plain one from NearestPlain, so a round trip may not restore the original
 * text.
 */
#include <array>
#include <string>

#include "platform/runtime/OemCodePage.h"

#include "platform/runtime/Cp1252.h"

namespace {

// Code points of the bytes 0x80..0xFF of code page 850.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// The nearest plain character for a code point that the other side lacks.
char NearestPlain(char32_t cp) {
    // Serves both directions: most cases are characters of 1252 that 850 lacks, while 0x2017 and
    // 0x0131 come from 850. The result is a single byte, so an ellipsis shrinks to one dot.
    switch (cp) {
        case 0x201A: return ',';
        case 0x201E: case 0x201C: case 0x201D: return '"';
        case 0x2018: case 0x2019: return '\'';
        case 0x2017: return '_';
        case 0x2026: return '.';
        case 0x2020: case 0x2021: return '+';
        case 0x02C6: return '^';
        case 0x2030: return '%';
        case 0x0160: return 'S';
        case 0x0161: return 's';
        case 0x2039: return '<';
        case 0x203A: return '>';
        case 0x0152: return 'O';
        case 0x0153: return 'o';
        case 0x017D: return 'Z';
        case 0x017E: return 'z';
        case 0x0178: return 'Y';
        case 0x0131: return 'i';
        case 0x2013: case 0x2014: return '-';
        case 0x02DC: return '~';
        case 0x2122: return 'T';
        case 0x20AC: return 'E';
        case 0x2022: return '*';
        default: break;
    }
    if (cp >= 0x2500 && cp <= 0x257F) {  // box drawing: lines and crossings
        // Single and double straight lines keep their direction; corners, tees and crossings all
        // become '+'.
        if (cp == 0x2502 || cp == 0x2551) return '|';
        if (cp == 0x2500 || cp == 0x2550) return '-';
        return '+';
    }
    if (cp >= 0x2580 && cp <= 0x25A0) return '#';  // blocks and shades
    return '?';
}

std::array<char, 256> BuildAnsiToOem() {
    std::array<char, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        // The lower half is ASCII in both pages and maps to itself.
        if (b < 0x80) {
            table[b] = static_cast<char>(b);
            continue;
        }
        const char32_t cp = Cp1252ToCodePoint(static_cast<unsigned char>(b));
        // The fallback is set first and replaced if the search finds an exact match. Byte 0xE9 is
        // code point 0x00E9, found at k = 2, so it becomes 0x82; the euro sign is not in the table
        // and stays 'E'.
        char oem = NearestPlain(cp);
        for (unsigned k = 0; k < 128; ++k)
            if (kCp850[k] == cp) oem = static_cast<char>(0x80 + k);
        table[b] = oem;
    }
    return table;
}

std::array<char, 256> BuildOemToAnsi() {
    std::array<char, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        if (b < 0x80) {
            table[b] = static_cast<char>(b);
            continue;
        }
        const char32_t cp = kCp850[b - 0x80];
        const char ansi = CodePointToCp1252(cp);
        // A '?' is taken as "no equivalent". It cannot be a real question mark, because that byte
        // lies below 0x80 and was handled above. Byte 0xB3, a vertical line at 0x2502, becomes '|'
        // when it gets here as '?'.
        table[b] = (ansi == '?') ? NearestPlain(cp) : ansi;
    }
    return table;
}

AnsiString Translate(const AnsiString& text, const std::array<char, 256>& table) {
    std::string out = text.str();
    // The cast matters where char is signed: a byte from 0x80 up would otherwise be a negative
    // index.
    for (char& c : out) c = table[static_cast<unsigned char>(c)];
    return AnsiString(std::move(out));
}

}  // namespace

AnsiString AnsiToOemText(const AnsiString& AnsiStr) {
    // A function-local static is built once, on the first call, and the language makes that
    // initialisation thread-safe; later calls just read the table.
    static const std::array<char, 256> table = BuildAnsiToOem();
    return Translate(AnsiStr, table);
}

AnsiString OemToAnsiText(const AnsiString& OemStr) {
    // A separate table, because the one above cannot simply be inverted: several ANSI bytes can
    // share one OEM byte, as both curly double quotes become '"'.
    static const std::array<char, 256> table = BuildOemToAnsi();
    return Translate(OemStr, table);
}
