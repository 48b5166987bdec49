/*
 * Returns changed copies of texts and leaves the argument as it is. Most functions work byte by
 * byte on one character at a time; ProcessHexChars looks ahead for escape sequences, and
 * CapitalizeString remembers whether a word has begun. The character tests at the end compare
 * plain ASCII ranges and do not depend on a locale, and the functions above them build on these
 * tests.
 */
#include <algorithm>
#include <string>

#include "platform/runtime/StringUtils.h"
#include "numerics/StringFunctions.h"

AnsiString ReplaceCharInString(const AnsiString& S, char Old, char New) {
    std::string s = S.str();
    std::replace(s.begin(), s.end(), Old, New);
    return AnsiString(std::move(s));
}

AnsiString RemoveCharInString(const AnsiString& S, char Ch) {
    std::string s = S.str();
    s.erase(std::remove(s.begin(), s.end(), Ch), s.end());
    return AnsiString(std::move(s));
}

AnsiString RemoveControlChars(const AnsiString& S) {
    std::string s = S.str();
    // Without the cast, bytes from 128 on would be negative where char is signed and would be
    // removed as well.
    s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }), s.end());
    return AnsiString(std::move(s));
}

AnsiString ReverseString(const AnsiString& S) { return AnsiString(std::string(S.str().rbegin(), S.str().rend())); }

AnsiString EnsureTrailingChar(char Ch, const AnsiString& S) {
    // An empty text stays empty, so EnsureTrailingBkSlash does not turn a missing path into a lone
    // backslash.
    if (S.IsEmpty() || S[S.Length()] == Ch) return S;
    return S + Ch;
}

AnsiString EnsureTrailingBkSlash(const AnsiString& S) { return EnsureTrailingChar('\\', S); }

AnsiString ProcessHexChars(const AnsiString& S) {
    AnsiString s = S;
    // The length is read anew in each round because the text shrinks, and stopping before the last
    // character keeps s[i + 1] valid.
    for (int i = 1; i < s.Length(); ++i) {
        if (s[i] != '\\') continue;
        // Both digits must be there: \#41 has 4 characters and becomes the one with code 65, while
        // \#4 at the end stays as it is. The loop then steps past the inserted character, so a
        // backslash made this way starts no new sequence.
        if (s[i + 1] == '#' && i + 3 <= s.Length()) {
            AnsiString digits = s.SubString(i + 2, 2);
            int pos = 1;
            const int code = ScanHexNumber(digits, pos);
            s.Delete(i, 4);
            s.Insert(AnsiString(static_cast<char>(code & 0xFF)), i);
        } else if (s[i + 1] == '\\') {
            s.Delete(i, 1);  // the kept backslash starts no sequence
        }
    }
    return s;
}

AnsiString ExpandDiphthongs(const AnsiString& S) {
    std::string out;
    const std::string& s = S.str();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Decides how a capital is expanded: 220 followed by "ber" gives "Ueber", but before a
        // capital or at the end it gives "UE".
        const bool lowerNext = i + 1 < s.size() && s[i + 1] >= 'a' && s[i + 1] <= 'z';
        switch (c) {
        case 228: out += "ae"; break;
        case 246: out += "oe"; break;
        case 252: out += "ue"; break;
        case 223: out += "ss"; break;
        case 181: out += "u"; break;
        case 196: out += lowerNext ? "Ae" : "AE"; break;
        case 214: out += lowerNext ? "Oe" : "OE"; break;
        case 220: out += lowerNext ? "Ue" : "UE"; break;
        default: out += s[i]; break;
        }
    }
    return AnsiString(std::move(out));
}

AnsiString ChangeCase(const AnsiString& S) {
    std::string out;
    for (char c : S.str()) {
        const AnsiString one(c);
        const AnsiString upper = AnsiUpperCase(one);
        // A character that AnsiUpperCase leaves alone is either a capital already or has no case,
        // so lowering it is right for both.
        out += (upper == one ? AnsiLowerCase(one) : upper).str();
    }
    return AnsiString(std::move(out));
}

AnsiString CapitalizeString(const AnsiString& S) {
    std::string s = S.str();
    bool wordStart = true;
    for (char& c : s) {
        const auto u = static_cast<unsigned char>(c);
        // A digit counts as the start of a word, so the letter after it stays small: "3rd street"
        // becomes "3rd Street".
        if (IsDigit(c)) {
            wordStart = false;
        } else if (IsLetter(c) || u >= 128) {
            // Bytes from 128 on are not changed themselves, but they begin a word and keep the
            // next letter small.
            if (wordStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return AnsiString(std::move(s));
}

AnsiString ReduceStringToAZ09(const AnsiString& S) {
    std::string s = S.str();
    for (char& c : s)
        if (!IsDigitLetter(c)) c = '_';
    return AnsiString(std::move(s));
}

// Replaces characters one for one, so "a b.txt" becomes "a_b.txt". The lengths of name and
// extension are not checked.
AnsiString ReduceStringToFN83CompliantChars(const AnsiString& S) {
    static const std::string kAllowed = "!#$%&'()-.@^_`{}~";
    std::string s = S.str();
    for (char& c : s)
        if (!IsDigitLetter(c) && kAllowed.find(c) == std::string::npos) c = '_';
    return AnsiString(std::move(s));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigitLetter(char c) { return IsDigit(c) || IsLetter(c); }
bool IsHexChar(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
