// Work blocks, byte helpers, text helpers and command lines.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/SysUtils.h"
#include "platform/runtime/SystemText.h"
#include "utilities/CtrlUtils.h"

namespace {

// Checks work blocks, byte moves and compares, small text helpers, environment lookup and
// command-line splitting by feeding them edge cases and comparing the results. The tests share no
// data: a block lives from its allocation to the free or zero resize in the same test, and a
// variable set in the process environment is unset there again. AllZero serves the block test,
// showing that fresh and grown memory is cleared.
bool AllZero(const void* p, int size) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (int i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

TEST(WorkBlockTest, AllocateResizeAndFree) {
    EXPECT_EQ(AllocMemo(0), nullptr);
    EXPECT_EQ(AllocMemo(-5), nullptr);

    void* block = AllocMemo(16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GetMemoSize(block), 16);
    EXPECT_TRUE(AllZero(block, 16));
    // The pattern marks the old 16 bytes, so after the resize byte 15 shows what was kept and the
    // 4080 bytes from offset 16 show what was cleared.
    std::memset(block, 0xAB, 16);

    block = ReallocMemo(block, 4096);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GetMemoSize(block), 4096);
    EXPECT_EQ(static_cast<unsigned char*>(block)[15], 0xAB) << "the old bytes stay";
    EXPECT_TRUE(AllZero(static_cast<char*>(block) + 16, 4096 - 16)) << "the new bytes are zero";

    block = ReallocMemo(block, 8);
    EXPECT_EQ(GetMemoSize(block), 8);
    EXPECT_EQ(static_cast<unsigned char*>(block)[7], 0xAB);

    // FreeMemo nulls the pointer it is handed, here the copy in typed. The variable block keeps
    // the stale address, so the size query must give 0 without relying on the memory behind it.
    unsigned char* typed = static_cast<unsigned char*>(block);
    FreeMemo(typed);
    EXPECT_EQ(typed, nullptr);
    EXPECT_EQ(GetMemoSize(block), 0) << "a freed block is no block";
}

TEST(WorkBlockTest, ForeignAndNullPointers) {
    int local = 0;
    EXPECT_EQ(GetMemoSize(&local), 0);
    EXPECT_EQ(GetMemoSize(nullptr), 0);
    void* none = nullptr;
    FreeMemo(none);  // nothing happens
    EXPECT_EQ(none, nullptr);
    void* foreign = &local;
    EXPECT_THROW(FreeMemo(foreign), Exception) << "freeing what is no block would corrupt the heap";
    EXPECT_THROW(ReallocMemo(&local, 8), Exception);
    // A null block makes ReallocMemo allocate, and a size of 0 makes it free, so fresh needs no
    // FreeMemo afterwards.
    void* fresh = ReallocMemo(nullptr, 3);
    EXPECT_EQ(GetMemoSize(fresh), 3);
    EXPECT_EQ(ReallocMemo(fresh, 0), nullptr) << "resizing to nothing frees";
}

TEST(ByteHelpersTest, CompareMem) {
    const char a[] = "abcdefgh";
    const char b[] = "abcdefgX";
    struct Case {
        const void* p1;
        const void* p2;
        int size;
        bool equal;
    };
    const Case cases[] = {
        {a, b, 7, true},       // one group of four and three single bytes
        {a, b, 8, false},      // differs in the last single byte
        {a, b + 1, 4, false},  // differs in the first group
        {a + 1, a + 1, 5, true},
        {a, b, 0, true},
        {a, b, -3, true},
    };
    for (const Case& c : cases) EXPECT_EQ(CompareMem(c.p1, c.p2, c.size), c.equal) << c.size;
}

TEST(ByteHelpersTest, PointerStepsAndMoves) {
    std::int32_t items[6] = {0, 1, 2, 3, 4, 5};
    // The arguments are target index, source index and count, in elements. Copying upwards from
    // the low end would smear item 0 into {0, 0, 0, 0, 0, 5}, so the overlap has to be handled.
    HugeMove(items, 1, 0, 4);  // overlapping, towards the end
    EXPECT_EQ(std::vector<int>(items, items + 6), (std::vector<int>{0, 0, 1, 2, 3, 5}));
    HugeMove(items, 0, 2, 4);  // overlapping, towards the start
    EXPECT_EQ(std::vector<int>(items, items + 6), (std::vector<int>{1, 2, 3, 5, 3, 5}));

    char text[] = "abcdef";
    // A plain forward byte copy would read the already overwritten index 2 and give "ababaf".
    HMemCpy(text + 2, text, 3);
    EXPECT_STREQ(text, "ababcf");

    std::int32_t* p = items;
    HugeInc(p, 8);
    EXPECT_EQ(p, items + 2) << "steps count bytes";
    HugeDec(p, 4);
    EXPECT_EQ(p, items + 1);
    EXPECT_EQ(HugeOffset(items, 12), static_cast<void*>(items + 3));
}

TEST(TextHelpersTest, SmallTexts) {
    EXPECT_EQ(ResStr("Disk full"), "Disk full");
    EXPECT_EQ(DropT("TForm"), "Form");
    EXPECT_EQ(DropT("tButton"), "Button");
    EXPECT_EQ(DropT("T"), "T");
    EXPECT_EQ(DropT("Form"), "Form");
    EXPECT_EQ(DropT(""), "");

    const Variant values[] = {Variant(7), Variant("x")};
    // The second argument is the highest index, not a count: -1 means no values and gives Null, 0
    // means one value, 1 means two.
    EXPECT_TRUE(MakeVariant(values, -1).IsNull());
    EXPECT_EQ(MakeVariant(values, 0).VarType(), varInteger) << "one value is that value, not an array";
    const Variant both = MakeVariant(values, 1);
    ASSERT_TRUE(both.IsArray());
    EXPECT_EQ(both.HighBound(), 1);
    EXPECT_EQ(both.Item(1).AsString(), "x");
    EXPECT_EQ(AnsiUpperFirstChar("hELLO wORLD"), "Hello world");
    // The literals are split because C and c are hex digits and would be swallowed by the escape
    // before them.
    EXPECT_EQ(AnsiUpperFirstChar("\xE9" "COLE"), "\xC9" "cole");
    EXPECT_EQ(AnsiUpperFirstChar(""), "");

    char* copy = StrPAlloc("bench");
    EXPECT_STREQ(copy, "bench");
    StrDispose(copy);
    AnsiString s = "abc";
    EXPECT_STREQ(StringToPChar(s), "abc");
    AnsiString empty;
    EXPECT_STREQ(StringToPChar(empty), "");
}

TEST(TextHelpersTest, EnvironmentVariables) {
    ::setenv("DYNO_UX_TEST_VAR", "roller=2", 1);
    EXPECT_EQ(GetEnvVar("DYNO_UX_TEST_VAR"), "roller=2");
    ::unsetenv("DYNO_UX_TEST_VAR");
    EXPECT_EQ(GetEnvVar("DYNO_UX_TEST_VAR"), "");
    const std::string longValue(5000, 'v');
    ::setenv("DYNO_UX_TEST_VAR", longValue.c_str(), 1);
    EXPECT_EQ(GetEnvVar("DYNO_UX_TEST_VAR").Length(), 5000) << "long values come whole";
    ::unsetenv("DYNO_UX_TEST_VAR");
    // The system's texts are UTF-8, the program's Windows-1252: a folder name with an
    // umlaut must arrive as the program's one byte, so that it opens the same folder.
    ::setenv("DYNO_UX_TEST_VAR", "/home/m\xC3\xBCller", 1);
    EXPECT_EQ(GetEnvVar("DYNO_UX_TEST_VAR"), "/home/m\xFCller");
    ::unsetenv("DYNO_UX_TEST_VAR");
    ::setenv("DYNO_UX_T\xC3\x84ST", "yes", 1);
    EXPECT_EQ(GetEnvVar("DYNO_UX_T\xC4ST"), "yes") << "the name is looked up in the system's text";
    ::unsetenv("DYNO_UX_T\xC3\x84ST");    // A value the program's text cannot hold is refused by name, not spelt with '?'.
    ::setenv("DYNO_UX_TEST_VAR", "/home/\xE6\x97\xA5", 1);
    try {
        GetEnvVar("DYNO_UX_TEST_VAR");
        ADD_FAILURE() << "no exception";
    } catch (const fw::ESystemText& error) {
        // Pos counts from 1, so 1 means the message starts with this text. The three UTF-8 bytes
        // are one character and appear as one '?'.
        EXPECT_EQ(error.Message.Pos("The value of DYNO_UX_TEST_VAR \"/home/?\" cannot be used"), 1) << error.Message;
    }
    ::unsetenv("DYNO_UX_TEST_VAR");
}

// Parameters are joined again with single blanks: an empty one drops out, and one holding a blank
// gets quotes round the whole word, so a"b c"d becomes "ab cd".
TEST(CommandLineTest, SplitIntoProgramAndParameters) {
    struct Case {
        const char* line;
        const char* exe;
        const char* params;
    };
    const Case cases[] = {
        {"\"C:\\Program Files\\dyno.exe\" /fast \"two words\"", "C:\\Program Files\\dyno.exe", "/fast \"two words\""},
        {"   \t ", "", ""},
        {"", "", ""},
        {"dyno \"\" x", "dyno", "x"},
        {"dyno a\"b c\"d", "dyno", "\"ab cd\""},
        {"\"unterminated quote", "unterminated quote", ""},
        {"  dyno   one\ttwo  ", "dyno", "one two"},
    };
    for (const Case& c : cases) {
        // Both outputs start as "old" so that a blank line shows whether they are really emptied.
        AnsiString exe = "old", params = "old";
        SplitCommandLine(c.line, exe, params);
        EXPECT_EQ(exe, c.exe) << c.line;
        EXPECT_EQ(params, c.params) << c.line;
    }
}

TEST(CommandLineTest, CountAndPickParameters) {
    const AnsiString line = "dyno \"\" first \"sec ond\"";
    // The count includes the program itself: dyno, first and sec ond make 3, so the valid indexes
    // run from 0 to 2, and -1 and 3 give an empty text.
    EXPECT_EQ(ux::CommandLineParamCount(line), 3) << "\"\" is skipped, not counted";
    EXPECT_EQ(ux::CommandLineParamStr(line, 0), "dyno");
    EXPECT_EQ(ux::CommandLineParamStr(line, 2), "sec ond");
    EXPECT_EQ(ux::CommandLineParamStr(line, 3), "");
    EXPECT_EQ(ux::CommandLineParamStr(line, -1), "");
    // The explicit length 7 keeps the zero inside the string; reading on past it would give three
    // words instead of two.
    EXPECT_EQ(ux::CommandLineParamCount(AnsiString(std::string("a b\0c d", 7))), 2) << "the line ends at a zero";
    const std::string longParam(300, 'p');
    EXPECT_EQ(ux::CommandLineParamStr(AnsiString("dyno " + longParam), 1).Length(), 300) << "taken whole";
}

}  // namespace
