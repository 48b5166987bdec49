// The suite's string functions by tables of cases.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/StringFunctions.h"

namespace {

// `got` is computed while the table is being built, so a table's calls have all run before its
// first comparison.
struct StringCase {
    const char* what;
    AnsiString got;
    std::string expected;
};

// A mismatch is reported at the line inside the loop, not at the table row, so `what` is what
// identifies the row. EXPECT lets the remaining rows run after a failure.
void ExpectStrings(std::initializer_list<StringCase> cases) {
    for (const auto& c : cases) EXPECT_EQ(c.got.str(), c.expected) << c.what;
}

// "ab" centred in 5 leaves three blanks, one before and two after; abbreviating to 5 keeps three
// characters plus two dots. The strippers differ on a string made only of the stripped character:
// StripLTBlanks and StripLeadingChars return an empty string, the other three leave one character.
TEST(StringFunctions, AlignmentAndTrimming) {
    ExpectStrings({
        {"centre, odd difference to the right", CenterString("ab", 5), " ab  "},
        {"centre cuts", CenterString("abcdef", 3), "abc"},
        {"left pads", LeftString("ab", 4), "ab  "},
        {"right pads", RightString("ab", 4), "  ab"},
        {"right cuts keeping the beginning", RightString("abcdef", 2), "ab"},
        {"width above 255 is held", LeftString("", 300), std::string(255, ' ')},
        {"MultiChar 0 gives one", MultiChar('x', 0), "x"},
        {"MultiChar 300 gives 255", MultiChar('x', 300), std::string(255, 'x')},
        {"abbreviation", AbbrevString("abcdefgh", 5), "abc.."},
        {"short enough", AbbrevString("abc", 5), "abc"},
        {"blanks only", StripLTBlanks("   "), ""},
        {"both ends", StripLTBlanks("  a b  "), "a b"},
        {"leading of blanks keeps one", StripLeadingBlanks("   "), " "},
        {"trailing of blanks keeps one", StripTrailingBlanks("   "), " "},
        {"leading chars of only that char", StripLeadingChars('0', "000"), ""},
        {"trailing chars keep the first", StripTrailingChars('0', "000"), "0"},
        {"tabs are not blanks", StripLTBlanks("\ta "), "\ta"},
    });
    EXPECT_EQ(FindFirstNonBlank("   x"), 4);
    EXPECT_EQ(FindFirstNonBlank("   "), 0);
    EXPECT_EQ(FindFirstNonBlank(""), 0);
}

TEST(StringFunctions, Searching) {
    // "ab" stands at 3 and 7 in "xxabyyab", so the second match from 1 and the first from 4 are
    // both 7; start 0 acts like 1. The second "aa" in "aaaa" is at 3, not 2, because matches do
    // not overlap.
    struct {
        const char* sub;
        const char* s;
        int start, num;
        bool ignoreCase;
        int expected;
    } const numbered[] = {
        {"ab", "xxabyyab", 1, 2, false, 7}, {"ab", "xxabyyab", 4, 1, false, 7}, {"ab", "xxabyyab", 0, 1, false, 3},
        {"AB", "xxabyyab", 1, 1, true, 3},  {"AB", "xxabyyab", 1, 1, false, 0}, {"aa", "aaaa", 1, 2, false, 3},
        {"", "abc", 1, 1, false, 0},        {"a", "abc", 1, 0, false, 0},       {"c", "abc", 99, 1, false, 0},
    };
    for (const auto& c : numbered)
        EXPECT_EQ(NumberedPos(c.sub, c.s, c.start, c.num, c.ignoreCase), c.expected) << c.sub << " in " << c.s;
    EXPECT_EQ(PosLast("ab", "abxabyab"), 7);
    // A plain search from the right would give 2; the expected 1 is the last match when scanning
    // from the left without overlap.
    EXPECT_EQ(PosLast("aa", "aaa"), 1);
    EXPECT_EQ(PosLast("q", "aaa"), 0);
    const AnsiString list[] = {"one", "two", "Two"};
    // The 2 is the highest index of the three-element array, not its length, while the result
    // counts from 1. Ignoring case would return 2 for "two".
    EXPECT_EQ(StringIx("Two", list, 2), 3);
    EXPECT_EQ(StringIx("three", list, 2), 0);
    // The flag has the opposite sense to the one of NumberedPos: here true means that case
    // matters.
    EXPECT_EQ(CountCharInString('a', "aAbA", false), 3);
    EXPECT_EQ(CountCharInString('a', "aAbA", true), 1);
    // A word counts once a blank follows it, so "ef" is added only by the trailing blank; the
    // one-letter words of the last case do not count.
    EXPECT_EQ(CountWords("ab cd ef"), 2);
    EXPECT_EQ(CountWords("ab cd ef "), 3);
    EXPECT_EQ(CountWords("a b "), 0);
    EXPECT_TRUE(TestAllChar("xxx", 'x'));
    EXPECT_FALSE(TestAllChar("", 'x'));
    EXPECT_TRUE(EqualAnsiStrings("\xC4pfel", "\xE4PFEL"));
    EXPECT_TRUE(IsAbbreviation("DIN 70"));
    EXPECT_FALSE(IsAbbreviation("ISO 1585")) << "more digits than capitals";
    EXPECT_FALSE(IsAbbreviation("Isolation"));
    EXPECT_FALSE(IsAbbreviation("SAE J1349x"));
}

TEST(StringFunctions, Editing) {
    // Replacing "a" by "ba" would never end if inserted text were searched again. In the hex rows
    // a double backslash collapses first, which leaves "#41" as plain text. The literals with "1"
    // are split because a C++ hex escape would otherwise swallow the digit.
    ExpectStrings({
        {"replace a by ba ends", ReplaceStringInString("a", "a", "ba", false), "ba"},
        {"every occurrence, inserted text not searched", ReplaceStringInString("aXa", "a", "aa", false), "aaXaa"},
        {"ignoring case", ReplaceStringInString("AbAB", "ab", "-", true), "--"},
        {"char replace", ReplaceCharInString("a.b.c", '.', ','), "a,b,c"},
        {"char remove", RemoveCharInString("a.b.c", '.'), "abc"},
        {"control chars", RemoveControlChars("a\tb\r\n"), "ab"},
        {"reverse", ReverseString("abc"), "cba"},
        {"backslash added", EnsureTrailingBkSlash("c:\\x"), "c:\\x\\"},
        {"backslash kept", EnsureTrailingBkSlash("c:\\x\\"), "c:\\x\\"},
        {"empty stays empty", EnsureTrailingBkSlash(""), ""},
        {"hex escape", ProcessHexChars("A\\#41B"), "AAB"},
        {"double backslash", ProcessHexChars("a\\\\b"), "a\\b"},
        {"double backslash before #", ProcessHexChars("\\\\#41"), "\\#41"},
        {"lone backslash at the end", ProcessHexChars("a\\"), "a\\"},
        {"umlauts", ExpandDiphthongs("\xE4\xF6\xFC\xDF\xB5"), "aeoeuessu"},
        {"capital umlauts by the next letter", ExpandDiphthongs("\xC4pfel \xD6L \xDC"), "Aepfel OEL UE"},
        {"change case", ChangeCase("aB\xE4\xC4" "1"), "Ab\xC4\xE4" "1"},
        {"capitalize", CapitalizeString("hello world-wide 3d"), "Hello World-Wide 3d"},
        {"A-Z 0-9", ReduceStringToAZ09("a b-1\xE4"), "a_b_1_"},
        {"8.3 names", ReduceStringToFN83CompliantChars("my file*1.txt"), "my_file_1.txt"},
    });
}

TEST(StringFunctions, WordsAndTokens) {
    int b = -1, e = -1;
    EXPECT_EQ(ExtractWordFromString("hello world", 8, b, e).str(), "world");
    EXPECT_EQ(b, 7);
    EXPECT_EQ(e, 11);
    EXPECT_EQ(ExtractWordFromString("hello world", 6, b, e).str(), " ");
    EXPECT_EQ(b, 6);
    // Position 9 lies past the five characters; `b` must fall back to 0 instead of keeping the 6
    // from the call before.
    EXPECT_EQ(ExtractWordFromString("hello", 9, b, e).str(), "");
    EXPECT_EQ(b, 0);
    ExpectStrings({
        {"field 1", ExtractSubString("a,bb,c", 1, ","), "bb"},
        {"field 0", ExtractSubString("a,bb,c", 0, ","), "a"},
        {"past the last", ExtractSubString("a,bb,c", 3, ","), ""},
        {"first char is the delimiter", ExtractSubString(",a", 0, ","), ""},
        {"delimiter at the very end", ExtractSubString("a,", 1, ","), ""},
        {"empty field", ExtractSubString("a,,b", 1, ","), ""},
    });
    std::vector<AnsiString> tokens;
    EXPECT_EQ(Tokenize("a;b;;c", ";", tokens), 4);
    EXPECT_EQ(tokens[2].str(), "");
    EXPECT_EQ(tokens[3].str(), "c");
    std::string many;
    for (int i = 0; i < 150; ++i) many += "x;";
    // The list stops at 100 tokens and the last one takes the unsplit rest: 99 tokens use 198 of
    // the 300 characters, leaving 102, which are 51 pairs of "x;" with the final delimiter
    // included.
    EXPECT_EQ(Tokenize(many, ";", tokens), 100);
    EXPECT_EQ(tokens[99].Length(), 51 * 2 - 1 + 1);
    EXPECT_EQ(Tokenize(AnsiString(std::string(300, 'y')), ";", tokens), 1);
    EXPECT_EQ(tokens[0].Length(), 255);
}

TEST(StringFunctions, ReadingLinesByMode) {
    struct {
        int mode;
        std::vector<std::string> lines;
    } const cases[] = {
        {0, {"ab", "cd", "ef"}},  // line feed
        {1, {"ab", "cd", "ef"}},  // carriage return
        {2, {"ab", "", "cd", "", "ef"}},
        {4, {"ab", "cd", "ef"}},  // LF after CR
        {3, {"abcdef"}},          // never a CR after LF here
    };
    // The same text runs through each mode. In mode 2 both CR and LF end a line, hence the empty
    // lines between; in the others the character that does not end a line is dropped from the
    // result. `pos` and `atEnd` carry the progress from call to call.
    for (const auto& c : cases) {
        const AnsiString text = "ab\r\ncd\r\nef";
        std::vector<std::string> got;
        int pos = 1;
        bool atEnd = false;
        while (!atEnd) got.push_back(ReadLnString(text, pos, atEnd, c.mode).str());
        EXPECT_EQ(got, c.lines) << "mode " << c.mode;
    }
}

TEST(StringFunctions, HexScanning) {
    int pos = 1;
    EXPECT_EQ(ScanHexNumber("$1fZ", pos), 0x1F);
    EXPECT_EQ(pos, 4);
    pos = 2;
    EXPECT_EQ(ScanHexNumber("x  Ab", pos), 0xAB);
    pos = 2;
    // A "$" is accepted at position 1 above, but at position 2 the scan yields 0 and leaves `pos`
    // where it was.
    EXPECT_EQ(ScanHexNumber("x$12", pos), 0);
    EXPECT_EQ(pos, 2);
    EXPECT_TRUE(IsHexChar('f'));
    EXPECT_FALSE(IsHexChar('g'));
}

TEST(StringFunctions, CodePagesAndScrambling) {
    EXPECT_EQ(OEMString("\xE4").str(), "\x84");
    EXPECT_EQ(WinAnsiString("\x84").str(), "\xE4");
    EXPECT_EQ(WinAnsiString("").str(), "");
    EXPECT_EQ(OEMString(AnsiString(std::string(400, 'a'))).Length(), 400) << "not cut at 255";
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    // The input holds each byte value once, so equal sorted strings prove that no byte is lost or
    // doubled. DeScramble runs without a second InitScramble, so Scramble must leave intact
    // whatever the way back depends on.
    for (int seed : {1, 42, -7}) {
        InitScramble(seed);
        const AnsiString scrambled = Scramble(all);
        EXPECT_EQ(scrambled[1], '\0');
        std::string sorted = scrambled.str();
        std::sort(sorted.begin(), sorted.end());
        std::string sortedAll = all;
        std::sort(sortedAll.begin(), sortedAll.end());
        EXPECT_EQ(sorted, sortedAll) << "a permutation";
        EXPECT_NE(scrambled.str(), all);
        EXPECT_EQ(DeScramble(scrambled).str(), all);
    }
}

}  // namespace
