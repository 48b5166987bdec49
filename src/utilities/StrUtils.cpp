// Blanks, widths, searching, words and fields of the string routines.
#include "utilities/StrUtils.h"

#include <algorithm>
#include <string>

#include "platform/runtime/StringUtils.h"

namespace {

// Reduces a comparison to -1, 0 or 1, so callers may test for exact values and not just the sign.
int Sign(int comparison) { return comparison < 0 ? -1 : (comparison > 0 ? 1 : 0); }

// 0-based start of word n (from 1) in s, or npos.
std::size_t WordStart(int n, const std::string& s, const TCharSet& delims) {
    if (n < 1) return std::string::npos;
    int count = 0;
    std::size_t i = 0;
    // Each round skips delimiters, counts the word found there, then skips its characters. For
    // word 2 of ",,ab,c" with "," as delimiter, it counts "ab" at 2 and returns 5.
    while (i < s.size()) {
        while (i < s.size() && delims.Contains(s[i])) ++i;
        // Delimiters at the end of the text must not count as one more, empty word.
        if (i >= s.size()) break;
        if (++count == n) return i;
        while (i < s.size() && !delims.Contains(s[i])) ++i;
    }
    return std::string::npos;
}

// 0-based index just past the run that begins at start. When start is itself a delimiter it comes
// back unchanged, which is how ExtractDelimited and ExtractSubstr get empty fields.
std::size_t WordEnd(std::size_t start, const std::string& s, const TCharSet& delims) {
    while (start < s.size() && !delims.Contains(s[start])) ++start;
    return start;
}

}  // namespace

// --- Emptiness and blanks.

bool IsEmptyStr(const AnsiString& S, const TCharSet& EmptyChars) {
    for (char c : S.str())
        if (!EmptyChars.Contains(c)) return false;
    return true;
}

AnsiString DelChars(const AnsiString& S, char Chr) {
    std::string out;
    for (char c : S.str())
        if (c != Chr) out += c;
    return AnsiString(std::move(out));
}

AnsiString DelSpace(const AnsiString& S) { return DelChars(S, ' '); }

AnsiString DelBSpace(const AnsiString& S) {
    const std::string& s = S.str();
    const std::size_t first = s.find_first_not_of(' ');
    // A text of spaces alone, or an empty one, has no first character to cut from, and substr
    // would raise for npos.
    return first == std::string::npos ? AnsiString() : AnsiString(s.substr(first));
}

AnsiString DelESpace(const AnsiString& S) {
    const std::string& s = S.str();
    const std::size_t last = s.find_last_not_of(' ');
    return last == std::string::npos ? AnsiString() : AnsiString(s.substr(0, last + 1));
}

AnsiString DelRSpace(const AnsiString& S) { return DelBSpace(DelESpace(S)); }

AnsiString DelSpace1(const AnsiString& S) {
    std::string out;
    for (char c : S.str())
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return AnsiString(std::move(out));
}

AnsiString Tab2Space(const AnsiString& S, int Numb) {
    // With Numb below 1 this is empty, and the tabs are simply deleted.
    const std::string spaces = MakeStr(' ', Numb).str();
    std::string out;
    for (char c : S.str()) {
        if (c == '\t') out += spaces;
        else out += c;
    }
    return AnsiString(std::move(out));
}

AnsiString MakeStr(char C, int N) { return StringOfChar(C, N); }
AnsiString MS(char C, int N) { return MakeStr(C, N); }

AnsiString AddChar(char C, const AnsiString& S, int N) {
    return S.Length() < N ? MakeStr(C, N - S.Length()) + S : S;
}

AnsiString AddCharR(char C, const AnsiString& S, int N) {
    return S.Length() < N ? S + MakeStr(C, N - S.Length()) : S;
}

AnsiString LeftStr(const AnsiString& S, int N) { return AddCharR(' ', S, N); }
AnsiString RightStr(const AnsiString& S, int N) { return AddChar(' ', S, N); }

AnsiString CenterStr(const AnsiString& S, int Len) {
    if (S.Length() >= Len) return S;
    // The two halves are rounded down separately, so the odd space can fall on either side: 4
    // characters in 7 get 1 space left and 2 right, 3 characters in 8 get 3 left and 2 right.
    const AnsiString left = MakeStr(' ', Len / 2 - S.Length() / 2) + S;
    return AddCharR(' ', left, Len);
}

// --- Comparing and searching.

int CompStr(const AnsiString& S1, const AnsiString& S2) { return Sign(AnsiCompareStr(S1, S2)); }
int CompText(const AnsiString& S1, const AnsiString& S2) { return Sign(AnsiCompareText(S1, S2)); }

AnsiString ReplaceStr(const AnsiString& S, const AnsiString& Srch, const AnsiString& Replace) {
    return StringReplace(S, Srch, Replace, TReplaceFlags{rfReplaceAll});
}

int NPos(const AnsiString& C, const AnsiString& S, int N) {
    // An empty C would be found at every position, so it is answered with 0 up front.
    if (N < 1 || C.IsEmpty()) return 0;
    const std::string& s = S.str();
    std::size_t from = 0;
    for (int found = 0;;) {
        const std::size_t at = s.find(C.str(), from);
        if (at == std::string::npos) return 0;
        if (++found == N) return static_cast<int>(at) + 1;
        // Moves on by one character, not by the length of C: in "aaa" the second "aa" is at
        // position 2.
        from = at + 1;  // occurrences may overlap
    }
}

AnsiString Copy2Symb(const AnsiString& S, char Symb) {
    const std::size_t at = S.str().find(Symb);
    return at == std::string::npos ? S : AnsiString(S.str().substr(0, at));
}

AnsiString Copy2SymbDel(AnsiString& S, char Symb) {
    const AnsiString head = Copy2Symb(S, Symb);
    // Cuts by the length of head, which is all of S when Symb is missing, so S then becomes empty.
    // With ';' the text "a;b" leaves ";b": a second call returns "" and changes nothing, so a
    // caller that loops has to remove the delimiter itself.
    S = DelBSpace(AnsiString(S.str().substr(static_cast<std::size_t>(head.Length()))));
    return head;
}

AnsiString Copy2Space(const AnsiString& S) { return Copy2Symb(S, ' '); }
AnsiString Copy2SpaceDel(AnsiString& S) { return Copy2SymbDel(S, ' '); }

AnsiString QuotedString(const AnsiString& S, char Quote) { return AnsiQuotedStr(S, Quote); }
AnsiString ExtractQuotedString(const AnsiString& S, char Quote) { return AnsiDequotedStr(S, Quote); }

// --- Words and fields.

int WordCount(const AnsiString& S, const TCharSet& WordDelims) {
    const std::string& s = S.str();
    int count = 0;
    // Counts word starts: a character outside the delimiters that is first or follows a delimiter.
    // This must agree with WordStart on what a word is, because IsWordPresent takes its count from
    // here and fetches the words through there.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!WordDelims.Contains(s[i]) && (i == 0 || WordDelims.Contains(s[i - 1]))) ++count;
    return count;
}

int WordPosition(int N, const AnsiString& S, const TCharSet& WordDelims) {
    const std::size_t start = WordStart(N, S.str(), WordDelims);
    return start == std::string::npos ? 0 : static_cast<int>(start) + 1;
}

AnsiString ExtractWordPos(int N, const AnsiString& S, const TCharSet& WordDelims, int& Pos) {
    const std::string& s = S.str();
    const std::size_t start = WordStart(N, s, WordDelims);
    if (start == std::string::npos) {
        Pos = 0;
        return AnsiString();
    }
    Pos = static_cast<int>(start) + 1;
    return AnsiString(s.substr(start, WordEnd(start, s, WordDelims) - start));
}

AnsiString ExtractWord(int N, const AnsiString& S, const TCharSet& WordDelims) {
    int pos = 0;
    return ExtractWordPos(N, S, WordDelims, pos);
}

AnsiString ExtractDelimited(int N, const AnsiString& S, const TCharSet& Delims) {
    if (N < 1) return AnsiString();
    const std::string& s = S.str();
    int field = 1;
    std::size_t i = 0;
    // Stops just behind delimiter N - 1, where field N begins. In "a,,b" field 2 starts at index
    // 2, which is a delimiter, so the field is empty.
    while (field < N && i < s.size()) {
        if (Delims.Contains(s[i])) ++field;
        ++i;
    }
    // The text ran out before field N. The caller can't tell this from an empty field, as both
    // give "".
    if (field < N) return AnsiString();
    return AnsiString(s.substr(i, WordEnd(i, s, Delims) - i));
}

AnsiString ExtractSubstr(const AnsiString& S, int& Pos, const TCharSet& Delims) {
    const std::string& s = S.str();
    // A Pos below 1 reads from the first character.
    const std::size_t start = Pos < 1 ? 0 : static_cast<std::size_t>(Pos - 1);
    if (start >= s.size()) {
        // Pos stays beyond the end, so a loop that runs while Pos is at most the length finishes.
        Pos = std::max(Pos, 1);
        return AnsiString();
    }
    std::size_t end = WordEnd(start, s, Delims);
    AnsiString part(s.substr(start, end - start));
    // For "a,b" the calls return "a" with Pos 3, then "b" with Pos 4. For "a,b," the second call
    // leaves Pos at 5, past the end, so an empty last field does not show up in such a loop.
    if (end < s.size()) ++end;  // past the one delimiter
    Pos = static_cast<int>(end) + 1;
    return part;
}

bool IsWordPresent(const AnsiString& W, const AnsiString& S, const TCharSet& WordDelims) {
    const int count = WordCount(S, WordDelims);
    // Every ExtractWord scans S from its start again, so the cost grows with the number of words
    // times the length. An empty W is never found, since a word has at least one character.
    for (int n = 1; n <= count; ++n)
        if (ExtractWord(n, S, WordDelims) == W) return true;
    return false;
}

AnsiString AnsiProperCase(const AnsiString& S, const TCharSet& WordDelims) {
    std::string s = AnsiLowerCase(S).str();
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!WordDelims.Contains(s[i]) && (i == 0 || WordDelims.Contains(s[i - 1])))
            s[i] = AnsiUpperCase(AnsiString(s[i]))[1];
    return AnsiString(std::move(s));
}
