// Keyed XOR scrambling of texts kept in settings files: XorEncode writes each
// scrambled byte as two lower-case hexadecimal digits, XorDecode reads them back.
#include <string>

#include "platform/runtime/Conversions.h"
#include "utilities/StrUtils.h"

namespace {

// The byte of the text at 0-based i scrambled with the key (unchanged for no key).
char Scrambled(char c, const std::string& key, std::size_t i) {
    return key.empty() ? c : static_cast<char>(c ^ key[i % key.size()]);
}

}  // namespace

AnsiString XorString(const AnsiString& Key, const AnsiString& Src) {
    std::string out = Src.str();
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = Scrambled(out[i], Key.str(), i);
    return AnsiString(std::move(out));
}

AnsiString XorEncode(const AnsiString& Key, const AnsiString& Source) {
    static const char kHex[] = "0123456789abcdef";
    const std::string& s = Source.str();
    std::string out;
    out.reserve(s.size() * 2);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto byte = static_cast<unsigned char>(Scrambled(s[i], Key.str(), i));
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return AnsiString(std::move(out));
}

AnsiString XorDecode(const AnsiString& Key, const AnsiString& Source) {
    const std::string& s = Source.str();
    std::string out;
    for (std::size_t k = 0; k < s.size() / 2; ++k) {
        const int byte = StrToIntDef("$" + AnsiString(s.substr(2 * k, 2)), ' ');
        out += Scrambled(static_cast<char>(byte), Key.str(), k);
    }
    return AnsiString(std::move(out));
}
