/*
 * Pins down the behaviour of the string class, the string helpers and the exception types by
 * comparing results with literal values. Positions count from one. Substring and editing calls
 * clip arguments that lie outside the text, while indexing and failed number conversions throw.
 * Text is made of single Windows-1252 bytes, so several cases use bytes above 0x7F, where signed
 * characters or ASCII-only rules would give other results. The tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/SysUtils.h"

TEST(AnsiString, SubStringAndPosCountFromOne) {
    const AnsiString text("Hold'n Go");
    EXPECT_EQ(text.SubString(1, 4), "Hold");
    EXPECT_EQ(text.SubString(8, 10), "Go");
    EXPECT_EQ(text.SubString(20, 2), "");
    // Positions 0 to 2 are asked for and only 1 and 2 exist, so two characters come back, not
    // three.
    EXPECT_EQ(text.SubString(0, 3), "Ho");   // the part before the text is clipped
    EXPECT_EQ(text.SubString(-5, 3), "");
    // Start plus count would overflow a 32-bit int here, so the end has to be clipped without
    // forming that sum.
    EXPECT_EQ(text.SubString(2, 0x7fffffff), "old'n Go");
    EXPECT_EQ(text.SubString(-2, 0x7fffffff), "Hold'n Go");
    EXPECT_EQ(text.Pos("Go"), 8);
    EXPECT_EQ(text.Pos("x"), 0);
    // An empty search text gives the same 0 as one that is not found.
    EXPECT_EQ(text.Pos(""), 0);
}

TEST(AnsiString, IndexOutsideTheTextRaisesRangeError) {
    AnsiString text("abc");
    EXPECT_EQ(text[1], 'a');
    EXPECT_EQ(text[3], 'c');
    text[2] = 'X';
    EXPECT_EQ(text, "aXc");
    EXPECT_THROW(text[0], ERangeError);
    EXPECT_THROW(text[4], ERangeError);
    // The const form of indexing is checked as well; in an empty text even position 1 is out of
    // range.
    const AnsiString empty;
    EXPECT_THROW(empty[1], ERangeError);
}

TEST(AnsiString, InsertDeleteAndSetLengthClipToTheText) {
    struct Case { const char* start; const char* what; int index; const char* expected; };
    // Index 6 is one past the end of "bench" and appends; 99 is pulled back to that place and -3
    // forward to the start.
    const Case inserts[] = {
        {"bench", "the ", 1, "the bench"}, {"bench", "!", 6, "bench!"},
        {"bench", "!", 99, "bench!"}, {"bench", "<", -3, "<bench"}, {"bench", "-", 3, "be-nch"},
    };
    for (const Case& c : inserts) {
        AnsiString s(c.start);
        s.Insert(c.what, c.index);
        EXPECT_EQ(s, c.expected) << c.start << " at " << c.index;
    }
    struct DeleteCase { int index; int count; const char* expected; };
    // Unlike SubString, a start before the text is not clipped: index 0 with count 2 deletes
    // nothing rather than the first character. Only a count that runs past the end is cut, as in 4
    // with 99.
    const DeleteCase deletes[] = {
        {1, 2, "nch"}, {4, 99, "ben"}, {0, 2, "bench"}, {6, 1, "bench"}, {2, 0, "bench"}, {2, -1, "bench"},
    };
    for (const DeleteCase& c : deletes) {
        AnsiString s("bench");
        s.Delete(c.index, c.count);
        EXPECT_EQ(s, c.expected) << c.index << "," << c.count;
    }
    AnsiString s("roller");
    s.SetLength(4);
    EXPECT_EQ(s, "roll");
    // Growing adds characters that count towards the length, so the text now contains zero bytes
    // and does not end at the first one.
    s.SetLength(6);
    EXPECT_EQ(s.Length(), 6);
    EXPECT_EQ(s[6], '\0');
    s.SetLength(-1);
    EXPECT_TRUE(s.IsEmpty());
}

TEST(AnsiString, TrimRemovesBlanksAndControls) {
    const AnsiString text(" \t kW \r\n");
    EXPECT_EQ(text.Trim(), "kW");
    EXPECT_EQ(text.TrimLeft(), "kW \r\n");
    EXPECT_EQ(text.TrimRight(), " \t kW");
    // As a signed char 0xA0 is negative and would pass a "not above space" test, so trimming has
    // to compare unsigned bytes.
    EXPECT_EQ(AnsiString("\xA0x\xA0").Trim(), "\xA0x\xA0");  // no-break space is text
}

TEST(AnsiString, NumbersBecomeTextAndBack) {
    EXPECT_EQ(AnsiString(-42), "-42");
    // The largest 32-bit unsigned value; converted through int it would read -1.
    EXPECT_EQ(AnsiString(4294967295u), "4294967295");
    EXPECT_EQ(AnsiString(4.5), "4.5");
    // The short decimal form is expected, not the digits of the nearest binary value.
    EXPECT_EQ(AnsiString(0.1), "0.1");
    EXPECT_EQ(AnsiString(1e20), "1E20");
    EXPECT_EQ(AnsiString(2.5L), "2.5");
    EXPECT_EQ(AnsiString(0.25f), "0.25");
    EXPECT_EQ(AnsiString(" 17").ToInt(), 17);
    EXPECT_EQ(AnsiString("x").ToIntDef(-1), -1);
    // A comma is accepted as the decimal separator.
    EXPECT_DOUBLE_EQ(AnsiString("4,5").ToDouble(), 4.5);
    EXPECT_THROW(AnsiString("12x").ToInt(), EConvertError);
    EXPECT_THROW(AnsiString("").ToDouble(), EConvertError);
}

TEST(AnsiString, ConcatenationWithCharsAppendsTheCharacter) {
    AnsiString s("rpm");
    // The character must not be taken as a number, or ':' would append "58".
    EXPECT_EQ(s + ':', "rpm:");
    EXPECT_EQ('[' + s, "[rpm");
    EXPECT_EQ("n=" + s + AnsiString(5), "n=rpm5");
}

TEST(AnsiString, ComparesBytesUnsigned) {
    // As signed chars, 0xE4 would be -28 and sort below 'Z', which is 90.
    EXPECT_LT(AnsiString("Z"), AnsiString("\xE4"));  // byte 0xE4 sorts above ASCII
    EXPECT_LT(AnsiString("ab"), AnsiString("abc"));
    EXPECT_TRUE(AnsiString("a") == "a");
    EXPECT_TRUE(AnsiString("") == static_cast<const char*>(nullptr));
    EXPECT_LT(AnsiString("a"), "b");
}

TEST(AnsiString, SprintfUsesTheCLocaleAndAppends) {
    AnsiString s;
    // 123.456 rounds to "123.46", six characters, so the width of 7 adds one leading space.
    s.sprintf("%7.2f kW", 123.456);
    EXPECT_EQ(s, " 123.46 kW");
    s.cat_sprintf(" at %d rpm", 5400);
    EXPECT_EQ(s, " 123.46 kW at 5400 rpm");
    EXPECT_EQ(AnsiString::Format("%s=%03d", "n", 7), "n=007");
}

TEST(AnsiString, CaseOfWindows1252Letters) {
    // Most pairs here differ by 0x20, as 0xE4 and 0xC4 do, but 0x9A becomes 0x8A and 0xFF becomes
    // 0x9F. Sharp s, 0xDF, has no capital in this code page and stays.
    EXPECT_EQ(AnsiString("Dyno \xE4\xF6\xFC\xE9 \x9A\xFF \xDF").UpperCase(), "DYNO \xC4\xD6\xDC\xC9 \x8A\x9F \xDF");
    EXPECT_EQ(AnsiString("\xC4\xD6\xDC \x8C").LowerCase(), "\xE4\xF6\xFC \x9C");
    EXPECT_EQ(UpperCase("\xE4x"), "\xE4X");  // the plain form changes ASCII letters only
    // These two also lie 0x20 apart, so a plain offset rule would turn one sign into the other.
    EXPECT_EQ(AnsiString("\xF7\xD7").UpperCase(), "\xF7\xD7");  // division and multiplication signs
}

TEST(StringUtils, LocaleOrderPutsAccentsNextToTheirLetter) {
    // symbols < digits < letters; accents after the plain letter; case only as tie-break
    const char* ordered[] = {"-", "1", "a", "A", "\xE4", "\xC4", "ab", "b", "B", "z"};
    // Checks neighbours only, so a failure names the exact pair that is out of order.
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i)
        EXPECT_LT(AnsiCompareStr(ordered[i], ordered[i + 1]), 0) << ordered[i] << " < " << ordered[i + 1];
    // The literal is split because a hex escape would otherwise take the following "a" as another
    // digit.
    EXPECT_LT(AnsiCompareStr("\xDF" "a", "sb"), 0);  // sharp s sorts with s
    // Against "sb" the second letter decides; against "sa" the letters are equal, and sharp s then
    // sorts after the plain s.
    EXPECT_GT(AnsiCompareStr("\xDF" "a", "sa"), 0);
    EXPECT_EQ(AnsiCompareText("Motor", "MOTOR"), 0);
    EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);   // byte order would say otherwise
    EXPECT_GT(CompareStr("apple", "Banana"), 0);
    EXPECT_EQ(CompareText("Motor", "mOTOR"), 0);
    // Ignoring case does not ignore accents.
    EXPECT_NE(AnsiCompareText("\xE4", "a"), 0);
    EXPECT_TRUE(AnsiSameText("\xC4ra", "\xE4RA"));
}

TEST(StringUtils, QuotingAndReplacing) {
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
    // Reading stops at the closing quote and drops what follows; a doubled quote inside counts as
    // one character.
    EXPECT_EQ(AnsiDequotedStr("'it''s' rest", '\''), "it's");
    EXPECT_EQ(AnsiDequotedStr("'open", '\''), "open");
    EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
    EXPECT_EQ(StringReplace("a.b.c", ".", ",", {}), "a,b.c");
    EXPECT_EQ(StringReplace("a.b.c", ".", ",", {rfReplaceAll}), "a,b,c");
    EXPECT_EQ(StringReplace("Kw kW", "KW", "kW", {rfReplaceAll, rfIgnoreCase}), "kW kW");
    // Inserted text is not searched again; otherwise this replacement would never end.
    EXPECT_EQ(StringReplace("aaa", "a", "aa", {rfReplaceAll}), "aaaaaa");
    // An empty pattern matches nowhere, so the text comes back unchanged.
    EXPECT_EQ(StringReplace("abc", "", "x", {rfReplaceAll}), "abc");
}

TEST(Exceptions, MessageAndHierarchy) {
    try {
        throw EReadError("Stream read error");
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message, "Stream read error");
        EXPECT_STREQ(e.what(), "Stream read error");
    }
    try {
        Abort();
    } catch (const Exception& e) {
        EXPECT_NE(dynamic_cast<const EAbort*>(&e), nullptr);
    }
    const EInOutError io("Disk full", 28);
    EXPECT_EQ(io.ErrorCode, 28);
    const EWin32Error os("Win32 Error", 5u);
    // Reads the code through the base type, which shows both the inheritance and that the base
    // holds the same value.
    EXPECT_EQ(static_cast<const EOSError&>(os).ErrorCode, 5u);
    EXPECT_THROW(throw EFCreateError("x"), EStreamError);
    EXPECT_THROW(throw EZeroDivide("x"), EMathError);
}
