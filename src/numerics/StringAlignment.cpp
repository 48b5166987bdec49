/*
 * Pads, cuts and strips short texts. The three alignment functions hold the width to 0..255, cut a
 * text that is too long to its first characters and otherwise fill up with blanks. The strip
 * functions differ in what they leave of a text made up of the stripped character alone: some
 * return an empty text, others keep one character.
 */
#include <algorithm>
#include <string>

#include "numerics/StringFunctions.h"

namespace {

int Held(int width) { return std::clamp(width, 0, 255); }
std::string Blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

}  // namespace

AnsiString CenterString(const AnsiString& S, int Width) {
    Width = Held(Width);
    if (S.Length() >= Width) return S.SubString(1, Width);
    // An odd blank goes to the right: "abc" in width 6 gets 1 blank before it and 2 after.
    const int left = (Width - S.Length()) / 2;
    return AnsiString(Blanks(left)) + S + AnsiString(Blanks(Width - S.Length() - left));
}

AnsiString LeftString(const AnsiString& S, int Width) {
    Width = Held(Width);
    if (S.Length() >= Width) return S.SubString(1, Width);
    return S + AnsiString(Blanks(Width - S.Length()));
}

AnsiString RightString(const AnsiString& S, int Width) {
    Width = Held(Width);
    if (S.Length() >= Width) return S.SubString(1, Width);
    return AnsiString(Blanks(Width - S.Length())) + S;
}

// A Count of 0 or less still gives one character.
AnsiString MultiChar(char Ch, int Count) { return AnsiString(std::string(std::clamp(Count, 1, 255), Ch)); }

// The two dots count towards MaxLen: "abcdefg" with 5 becomes "abc..".
AnsiString AbbrevString(const AnsiString& S, int MaxLen) {
    if (S.Length() <= MaxLen) return S;
    return S.SubString(1, std::max(MaxLen - 2, 0)) + "..";
}

AnsiString StripLTBlanks(const AnsiString& S) {
    const std::string& s = S.str();
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    return AnsiString(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// The last character is kept whatever it is, so a text of three blanks becomes one blank, where
// StripLTBlanks gives "".
AnsiString StripLeadingBlanks(const AnsiString& S) {
    const std::string& s = S.str();
    std::size_t b = 0;
    while (b + 1 < s.size() && s[b] == ' ') ++b;
    return AnsiString(s.substr(b));
}

AnsiString StripTrailingBlanks(const AnsiString& S) {
    std::string s = S.str();
    while (s.size() > 1 && s.back() == ' ') s.pop_back();
    return AnsiString(std::move(s));
}

AnsiString StripLeadingChars(char Ch, const AnsiString& S) {
    const std::string& s = S.str();
    const auto b = s.find_first_not_of(Ch);
    return b == std::string::npos ? AnsiString() : AnsiString(s.substr(b));
}

AnsiString StripTrailingChars(char Ch, const AnsiString& S) {
    std::string s = S.str();
    while (s.size() > 1 && s.back() == Ch) s.pop_back();
    return AnsiString(std::move(s));
}

// The position is 1-based, which leaves 0 free to mean that there is none.
int FindFirstNonBlank(const AnsiString& S) {
    const auto b = S.str().find_first_not_of(' ');
    return b == std::string::npos ? 0 : static_cast<int>(b) + 1;
}
