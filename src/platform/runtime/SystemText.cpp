/*
 * Converts text between the program's Windows-1252 and the system's UTF-8. The readers build on
 * FromSystemText: ProgramTextOrEmpty turns its failure into an empty text, ProgramText into an
 * ESystemText whose message UnusableNameText composes.
 */
#include "platform/runtime/SystemText.h"

#include <cstdio>

#include "platform/runtime/Cp1252.h"

namespace fw {

std::string ToSystemText(const AnsiString& text) { return Cp1252ToUtf8(text.str()); }

bool FromSystemText(std::string_view system, AnsiString& text) {
    std::string bytes;
    // Converts into a local first, so a failure leaves text untouched.
    if (!Utf8ToCp1252Exact(system, bytes)) return false;
    text = AnsiString(std::move(bytes));
    return true;
}

AnsiString ProgramTextOrEmpty(std::string_view system) {
    AnsiString text;
    FromSystemText(system, text);
    return text;
}

AnsiString ProgramText(std::string_view system, const AnsiString& what) {
    AnsiString text;
    if (!FromSystemText(system, text)) throw ESystemText(UnusableNameText(what, system));
    return text;
}

AnsiString UnusableNameText(const AnsiString& what, std::string_view system) {
    const AnsiString refused = what + " \"" + AnsiString(Utf8ToCp1252(system)) + "\" cannot be used";
    Cp1252Miss miss;
    std::string ignored;
    // Runs the exact conversion again only to learn from miss why it fails; the converted bytes
    // are ignored.
    if (Utf8ToCp1252Exact(system, ignored, &miss)) return refused;
    if (miss.invalid) return refused + ": it holds bytes that are no UTF-8 text";
    char code[16];
    // Pads to at least four hex digits; even eight would fit the buffer.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(miss.codePoint));
    return refused + ": it holds the character " + code +
           ", which the program's text (Windows-1252) cannot hold";
}

}  // namespace fw
