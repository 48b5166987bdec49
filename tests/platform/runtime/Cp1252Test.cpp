/*
 * Checks the conversion between single-byte Windows-1252 text and UTF-16 or UTF-8. Every byte must
 * survive the way to Unicode and back, while text with no byte of its own, or malformed input,
 * turns into question marks instead of an error.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Cp1252.h"

TEST(Cp1252, EveryByteSurvivesARoundTripThroughUnicode) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::u16string wide = Cp1252ToUtf16(all);
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(Utf16ToCp1252(wide), all);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, TableEntries) {
    struct Case { unsigned char byte; char32_t codePoint; };
    // Bytes such as 0x81 and 0x9D map to the code point of the same number, which is what lets all
    // 256 bytes round-trip.
    const Case cases[] = {
        {0x41, U'A'}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x9D, 0x009D}, {0x8A, 0x0160}, {0x96, 0x2013}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xB0, 0x00B0}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToCodePoint(c.byte), c.codePoint) << int(c.byte);
        EXPECT_EQ(static_cast<unsigned char>(CodePointToCp1252(c.codePoint)), c.byte) << int(c.byte);
    }
    // The literal is split before the C, which would otherwise be read as another hexadecimal
    // digit of the escape.
    EXPECT_EQ(Cp1252ToUtf8("\x80 \xB0" "C"), "\u20AC \u00B0C");
}

TEST(Cp1252, UnmappableTextBecomesQuestionMarks) {
    // U+0080 and U+0099 have no byte (0x80 and 0x99 hold the euro and trade mark signs)
    EXPECT_EQ(Utf16ToCp1252(u"\u0080\u0099\u4E2D"), "???");
    EXPECT_EQ(Utf16ToCp1252(u"a\U0001F600b"), "a?b");       // a surrogate pair is one '?'
    EXPECT_EQ(Utf16ToCp1252(std::u16string(1, char16_t(0xD800)) + u"x"), "?x");  // lone surrogate
    EXPECT_EQ(Utf8ToCp1252("\u20AC\xC3\xA4"), "\x80\xE4");
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");                // cut sequence
    EXPECT_EQ(Utf8ToCp1252("\xC0\xAF" "b"), "?b");         // overlong form
    EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "?");          // encoded surrogate
    EXPECT_EQ(Utf8ToCp1252("\xFF" "c"), "?c");
}
