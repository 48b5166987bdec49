/*
 * Finds, counts, tests and replaces characters and substrings. NumberedPos does the substring
 * search for PosLast and ReplaceStringInString, so its rules on empty and overlapping matches hold
 * for them too. CountWords reads the shared WordSeps set, and its result follows whatever callers
 * have put there.
 */
#include <algorithm>
#include <string>

#include "platform/runtime/StringUtils.h"
#include "numerics/StringFunctions.h"

namespace {

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int NumberedPos(const AnsiString& SubStr, const AnsiString& S, int StartAt, int Num, bool IgnoreCase) {
    // An empty SubStr must be refused here, because the search below would match it without moving
    // on.
    if (Num < 1 || SubStr.IsEmpty()) return 0;
    const std::string sub = IgnoreCase ? zel::LowerAscii(SubStr.str()) : SubStr.str();
    const std::string s = IgnoreCase ? zel::LowerAscii(S.str()) : S.str();
    std::size_t from = static_cast<std::size_t>(std::max(StartAt, 1) - 1);
    for (int found = 0; from <= s.size();) {
        const auto at = s.find(sub, from);
        if (at == std::string::npos) return 0;
        if (++found == Num) return static_cast<int>(at) + 1;
        // Matches do not overlap: the second "aa" in "aaaa" is at position 3, not 2.
        from = at + sub.size();
    }
    return 0;
}

int PosLast(const AnsiString& SubStr, const AnsiString& S) {
    int last = 0;
    // Asks for the 1st, 2nd, 3rd match until none is left, searching from the start each time, so
    // the cost climbs with the number of matches.
    for (int n = 1;; ++n) {
        const int p = NumberedPos(SubStr, S, 1, n, false);
        if (p == 0) return last;
        last = p;
    }
}

int StringIx(const AnsiString& S, const AnsiString* Strings, int High) {
    // High is the last valid index, not the count; a negative High gives 0, and the first of
    // several equal entries wins.
    for (int i = 0; i <= High; ++i)
        if (Strings[i] == S) return i + 1;
    return 0;
}

int CountCharInString(char Ch, const AnsiString& S, bool CaseSensitive) {
    const char c = CaseSensitive ? Ch : AsciiUpper(Ch);
    return static_cast<int>(std::count_if(S.str().begin(), S.str().end(),
                                          [&](char x) { return (CaseSensitive ? x : AsciiUpper(x)) == c; }));
}

int CountWords(const AnsiString& S) {
    int words = 0, run = 0;
    for (char c : S.str()) {
        if (WordSeps.test(static_cast<unsigned char>(c))) {
            // A word is counted when its separator arrives, so with the initial WordSeps "one two"
            // gives 1 and "one two." gives 2.
            if (run >= 2) ++words;
            run = 0;
        } else {
            ++run;
        }
    }
    return words;
}

bool TestAllChar(const AnsiString& S, char Ch) {
    // all_of is true for an empty range, hence the separate test for an empty text.
    return !S.IsEmpty() && std::all_of(S.str().begin(), S.str().end(), [&](char c) { return c == Ch; });
}

bool EqualAnsiStrings(const AnsiString& A, const AnsiString& B) { return AnsiSameText(A, B); }

bool IsAbbreviation(const AnsiString& S) {
    int longest = 0, run = 0, others = 0;
    for (char c : S.str()) {
        if (c >= 'A' && c <= 'Z') {
            longest = std::max(longest, ++run);
            continue;
        }
        run = 0;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) ++others;
    }
    // The longest run of capitals must outnumber the small letters and digits: "PCs" passes with 2
    // against 1, "GmbH" fails because its longest run is 1.
    return longest >= 2 && longest > others;
}

AnsiString ReplaceStringInString(const AnsiString& S, const AnsiString& Old, const AnsiString& New, bool IgnoreCase) {
    AnsiString s = S;
    for (int from = 1;;) {
        const int p = NumberedPos(Old, s, from, 1, IgnoreCase);
        if (p == 0) return s;
        s.Delete(p, Old.Length());
        s.Insert(New, p);
        // Going on behind the inserted text keeps New from being searched again; replacing "a" by
        // "aa" would otherwise never end.
        from = p + New.Length();
    }
}
