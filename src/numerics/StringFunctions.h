#pragma once
// The suite's free functions on 8-bit texts (positions from 1; only the space is a
// blank; case is ASCII-only unless marked "locale"): alignment and trimming,
// searching, editing, character classes, words and tokens, code pages and a byte
// scrambler. The number and time texts are in StringFormatting.h. No function
// changes its input; out-of-range positions and counts give the empty text, 0 or the
// input unchanged.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/AnsiString.h"

// --- Alignment and shortening (widths 0..255).
AnsiString CenterString(const AnsiString& S, int Width);
AnsiString LeftString(const AnsiString& S, int Width);
AnsiString RightString(const AnsiString& S, int Width);
AnsiString MultiChar(char Ch, int Count);  // Count held to 1..255
AnsiString AbbrevString(const AnsiString& S, int MaxLen);

// --- Trimming.
AnsiString StripLTBlanks(const AnsiString& S);
AnsiString StripLeadingBlanks(const AnsiString& S);   // keeps the last character
AnsiString StripTrailingBlanks(const AnsiString& S);  // keeps the first character
AnsiString StripLeadingChars(char Ch, const AnsiString& S);
AnsiString StripTrailingChars(char Ch, const AnsiString& S);  // keeps the first character
int FindFirstNonBlank(const AnsiString& S);

// --- Searching and testing.
int NumberedPos(const AnsiString& SubStr, const AnsiString& S, int StartAt, int Num, bool IgnoreCase);
int PosLast(const AnsiString& SubStr, const AnsiString& S);
int StringIx(const AnsiString& S, const AnsiString* Strings, int High);
int CountCharInString(char Ch, const AnsiString& S, bool CaseSensitive);
// Words of two or more characters followed by a separator of WordSeps.
int CountWords(const AnsiString& S);
bool TestAllChar(const AnsiString& S, char Ch);
bool EqualAnsiStrings(const AnsiString& A, const AnsiString& B);  // locale, ignoring case
bool IsAbbreviation(const AnsiString& S);

// --- Editing.
AnsiString ReplaceCharInString(const AnsiString& S, char Old, char New);
AnsiString ReplaceStringInString(const AnsiString& S, const AnsiString& Old, const AnsiString& New, bool IgnoreCase);
AnsiString RemoveCharInString(const AnsiString& S, char Ch);
AnsiString RemoveControlChars(const AnsiString& S);
AnsiString ReverseString(const AnsiString& S);
AnsiString EnsureTrailingBkSlash(const AnsiString& S);
AnsiString EnsureTrailingChar(char Ch, const AnsiString& S);
// "\#hh" becomes the character of code hh, "\\" one backslash.
AnsiString ProcessHexChars(const AnsiString& S);
AnsiString ExpandDiphthongs(const AnsiString& S);
AnsiString ChangeCase(const AnsiString& S);  // locale
AnsiString CapitalizeString(const AnsiString& S);
AnsiString ReduceStringToAZ09(const AnsiString& S);
AnsiString ReduceStringToFN83CompliantChars(const AnsiString& S);

// --- Character classes (ASCII).
bool IsDigit(char c);
bool IsLetter(char c);
bool IsDigitLetter(char c);
bool IsHexChar(char c);

// --- Words and tokens.
using TCharArr256 = char[256];
// Separators of words for CountWords and ExtractWordFromString; callers may change it.
extern std::bitset<256> WordSeps;
AnsiString ExtractWordFromString(const AnsiString& S, int Pos);
AnsiString ExtractWordFromString(const AnsiString& S, int Pos, int& StartPos, int& EndPos);
AnsiString ExtractSubString(const AnsiString& S, int Index, const AnsiString& Delim);
// Splits S at Delim into at most 100 tokens of at most 255 characters (the 100th keeps
// the rest); the count is returned.
int Tokenize(const AnsiString& S, const AnsiString& Delim, std::vector<AnsiString>& Tokens);
AnsiString ReadLnString(const AnsiString& S, int& Pos, bool& AtEnd, int Mode);
// Hexadecimal number at Pos (after blanks; "$" only at position 1); Pos ends behind it.
int ScanHexNumber(const AnsiString& S, int& Pos);

// --- Code pages (OEM = code page 850); texts are not cut.
AnsiString WinAnsiString(const AnsiString& S);
AnsiString OEMString(const AnsiString& S);

// --- Scrambling: a permutation of the byte values 1..255 (0 stays 0) chosen by a
// seed of the suite's own generator, and its inverse.
void InitScramble(int Seed);
AnsiString Scramble(const AnsiString& S);
AnsiString DeScramble(const AnsiString& S);

// The suite's ASCII-only case folding of a character and of a byte text: A..Z become
// a..z, every other byte stays as it is.
namespace zel {
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline std::string LowerAscii(std::string s) {
    for (char& c : s) c = LowerAscii(c);
    return s;
}
}  // namespace zel
