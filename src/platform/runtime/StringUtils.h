#pragma once
// Text functions of the runtime on AnsiString (Windows-1252 bytes).
//
// UpperCase/LowerCase/CompareStr/CompareText/SameText work on ASCII letters only and
// compare bytes; the Ansi* forms follow the Western European locale: accented letters
// have a case, and the order is that of a dictionary (symbols, then digits, then
// letters by base letter, then accents; with case: lower before upper).
#include "platform/runtime/AnsiString.h"
#include "platform/runtime/Set.h"

AnsiString UpperCase(const AnsiString& S);
AnsiString LowerCase(const AnsiString& S);
AnsiString AnsiUpperCase(const AnsiString& S);
AnsiString AnsiLowerCase(const AnsiString& S);

// Byte order: < 0, 0, > 0.
int CompareStr(const AnsiString& S1, const AnsiString& S2);
// Byte order after ASCII upper-casing.
int CompareText(const AnsiString& S1, const AnsiString& S2);
bool SameText(const AnsiString& S1, const AnsiString& S2);
// Locale order, case-sensitive / case-insensitive.
int AnsiCompareStr(const AnsiString& S1, const AnsiString& S2);
int AnsiCompareText(const AnsiString& S1, const AnsiString& S2);
bool AnsiSameStr(const AnsiString& S1, const AnsiString& S2);
bool AnsiSameText(const AnsiString& S1, const AnsiString& S2);

AnsiString Trim(const AnsiString& S);
AnsiString TrimLeft(const AnsiString& S);
AnsiString TrimRight(const AnsiString& S);

// 1-based position of SubStr in S, 0 when absent.
int Pos(const AnsiString& SubStr, const AnsiString& S);
int AnsiPos(const AnsiString& SubStr, const AnsiString& S);
AnsiString StringOfChar(char Ch, int Count);

// Quote + S with every Quote doubled + Quote.
AnsiString AnsiQuotedStr(const AnsiString& S, char Quote);
AnsiString QuotedStr(const AnsiString& S);  // with the apostrophe
// When S starts with Quote: the text up to the closing Quote with doubled quotes
// undone (to the end when there is no closing quote). Otherwise S unchanged.
AnsiString AnsiDequotedStr(const AnsiString& S, char Quote);

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = Set<TReplaceFlag>;
// Replaces the first (or, with rfReplaceAll, every) occurrence of OldPattern;
// rfIgnoreCase matches letters of either case.
AnsiString StringReplace(const AnsiString& S, const AnsiString& OldPattern,
                         const AnsiString& NewPattern, TReplaceFlags Flags);
