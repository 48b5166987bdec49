// Stream functions on memory streams: values written and read back, line ends by
// mode, reading up to a delimiter, scanning numbers, and the tag and attribute readers.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Streams.h"
#include "platform/runtime/SysUtils.h"
#include "numerics/StreamFunctions.h"

namespace {

// Puts text or binary values into a stream and checks both what a reader returns and where it
// leaves the position. Load replaces the content and rewinds, and Rest returns what has not been
// read yet. Consecutive calls on one stream continue where the last one stopped, so the
// expectations within a test depend on their order. The final test runs the tag reader on an open
// C file in the same way.
class TextStream : public ::testing::Test {
protected:
    void Load(const std::string& text) {
        s.Clear();
        s.WriteBuffer(text.data(), static_cast<int>(text.size()));
        s.SetPosition(0);
    }
    std::string Rest() { return StreamAsString(&s).str(); }
    TMemoryStream s;
};

TEST_F(TextStream, ValuesRoundTrip) {
    WriteExtendedToStream(&s, 1.0L / 3.0L);
    // Far outside the range of a double, so a detour through one would lose the value.
    WriteExtendedToStream(&s, -1e4000L);
    WriteLongintToStream(&s, -2);
    WriteLnStream(&s, AnsiString(std::string(5000, 'x')));
    // Two extended values of 10 bytes, an integer of 4, and 5000 characters followed by a two-byte
    // line end.
    EXPECT_EQ(s.Size(), 10 + 10 + 4 + 5002);
    const auto* bytes = static_cast<const unsigned char*>(s.Memory());
    EXPECT_EQ(bytes[20], 0xFE);  // little-endian -2
    EXPECT_EQ(bytes[23], 0xFF);
    s.SetPosition(0);
    // Preset to the opposite of what is expected, so the reader has to set it itself.
    bool err = true;
    EXPECT_EQ(ReadExtendedFromStream(&s, err), 1.0L / 3.0L);
    EXPECT_FALSE(err);
    EXPECT_EQ(ReadExtendedFromStream(&s, err), -1e4000L);
    EXPECT_EQ(ReadLongintFromStream(&s, err), -2);
    bool end = true;
    EXPECT_EQ(ReadLnStream(&s, end, 4).Length(), 5000);
    EXPECT_FALSE(end);
    // Nothing is left, so the value is 0 and only err tells it from a stored zero.
    EXPECT_EQ(ReadLongintFromStream(&s, err), 0);
    EXPECT_TRUE(err);
}

TEST_F(TextStream, LineEndModes) {
    // Modes 0 and 4 take the CR LF pair as one end. Modes 1 and 2 stop at the CR and leave the LF
    // for the next read. Modes 3 and 9 see no line end here, drop both characters and run on to
    // the end of the stream.
    const struct {
        int mode;
        const char* line;
        bool end;
        const char* rest;
    } cases[] = {
        {0, "a", false, "b"},  {1, "a", false, "\nb"}, {2, "a", false, "\nb"},
        {3, "ab", true, ""},   {4, "a", false, "b"},   {9, "ab", true, ""},
    };
    for (const auto& c : cases) {
        Load("a\r\nb");
        bool end = !c.end;
        EXPECT_EQ(ReadLnStream(&s, end, c.mode), c.line) << c.mode;
        EXPECT_EQ(end, c.end) << c.mode;
        EXPECT_EQ(Rest(), c.rest) << c.mode;
    }
    // Mode 3 ends a line at LF CR, in that order. Of the control characters inside a line the tab
    // stays and the 0x01 is dropped.
    Load("x\n\r y\t\x01z");
    bool end = false;
    EXPECT_EQ(ReadLnStream(&s, end, 3), "x");
    EXPECT_EQ(ReadLnStream(&s, end, 3), " y\tz");
    EXPECT_TRUE(end);
}

TEST_F(TextStream, ReadUntilFindAndCount) {
    std::string text(300, '.');
    text += "<END>tail";
    Load(text);
    int found = 5;
    // The delimiter matches without regard to case and is returned as it stands in the stream.
    EXPECT_EQ(ReadStreamUntil(&s, "<end>", found).str(), std::string(300, '.') + "<END>");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(Rest(), "tail");
    Load("no mark here");
    EXPECT_EQ(ReadStreamUntil(&s, "mark!", found), "no mark here");
    // Without a match found is -1 and the whole remaining text has been read.
    EXPECT_EQ(found, -1);
    EXPECT_EQ(s.Position(), s.Size());
    Load("abc;def");
    EXPECT_TRUE(FindInStream(&s, ';'));
    EXPECT_EQ(Rest(), "def");
    Load("abc");
    EXPECT_FALSE(FindInStream(&s, ';'));
    Load("one line");
    // Line ends are counted, not lines, so text without one gives 0. A CR LF pair counts once.
    EXPECT_EQ(CountLinesInStream(&s), 0);
    Load("1\n2\r\n3\n");
    EXPECT_EQ(CountLinesInStream(&s), 3);
}

TEST_F(TextStream, ScanningNumbers) {
    Load(" -42x9");
    EXPECT_EQ(ScanStreamDecimal(&s), -42);
    EXPECT_EQ(Rest(), "9");  // the x was consumed
    Load("99999999999 1");
    // Values too large for an int stop at its limits instead of wrapping.
    EXPECT_EQ(ScanStreamDecimal(&s), 2147483647);
    Load("-99999999999");
    EXPECT_EQ(ScanStreamDecimal(&s), -2147483647 - 1);
    Load("3,25E-2;");
    // A comma is accepted as the decimal sign. Unlike the integer scan, this one leaves the
    // character after the number unread.
    EXPECT_DOUBLE_EQ(ScanStreamFPNum(&s, true, 3), 0.0325);
    EXPECT_EQ(Rest(), ";");
    Load("7");
    EXPECT_EQ(ScanStreamFPNum(&s, true, 3), 7.0);
    EXPECT_EQ(s.Position(), 1);
    Load("\t\r\n 1.5 2");
    EXPECT_EQ(ScanStreamFPNum(&s, false, 1), 1.5);
    EXPECT_EQ(Rest(), " 2");
    Load("x");
    // No number gives 0 and consumes nothing, so the caller can tell it from a real 0 by the
    // position.
    EXPECT_EQ(ScanStreamFPNum(&s, true, 3), 0.0);
    EXPECT_EQ(Rest(), "x");
}

TEST(StreamAttributes, ScanForXMLAttrib) {
    // Names match in any case and quotes round a value are removed. A malformed entry ends the
    // search, so b is not found behind "a==1". An empty result stands for an absent name as well
    // as a malformed list.
    const struct {
        const char* list;
        const char* name;
        const char* value;
    } cases[] = {
        {"a=\"1\" B=2", "b", "2"}, {"a=\"1\" B=2", "A", "1"}, {"", "a", ""},
        {"a=\"x y\" c=3", "a", "x y"}, {"a==1 b=2", "b", ""},  // malformed before b
        {"a=1=2", "a", ""}, {"n\"a=1", "n\"a", ""}, {"a=1", "b", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ScanForXMLAttrib(c.list, c.name), c.value) << c.list;
}

TEST_F(TextStream, TagReader) {
    // The result is an index into this list. An unlisted tag and the end of the stream both give
    // its size minus 1, here 2, so the last entry serves as the catch-all and cannot be told from
    // them by the index.
    const std::vector<AnsiString> tags{"item", "empty", "other"};
    AnsiString attributes, contents;
    Load("x<item id=3>5</item>");
    EXPECT_EQ(ReadNextTagInStream(&s, tags, attributes, contents), 0);
    EXPECT_EQ(attributes, "id=3");
    EXPECT_EQ(contents, "5");
    // A self-closing tag has empty contents, nested tags stay in the contents as plain text, and
    // text between tags is skipped.
    Load("<Empty a=\"1\" /><ITEM><b>in</b></Item>after<zzz>q</zzz>");
    EXPECT_EQ(ReadNextTagInStream(&s, tags, attributes, contents), 1);
    EXPECT_EQ(attributes, "a=\"1\"");
    EXPECT_EQ(contents, "");
    EXPECT_EQ(ReadNextTagInStream(&s, tags, attributes, contents), 0);
    EXPECT_EQ(contents, "<b>in</b>");
    EXPECT_EQ(ReadNextTagInStream(&s, tags, attributes, contents), 2);  // not in the list
    EXPECT_EQ(contents, "q");
    EXPECT_EQ(ReadNextTagInStream(&s, tags, attributes, contents), 2);  // the end
    EXPECT_EQ(attributes, "");
    // Without a closing tag the contents run to the end of the stream.
    Load("<item>never closed");
    EXPECT_EQ(ReadNextTagInStream(&s, tags, attributes, contents), 0);
    EXPECT_EQ(contents, "never closed");
    // A closing tag on its own opens nothing, so the reader reaches the end.
    Load("</item>");
    EXPECT_EQ(ReadNextTagInStream(&s, tags, attributes, contents), 2);
    // With an empty list, size minus 1 is -1.
    EXPECT_EQ(ReadNextTagInStream(&s, {}, attributes, contents), -1);
}

TEST(TextFileTags, ReadFromWhereTheOpenFileStands) {
    const std::vector<AnsiString> tags{"item", "other"};
    AnsiString attributes, contents;
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("x<item id=3>5</item><ITEM>\xE4</Item>", f);
    // C requires a repositioning between writing and reading the same file, and reading has to
    // start at the beginning anyway.
    std::rewind(f);
    EXPECT_EQ(ReadNextTagInTextFile(f, tags, attributes, contents), 0);
    EXPECT_EQ(attributes, "id=3");
    EXPECT_EQ(contents, "5");
    EXPECT_EQ(ReadNextTagInTextFile(f, tags, attributes, contents), 0);
    // A byte above 127 must come through unchanged.
    EXPECT_EQ(contents, "\xE4");
    EXPECT_EQ(ReadNextTagInTextFile(f, tags, attributes, contents), 1) << "the end";
    std::fclose(f);
    std::FILE* folder = std::fopen("/", "r");  // opens, but cannot be read
    ASSERT_NE(folder, nullptr);
    // A read error must raise an exception and not pass for the end of the file. The file stays
    // open, and closing it is left to the caller.
    EXPECT_THROW(ReadNextTagInTextFile(folder, tags, attributes, contents), EInOutError);
    std::fclose(folder);
}

}  // namespace
