// The string routines by tables of cases.
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/SysUtils.h"
#include "platform/runtime/SystemText.h"
#include "utilities/StrUtils.h"

namespace {

// Runs the string routines against tables of inputs and expected results, from padding and word
// splitting to number bases, wildcards, XOR encoding, code pages and command-line parameters.
// Cases that yield text become TextCase rows for ExpectAll, while numbers, positions and
// exceptions are checked directly. Positions in a text count from 1, and 0 means not found. The
// code page test takes iconv as its reference, and the last test starts this same program again to
// see real parameters arrive.
struct TextCase {
    const char* what;
    AnsiString got;
    AnsiString want;
};

// The rows hold finished results: every call in a table has run before the first comparison. A
// failed row is reported by its name and the remaining rows are still checked.
void ExpectAll(const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

const TCharSet kBlank{' '};
const TCharSet kSemicolon{';'};

TEST(StrUtilsTest, BlanksAndWidths) {
    // CenterStr puts the odd blank on different sides. "ab" in 7 leaves 5 blanks, split 2 left and
    // 3 right; "abc" in 8 also leaves 5, split 3 left and 2 right. The filling routines treat the
    // width as a minimum, so longer text comes back whole.
    ExpectAll({
        {"DelChars", DelChars("a-b--c", '-'), "abc"},
        {"DelSpace", DelSpace(" a b  c "), "abc"},
        {"DelBSpace", DelBSpace("  a b "), "a b "},
        {"DelESpace", DelESpace("  a b  "), "  a b"},
        {"DelRSpace", DelRSpace("  a b  "), "a b"},
        {"DelRSpace of blanks only", DelRSpace("   "), ""},
        {"DelBSpace keeps tabs", DelBSpace("\t a"), "\t a"},
        {"DelSpace1", DelSpace1("  a   b c  "), " a b c "},
        {"Tab2Space puts Numb spaces, no tab stops", Tab2Space("a\tbc\t", 3), "a   bc   "},
        {"Tab2Space with 0", Tab2Space("a\tb", 0), "ab"},
        {"MakeStr", MakeStr('x', 3), "xxx"},
        {"MakeStr below 1", MakeStr('x', -2), ""},
        {"AddChar fills left", AddChar('0', "7", 3), "007"},
        {"AddChar never cuts", AddChar('0', "12345", 3), "12345"},
        {"AddCharR fills right", AddCharR('.', "ab", 4), "ab.."},
        {"LeftStr fills", LeftStr("ab", 4), "ab  "},
        {"LeftStr never cuts", LeftStr("abcdef", 2), "abcdef"},
        {"RightStr fills", RightStr("ab", 4), "  ab"},
        {"CenterStr odd room", CenterStr("ab", 7), "  ab   "},
        {"CenterStr odd text", CenterStr("abc", 8), "   abc  "},
        {"CenterStr too long", CenterStr("abcdef", 3), "abcdef"},
    });
    // An empty text counts as empty whatever the set holds; a tab counts as blank only when the
    // set names it.
    EXPECT_TRUE(IsEmptyStr("", kBlank));
    EXPECT_TRUE(IsEmptyStr(" \t ", TCharSet{' ', '\t'}));
    EXPECT_FALSE(IsEmptyStr(" x ", kBlank));
}

TEST(StrUtilsTest, ReplacingAndSearching) {
    // These are variables because Copy2SymbDel and Copy2SpaceDel shorten the text they are given.
    AnsiString kv = "key=value";
    AnsiString spaced = "first   second third";
    AnsiString plain = "nodelimiter";
    // Row order matters. A braced list is evaluated from left to right, so the row after each
    // deleting call reads what that call left in the variable. Moving such a row above its call
    // would compare the untouched text.
    ExpectAll({
        {"ReplaceStr does not rescan replaced text", ReplaceStr("aaa", "a", "aa"), "aaaaaa"},
        {"ReplaceStr with empty search", ReplaceStr("abc", "", "x"), "abc"},
        {"ReplaceStr left to right", ReplaceStr("ababa", "aba", "X"), "Xba"},
        {"Copy2Symb", Copy2Symb("a=b=c", '='), "a"},
        {"Copy2Symb without symbol", Copy2Symb("abc", '='), "abc"},
        {"Copy2SymbDel head", Copy2SymbDel(kv, '='), "key"},
        {"Copy2SymbDel keeps the delimiter", kv, "=value"},
        {"Copy2SpaceDel head", Copy2SpaceDel(spaced), "first"},
        {"Copy2SpaceDel drops the spaces", spaced, "second third"},
        {"Copy2SymbDel without symbol", Copy2SymbDel(plain, ';'), "nodelimiter"},
        {"Copy2SymbDel empties the rest", plain, ""},
        {"Copy2Space", Copy2Space("ab cd"), "ab"},
        {"QuotedString doubles quotes", QuotedString("it's", '\''), "'it''s'"},
        {"ExtractQuotedString undoes", ExtractQuotedString("'it''s' rest", '\''), "it's"},
        {"ExtractQuotedString unquoted", ExtractQuotedString("plain", '\''), "plain"},
    });
    // "aa" starts at 1, 2 and 3 in "aaaa". A fourth occurrence would need a fifth character, hence
    // 0 on the next line.
    EXPECT_EQ(NPos("aa", "aaaa", 3), 3) << "occurrences overlap";
    EXPECT_EQ(NPos("aa", "aaaa", 4), 0);
    EXPECT_EQ(NPos("b", "abcb", 2), 4);
    // Occurrences count from 1, so asking for number 0 finds nothing.
    EXPECT_EQ(NPos("b", "abcb", 0), 0);
    EXPECT_EQ(NPos("", "abc", 1), 0);
}

TEST(StrUtilsTest, LocaleComparisonGivesMinusOneZeroOrOne) {
    // By byte value "B" (66) would come before "a" (97) and the result would be 1; the locale's
    // order gives -1.
    EXPECT_EQ(CompStr("a", "B"), -1) << "letters by base letter first";
    EXPECT_EQ(CompStr("abc", "ABC"), -1) << "lower case before upper case";
    EXPECT_EQ(CompStr("b", "a"), 1);
    EXPECT_EQ(CompStr("same", "same"), 0);
    EXPECT_EQ(CompText("abc", "ABC"), 0);
    EXPECT_EQ(CompText("zebra", "Apple"), 1);
    // Case is ignored here but accents are not, so the accented word still differs from the plain
    // one.
    EXPECT_EQ(CompText("\xE9t\xE9", "ETE"), 1) << "accented after plain";
}

TEST(StrUtilsTest, WordsAndFields) {
    // In "a;;b" the words are a and b, while the delimited fields are a, an empty one and b, so
    // number 2 differs between the two routines. ExtractDelimited returns an empty text both for
    // an empty field and for one beyond the last, so its result alone cannot tell them apart.
    ExpectAll({
        {"ExtractWord skips empty fields", ExtractWord(2, "a;;b", kSemicolon), "b"},
        {"ExtractDelimited counts empty fields", ExtractDelimited(2, "a;;b", kSemicolon), ""},
        {"ExtractDelimited field 3", ExtractDelimited(3, "a;;b", kSemicolon), "b"},
        {"ExtractDelimited beyond the last", ExtractDelimited(4, "a;;b", kSemicolon), ""},
        {"ExtractDelimited first empty", ExtractDelimited(1, ";x", kSemicolon), ""},
        {"ExtractDelimited field 0", ExtractDelimited(0, "a;b", kSemicolon), ""},
        {"ExtractWord beyond", ExtractWord(3, "one two", kBlank), ""},
        {"ExtractWord with several delimiters", ExtractWord(3, "a, b;c", TCharSet{',', ';', ' '}), "c"},
        {"AnsiProperCase", AnsiProperCase("hELLO wORLD-\xE9T\xC9", TCharSet{' ', '-'}), "Hello World-\xC9t\xE9"},
    });
    EXPECT_EQ(WordCount("  one  two three ", kBlank), 3);
    EXPECT_EQ(WordCount("", kBlank), 0);
    EXPECT_EQ(WordCount(";;;", kSemicolon), 0);
    // Two blanks, "one" at 3 to 5, two more blanks, so "two" starts at 8.
    EXPECT_EQ(WordPosition(2, "  one  two", kBlank), 8);
    EXPECT_EQ(WordPosition(3, "  one  two", kBlank), 0);
    // Starts at a value no call returns, which shows that ExtractWordPos sets it; for a missing
    // word it is set to 0.
    int pos = -1;
    EXPECT_EQ(ExtractWordPos(2, " ab cd", kBlank, pos), "cd");
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(ExtractWordPos(5, " ab cd", kBlank, pos), "");
    EXPECT_EQ(pos, 0);
    EXPECT_TRUE(IsWordPresent("two", "one two three", kBlank));
    EXPECT_FALSE(IsWordPresent("Two", "one two three", kBlank)) << "case-sensitive";
    EXPECT_FALSE(IsWordPresent("tw", "one two three", kBlank)) << "whole words only";
}

TEST(StrUtilsTest, ExtractSubstrWalksFieldByField) {
    const AnsiString s = "a,bc,,d";
    const TCharSet comma{','};
    int pos = 1;
    std::vector<AnsiString> parts;
    std::vector<int> positions;
    // Each call returns the field at pos and moves pos past the delimiter that ends it, which is
    // what ends this loop. The commas stand at 2, 5 and 6, so pos goes from 1 to 3, 6 and 7. The
    // call at 6 meets a comma at once and yields the empty field; the last field leaves pos at 8,
    // one past the length of 7.
    while (pos <= s.Length()) {
        parts.push_back(ExtractSubstr(s, pos, comma));
        positions.push_back(pos);
    }
    EXPECT_EQ(parts, (std::vector<AnsiString>{"a", "bc", "", "d"}));
    EXPECT_EQ(positions, (std::vector<int>{3, 6, 7, 8}));
    // A call past the end is allowed and leaves pos where it was.
    EXPECT_EQ(ExtractSubstr(s, pos, comma), "") << "past the end";
    EXPECT_EQ(pos, 8);
}

TEST(StrUtilsTest, NumberBases) {
    // The width is a minimum: D2H(-2, 1) still gives all eight digits of the unsigned 32-bit
    // value. IntToBin counts its groups from the right and puts a blank before each full group, so
    // 8 digits in fours begin with a blank, while 5 digits in twos begin with the single digit
    // left over.
    ExpectAll({
        {"Dec2Numb hexadecimal filled", Dec2Numb(255, 4, 16), "00FF"},
        {"Dec2Numb zero filled", Dec2Numb(0, 3, 2), "000"},
        {"Dec2Numb negative as unsigned", Dec2Numb(-1, 0, 16), "FFFFFFFF"},
        {"Dec2Numb base 36", Dec2Numb(35, 1, 36), "Z"},
        {"Dec2Hex", Dec2Hex(255, 4), "00FF"},
        {"D2H negative", D2H(-2, 1), "FFFFFFFE"},
        {"Numb2USA", Numb2USA("1234567"), "1,234,567"},
        {"Numb2USA four digits", Numb2USA("1234"), "1,234"},
        {"Numb2USA short", Numb2USA("123"), "123"},
        {"Numb2USA empty", Numb2USA(""), ""},
        {"IntToBin groups", IntToBin(5, 8, 4), " 0000 0101"},
        {"IntToBin no groups", IntToBin(5, 3, 0), "101"},
        {"IntToBin odd group", IntToBin(6, 5, 2), "0 01 10"},
        {"IntToBin at most 32 digits", IntToBin(-1, 40, 0), AnsiString(std::string(32, '1'))},
    });
    EXPECT_THROW(Dec2Numb(10, 0, 1), EConvertError) << "base 1 never ends";
    EXPECT_THROW(Dec2Numb(10, 0, 0), EConvertError);
    EXPECT_EQ(Numb2Dec("ff", 16), 255);
    EXPECT_EQ(Numb2Dec("zz", 36), 35 * 36 + 35);
    // Thirty-two ones are 4294967295 unsigned, which is -1 as a signed 32-bit number.
    EXPECT_EQ(Numb2Dec(AnsiString(std::string(32, '1')), 2), -1) << "wraps around in 32 bits";
    // Ten F digits make 40 bits; the low 32 are all ones, so the result is again -1.
    EXPECT_EQ(Numb2Dec("FFFFFFFFFF", 16), -1) << "overflow wraps instead of failing";
    EXPECT_EQ(Numb2Dec("", 10), 0);
    EXPECT_EQ(Hex2Dec("ff"), 255);
    EXPECT_EQ(Hex2Dec("$10"), 16);
    EXPECT_EQ(H2D("FFFFFFFF"), -1);
    // Text that is no hexadecimal number gives 0 without an exception, so the result cannot be
    // told from a real zero.
    EXPECT_EQ(Hex2Dec("zz"), 0);
    EXPECT_EQ(Hex2Dec(""), 0);
}

TEST(StrUtilsTest, RomanNumerals) {
    struct Case {
        int value;
        const char* roman;
    };
    // 1994 is taken apart as 1000, 900, 90 and 4, giving M, CM, XC and IV. Zero and negative
    // values have no numeral and give an empty text.
    for (const Case& c : {Case{1994, "MCMXCIV"}, Case{0, ""}, Case{-5, ""}, Case{4, "IV"}, Case{3999, "MMMCMXCIX"},
                          Case{2024, "MMXXIV"}})
        EXPECT_EQ(IntToRoman(c.value), c.roman) << c.value;
    struct Back {
        const char* roman;
        int value;
    };
    // Irregular numerals are accepted: the results fit a letter being subtracted when its right
    // neighbour is larger. IM is 1000 - 1 = 999, and IIX is 10 - 1 + 1 = 10. One unknown letter,
    // as in MCMZ, makes the whole result 0.
    for (const Back& c : {Back{"mcmxciv", 1994}, Back{"MCMZ", 0}, Back{"-XL", -40}, Back{"IIX", 10}, Back{"", 0},
                          Back{"-", 0}, Back{"MMMCMXCIX", 3999}, Back{"IM", 999}})
        EXPECT_EQ(RomanToInt(c.roman), c.value) << c.roman;
}

TEST(StrUtilsTest, WildcardMatching) {
    struct Case {
        const char* input;
        const char* pattern;
        bool ignoreCase;
        bool match;
    };
    // A star stands for any run of characters, including none, and several in a row act as one; a
    // question mark needs exactly one character. The dot is an ordinary character, so "Form1Pos"
    // does not match "Form1.*". An empty pattern matches only an empty input. The last row shows
    // that ignoring case also covers accented letters.
    const Case cases[] = {
        {"abcde", "a*e", false, true},
        {"abc", "a?c*", false, true},
        {"ABC", "a*", true, true},
        {"ABC", "a*", false, false},
        {"ab", "", false, false},
        {"", "a", false, false},
        {"", "", false, true},
        {"anything", "*", false, true},
        {"anything", "***", false, true},
        {"axbyc", "a*b*c", false, true},
        {"axbyd", "a*b*c", false, false},
        {"aXbXc", "a**b*c", false, true},
        {"abc", "ab*bc", false, false},   // the tail may not reuse the consumed "b"
        {"abbc", "ab*bc", false, true},
        {"ab", "abc*", false, false},     // a pattern left over must be only a star
        {"ab", "ab*", false, true},
        {"a", "*abc", false, false},      // input shorter than the tail
        {"xyz", "*?z", false, true},
        {"abcd", "a*c?", false, true},
        {"abc", "abcd", false, false},
        {"abcd", "abc", false, false},
        {"Form1.Pos", "Form1.*", false, true},
        {"Form1Pos", "Form1.*", false, false},
        {"x.ini", "*.INI", true, true},
        {"\xE9t\xE9", "\xC9T*", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWild(c.input, c.pattern, c.ignoreCase), c.match)
            << "'" << c.input << "' against '" << c.pattern << "'";
}

TEST(StrUtilsTest, FindPartWithQuestionMarks) {
    // The question mark stands for the c, so the part "bcd" is found at 2.
    EXPECT_EQ(FindPart("b?d", "abcde"), 2);
    EXPECT_EQ(FindPart("cd", "abcde"), 3);
    EXPECT_EQ(FindPart("??", "a"), 0);
    EXPECT_EQ(FindPart("x?", "abcde"), 0);
    EXPECT_EQ(FindPart("?", ""), 0);
    EXPECT_EQ(FindPart("e?", "abcde"), 0) << "the part may not run past the end";
}

TEST(StrUtilsTest, XorScramblingRoundTripsEveryByte) {
    // Built as a std::string because the text starts with a zero byte, which would end a C string
    // at once.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const AnsiString text(all);
    // The last key holds a zero byte and is given its length of 2 explicitly; without it the key
    // would stop before its first byte.
    for (const AnsiString& key : {AnsiString(), AnsiString("K"), AnsiString("bench#7"), AnsiString(std::string("\0\xFF", 2))}) {
        const AnsiString encoded = XorEncode(key, text);
        // Each byte becomes exactly two lower-case hexadecimal digits.
        EXPECT_EQ(encoded.Length(), 2 * text.Length());
        EXPECT_EQ(encoded.str().find_first_not_of("0123456789abcdef"), std::string::npos);
        EXPECT_EQ(XorDecode(key, encoded), text) << "key of length " << key.Length();
        // The key falls on the same positions both times, and a byte XORed twice with the same
        // value is itself again.
        EXPECT_EQ(XorString(key, XorString(key, text)), text);
    }
}

TEST(StrUtilsTest, XorKnownValuesAndDamagedInput) {
    EXPECT_EQ(XorEncode("", "AB"), "4142");
    // A is 41 and K is 4B in hexadecimal: 41 XOR 4B is 0a, and K with itself is 00. The zero byte
    // survives as two digits.
    EXPECT_EQ(XorEncode("K", "AK"), "0a00");
    EXPECT_EQ(XorDecode("", "41424"), "AB") << "a trailing odd character is ignored";
    EXPECT_EQ(XorDecode("", "41zz42"), "A B") << "a pair that is no byte counts as a space";
    // The space replaces the damaged pair before the key is applied, so the result is the space
    // XOR K, not a plain space.
    EXPECT_EQ(XorDecode("K", "zz"), AnsiString(static_cast<char>(' ' ^ 'K')));
    // The key starts over when it runs out: A with a and B with b give 20, then C (43) with a (61)
    // gives 22.
    EXPECT_EQ(XorString("ab", "ABC"), AnsiString("\x20\x20\x22"));
    const AnsiString longText(std::string(300, 'x'));
    EXPECT_EQ(XorString("k", longText).Length(), 300) << "long texts are not cut";
}

// The system's converter, as an independent reference for the code page tables.
std::string Iconv(const char* to, const char* from, unsigned char byte, bool& ok) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open reports failure by the value -1 cast to its handle type, not by a null pointer.
    // Such a handle must not reach iconv or iconv_close.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ok = false;
        return {};
    }
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inp = in;
    char* outp = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    // iconv moves outp forward as it writes and returns -1 for a byte it cannot convert. The
    // distance from out is therefore the length of the result.
    ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return std::string(out, static_cast<std::size_t>(outp - out));
}

TEST(StrUtilsTest, OemConversionAgreesWithTheSystemTables) {
    bool available = false;
    // A trial conversion of a plain letter shows whether the system knows both code pages; its
    // result is not needed.
    Iconv("IBM850", "CP1252", 'A', available);
    if (!available) GTEST_SKIP() << "the system has no converter for code page 850";
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        bool ok = false;
        const std::string oem = Iconv("IBM850", "CP1252", static_cast<unsigned char>(b), ok);
        // Bytes that iconv cannot convert to a single byte are left out, since there is no
        // reference to compare them with. The fallback characters for such bytes have their own
        // test below.
        if (ok && oem.size() == 1) {
            EXPECT_EQ(StrToOem(AnsiString(static_cast<char>(b))).str(), oem) << "ANSI byte " << b;
            ++compared;
        }
        const std::string ansi = Iconv("CP1252", "IBM850", static_cast<unsigned char>(b), ok);
        if (ok && ansi.size() == 1) {
            EXPECT_EQ(OemToAnsiStr(AnsiString(static_cast<char>(b))).str(), ansi) << "OEM byte " << b;
        }
    }
    // Guards against passing with hardly anything compared, because a failed conversion is
    // silently left out above. Only the ANSI to OEM direction is counted.
    EXPECT_GT(compared, 200);
}

TEST(StrUtilsTest, OemConversionFallsBackToPlainCharacters) {
    // Each character without a counterpart is replaced by one plain character, so the ellipsis
    // becomes a single dot. The literal with the dash is split because b is a hex digit and would
    // join the escape before it.
    ExpectAll({
        {"typographic quotes", StrToOem("\x93x\x94"), "\"x\""},
        {"dashes and ellipsis", StrToOem("a\x96" "b\x85"), "a-b."},
        {"no counterpart", StrToOem("\x81"), "?"},
        {"box drawing", OemToAnsiStr("\xC4\xB3\xC5\xDB"), "-|+#"},
        {"accents round trip", OemToAnsiStr(StrToOem("\xE9\xE8\xC4\xFC\xDF")), "\xE9\xE8\xC4\xFC\xDF"},
        {"empty", StrToOem(""), ""},
    });
}

TEST(StrUtilsTest, CommandLineSwitches) {
    const TCharSet switches{'/', '-'};
    // Element 0 is the program's name, and a switch's value is the parameter after it. Names are
    // compared without regard to case.
    const std::vector<AnsiString> params = {"dyno", "/INI", "bench.ini", "-x", "/", "v", "-last"};
    EXPECT_EQ(ux::CmdLineArgOf(params, "ini", switches), "bench.ini");
    // The parameter after the switch is returned as it stands, even when it looks like a switch
    // itself.
    EXPECT_EQ(ux::CmdLineArgOf(params, "X", switches), "/");
    EXPECT_EQ(ux::CmdLineArgOf(params, "last", switches), "") << "no parameter after the switch";
    EXPECT_EQ(ux::CmdLineArgOf(params, "", switches), "") << "a lone switch character does not qualify";
    EXPECT_EQ(ux::CmdLineArgOf(params, "dyno", switches), "") << "the program name is no parameter";
    EXPECT_EQ(ux::CmdLineArgOf({"p", "xini", "v"}, "ini", TCharSet()), "v")
        << "without switch characters the first character is dropped all the same";
    // With switch characters given, a parameter that does not start with one is no switch, even if
    // its text equals the name.
    EXPECT_EQ(ux::CmdLineArgOf({"p", "ini", "v"}, "ini", switches), "");

    const std::vector<AnsiString> own = ux::ProgramParameters();
    ASSERT_FALSE(own.empty());
    EXPECT_NE(own[0].Pos("utilities_tests"), 0) << own[0];
}

// The program's parameters are the system's UTF-8: one with an umlaut arrives as the
// program's byte, one the program's text cannot hold is refused by name. The test
// starts this test program again with such a parameter, and the second run checks
// its own parameters.
TEST(StrUtilsTest, ProgramParametersCrossByTheSystemTextRule) {
    // The variable is set only for the second run, so it decides which half of the test runs. In
    // the second run it also carries the expected result.
    if (const char* expected = std::getenv("DYNO_UX_PARAMETER_EXPECTED")) {
        if (std::string(expected) == "refused") {
            try {
                ux::ProgramParameters();
                ADD_FAILURE() << "no exception";
            } catch (const fw::ESystemText& error) {
                // Position 1 means the message begins with this text. The refused parameter is
                // number 2 because the program's name is 0 and the filter flag is 1.
                EXPECT_EQ(error.Message.Pos("The program's parameter 2 \"?\" cannot be used"), 1) << error.Message;
            }
        } else {
            const std::vector<AnsiString> own = ux::ProgramParameters();
            // Program name, filter flag and the parameter under test. The assertion stops the test
            // before own[2] is read from a shorter list.
            ASSERT_EQ(own.size(), 3u);
            EXPECT_EQ(own[2], expected);
            // Only the first dash of the filter flag is dropped as the switch character, so the
            // name searched for keeps the second. The parameter after the flag is the one under
            // test.
            EXPECT_EQ(GetCmdLineArg("-gtest_filter=StrUtilsTest.ProgramParametersCrossByTheSystemTextRule", {'-'}),
                      expected);
        }
        // Without this return the second run would go on to start programs of its own, without
        // end.
        return;
    }
    struct Case {
        const char* parameter;  // the system's text
        const char* expected;   // the program's, or "refused"
    };
    // The first is an o with umlaut, two bytes in UTF-8 and the single byte F6 in the program's
    // text. The second is one character of three bytes that the program's text cannot hold.
    const Case cases[] = {{"w\xC3\xB6rk", "w\xF6rk"}, {"\xE6\x97\xA5", "refused"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        // The link names the running program itself, whatever directory the test was started from.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set after the fork, so the variable reaches the new program but not the parent,
            // which would otherwise take the other branch if the test were repeated.
            setenv("DYNO_UX_PARAMETER_EXPECTED", c.expected, 1);
            // The filter limits the second run to this test. The closing null must be cast to a
            // pointer because execl takes a variable argument list.
            execl(self.c_str(), self.c_str(), "--gtest_filter=StrUtilsTest.ProgramParametersCrossByTheSystemTextRule",
                  c.parameter, static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and buffers copied from
            // the parent, and 127 makes the parent's check fail.
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The checks of the second run reach this one only through its exit status. An end by a
        // signal counts as a failure too, since WIFEXITED is then false.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second run failed: " << status;
    }
}

}  // namespace
