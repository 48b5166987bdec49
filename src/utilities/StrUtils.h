#pragma once
// String routines of the component library on 8-bit texts (Windows-1252, positions
// from 1): code-page conversion, blanks and widths, searching, words and fields,
// number bases and Roman numerals, wildcard matching, the keyed XOR scrambling of
// stored texts, and command-line switches. All are pure except GetCmdLineArg, which
// reads the program's parameters.
#include <cstdint>
#include <vector>

#include "platform/runtime/AnsiString.h"
#include "utilities/CharSet.h"

// --- Code page (OEM = the DOS Western European code page 850) and emptiness.
// Characters without a counterpart become the nearest plain character, else '?'.
AnsiString StrToOem(const AnsiString& AnsiStr);
AnsiString OemToAnsiStr(const AnsiString& OemStr);
// True when every character of S is one of EmptyChars (and for an empty S).
bool IsEmptyStr(const AnsiString& S, const TCharSet& EmptyChars);

// --- Blanks and widths (only the space counts as a blank).
AnsiString DelChars(const AnsiString& S, char Chr);
AnsiString DelSpace(const AnsiString& S);
AnsiString DelBSpace(const AnsiString& S);  // leading spaces removed
AnsiString DelESpace(const AnsiString& S);  // trailing spaces removed
AnsiString DelRSpace(const AnsiString& S);  // both
AnsiString DelSpace1(const AnsiString& S);  // every run of spaces becomes one space
// Every tab becomes exactly Numb spaces (no tab stops).
AnsiString Tab2Space(const AnsiString& S, int Numb);
// N copies of C; empty when N < 1.
AnsiString MakeStr(char C, int N);
AnsiString MS(char C, int N);
// S filled with C on the left (AddChar) or right (AddCharR) up to length N; never cut.
AnsiString AddChar(char C, const AnsiString& S, int N);
AnsiString AddCharR(char C, const AnsiString& S, int N);
// Filled with spaces to N on the right (LeftStr) or left (RightStr); never cut.
AnsiString LeftStr(const AnsiString& S, int N);
AnsiString RightStr(const AnsiString& S, int N);
// S centred in Len characters: Len div 2 - Length(S) div 2 spaces, S, spaces up to Len.
AnsiString CenterStr(const AnsiString& S, int Len);

// --- Comparing and searching.
// Locale order (symbols sort as characters): -1, 0 or 1; CompText ignores case.
int CompStr(const AnsiString& S1, const AnsiString& S2);
int CompText(const AnsiString& S1, const AnsiString& S2);
// Every occurrence of Srch replaced, left to right, replaced text not rescanned; an
// empty Srch leaves S as it is.
AnsiString ReplaceStr(const AnsiString& S, const AnsiString& Srch, const AnsiString& Replace);
// Position of the N-th (overlapping) occurrence of C in S; 0 when there are fewer.
int NPos(const AnsiString& C, const AnsiString& S, int N);
// The text before the first Symb (all of S when there is none).
AnsiString Copy2Symb(const AnsiString& S, char Symb);
// As Copy2Symb; S keeps the rest from Symb on, without leading spaces (so a space
// delimiter disappears and any other stays in front).
AnsiString Copy2SymbDel(AnsiString& S, char Symb);
AnsiString Copy2Space(const AnsiString& S);
AnsiString Copy2SpaceDel(AnsiString& S);
// Quote + S with every Quote doubled + Quote, and back (S unchanged when it does not
// start with Quote).
AnsiString QuotedString(const AnsiString& S, char Quote);
AnsiString ExtractQuotedString(const AnsiString& S, char Quote);

// --- Words (maximal runs of characters outside WordDelims) and fields.
int WordCount(const AnsiString& S, const TCharSet& WordDelims);
// Position of the first character of word N (from 1); 0 when there is none.
int WordPosition(int N, const AnsiString& S, const TCharSet& WordDelims);
AnsiString ExtractWord(int N, const AnsiString& S, const TCharSet& WordDelims);
// Word N and its position in Pos (0 when there is none).
AnsiString ExtractWordPos(int N, const AnsiString& S, const TCharSet& WordDelims, int& Pos);
// Field N, where every single delimiter separates two fields (empty fields count).
AnsiString ExtractDelimited(int N, const AnsiString& S, const TCharSet& Delims);
// The text from Pos up to the next delimiter (or the end); Pos moves past that one
// delimiter.
AnsiString ExtractSubstr(const AnsiString& S, int& Pos, const TCharSet& Delims);
// Some word equals W exactly (case-sensitive).
bool IsWordPresent(const AnsiString& W, const AnsiString& S, const TCharSet& WordDelims);
// S in lower case with the first character of every word in upper case.
AnsiString AnsiProperCase(const AnsiString& S, const TCharSet& WordDelims);

// --- Numbers.
// A digit string with "," every three digits from the right (no sign or decimals).
AnsiString Numb2USA(const AnsiString& S);
// IntToHex(N, A), upper case.
AnsiString Dec2Hex(std::int32_t N, int A);
AnsiString D2H(std::int32_t N, int A);
// S read as hexadecimal ("$" added unless S has one); 0 when it is no number.
std::int32_t Hex2Dec(const AnsiString& S);
std::int32_t H2D(const AnsiString& S);
// N as an unsigned 32-bit number in base B (2..36; digits 0-9 then A-Z), filled with
// "0" on the left to A characters. EConvertError for another base.
AnsiString Dec2Numb(std::int32_t N, int A, int B);
// S (upper-cased) read in base B from its last character: a character above '@'
// counts as its code - 55, any other as its code - 48; no validation, 32-bit
// arithmetic that wraps around.
std::int32_t Numb2Dec(const AnsiString& S, int B);
// Digits (at most 32) binary digits of Value, most significant first, with a space
// before every digit whose remaining count is a multiple of Spaces (Spaces < 1: none).
AnsiString IntToBin(std::int32_t Value, int Digits, int Spaces);
// Roman numeral; empty for values below 1.
AnsiString IntToRoman(std::int32_t Value);
// Roman numeral (either case, optional leading "-") to a number; 0 when any
// character is no Roman digit. A smaller digit before a larger one subtracts.
std::int32_t RomanToInt(const AnsiString& S);

// --- Wildcards.
// Position of HelpWilds in InputStr, where "?" matches any one character; 0 when none.
int FindPart(const AnsiString& HelpWilds, const AnsiString& InputStr);
// InputStr matches Wilds, where "*" matches any run (also empty) and "?" any one
// character; an empty input or pattern matches only its equal.
bool IsWild(const AnsiString& InputStr, const AnsiString& Wilds, bool IgnoreCase);

// --- Keyed XOR scrambling (the key is always the caller's).
// Character i of Src XOR character ((i - 1) mod Length(Key)) + 1 of Key; Src itself
// for an empty key. Works on texts of any length.
AnsiString XorString(const AnsiString& Key, const AnsiString& Src);
// The scrambled bytes as two lower-case hexadecimal digits each.
AnsiString XorEncode(const AnsiString& Key, const AnsiString& Source);
// Back from XorEncode; a pair that is no hexadecimal byte counts as a space, a
// trailing odd character is ignored.
AnsiString XorDecode(const AnsiString& Key, const AnsiString& Source);

// --- Command line.
// The parameter after the switch: a parameter qualifies when SwitchChars is empty or
// it starts with one of them and has two characters or more; its text from the second
// character on is compared with Switch ignoring case. Empty when no parameter matches
// or the match is the last one.
AnsiString GetCmdLineArg(const AnsiString& Switch, const TCharSet& SwitchChars);

namespace ux {
// The program's parameters as it was started: [0] the program, then the arguments.
// A parameter the program's text cannot hold raises fw::ESystemText naming it.
std::vector<AnsiString> ProgramParameters();
// GetCmdLineArg over a given parameter list ([0] the program).
AnsiString CmdLineArgOf(const std::vector<AnsiString>& Params, const AnsiString& Switch,
                        const TCharSet& SwitchChars);
}  // namespace ux
