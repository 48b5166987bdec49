// The rule for text between the program (Windows-1252) and the system (UTF-8):
// every program text reaches the system, a system text comes back only when
// Windows-1252 holds all of it, and a refused one is named with the reason.
#include <gtest/gtest.h>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/SystemText.h"

namespace {

TEST(SystemText, EveryProgramTextReachesTheSystemAndComesBackTheSame) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    AnsiString back;
    ASSERT_TRUE(fw::FromSystemText(fw::ToSystemText(all), back));
    EXPECT_EQ(back.str(), all);
}

TEST(SystemText, SystemTextsComeBackOnlyWhenWindows1252HoldsThem) {
    struct Case {
        const char* system;
        bool held;
        const char* program;  // when held
    };
    const Case cases[] = {
        {"/home/dyno/work", true, "/home/dyno/work"},
        {"/tmp/w\xC3\xB6rk", true, "/tmp/w\xF6rk"},                      // o-diaeresis
        {"\xE2\x82\xAC \xC5\x92 \xC5\xB8", true, "\x80 \x8C \x9F"},      // euro, OE, Y-diaeresis
        {"\xC2\x81\xC2\x9D", true, "\x81\x9D"},                           // the two undefined bytes' C1 controls
        {"what?", true, "what?"},                                         // a question mark is a character like any
        {"", true, ""},
        {"/tmp/\xE6\x97\xA5\xE6\x9C\xAC", false, nullptr},                // Japanese
        {"\xC4\x9B", false, nullptr},                                      // e-caron: Latin, but not Windows-1252
        {"\xF0\x9F\x9A\x97", false, nullptr},                              // outside the basic plane
        {"\xEF\xBF\xBD", false, nullptr},                                  // the replacement character itself
        {"caf\xE9", false, nullptr},                                       // Latin-1 bytes: no UTF-8
        {"a\xC3", false, nullptr},                                         // a cut sequence
        {"\xC0\xAF", false, nullptr},                                      // an overlong form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        AnsiString text("unchanged");
        EXPECT_EQ(fw::FromSystemText(c.system, text), c.held);
        EXPECT_EQ(text.str(), c.held ? c.program : "unchanged");
        EXPECT_EQ(fw::ProgramTextOrEmpty(c.system).str(), c.held ? c.program : "");
        if (c.held) EXPECT_EQ(fw::ProgramText(c.system, "The name").str(), c.program);
        else EXPECT_THROW(fw::ProgramText(c.system, "The name"), fw::ESystemText);
    }
}

TEST(SystemText, ARefusedTextIsNamedWithTheReason) {
    EXPECT_EQ(fw::UnusableNameText("The working folder", "/home/\xE6\x97\xA5\xE6\x9C\xAC/w\xC3\xB6rk"),
              "The working folder \"/home/?\?/w\xF6rk\" cannot be used: it holds the character U+65E5, "
              "which the program's text (Windows-1252) cannot hold");
    EXPECT_EQ(fw::UnusableNameText("The file", "caf\xE9.z8p"),
              "The file \"caf?.z8p\" cannot be used: it holds bytes that are no UTF-8 text");
    try {
        fw::ProgramText("/tmp/\xF0\x9F\x9A\x97", "The value of TMPDIR");
        FAIL() << "no exception";
    } catch (const fw::ESystemText& error) {
        EXPECT_EQ(error.Message, "The value of TMPDIR \"/tmp/?\" cannot be used: it holds the character U+1F697, "
                                 "which the program's text (Windows-1252) cannot hold");
    }
}

TEST(SystemText, TheExactConversionSaysWhereItStopped) {
    std::string bytes = "kept";
    Cp1252Miss miss;
    EXPECT_FALSE(Utf8ToCp1252Exact("ab\xC3\xA4\xE6\x97\xA5", bytes, &miss));
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(miss.offset, 4u);
    EXPECT_EQ(miss.codePoint, U'\u65E5');
    EXPECT_FALSE(miss.invalid);
    EXPECT_FALSE(Utf8ToCp1252Exact("ab\xFF", bytes, &miss));
    EXPECT_EQ(miss.offset, 2u);
    EXPECT_TRUE(miss.invalid);
    // The lossy conversion for shown texts stays as it was.
    EXPECT_EQ(Utf8ToCp1252("ab\xC3\xA4\xE6\x97\xA5"), "ab\xE4?");
}

}  // namespace
