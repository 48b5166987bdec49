// Readers fed truncated and lying input: every prefix of good data, and data that
// promises more than it holds. Each case must give the reader's error (or a clean
// short result) and never read or write outside a buffer (this runs under ASan).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Streams.h"
#include "numerics/Ascii85.h"
#include "numerics/AscHeader.h"
#include "numerics/RunLengthCoder.h"
#include "numerics/StreamFunctions.h"
#include "numerics/ZelError.h"

namespace {

// Replaces the stream's content, so one stream can serve a whole loop of cases. Writing leaves the
// position at the end, and the rewind is what lets the next reader start at byte 0.
void LoadDamaged(TMemoryStream& s, const std::string& bytes) {
    s.Clear();
    s.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    s.SetPosition(0);
}

// Decodes in two stages: the loop feeds the coder and takes whole 16-byte blocks, then
// FinishDecoding drains what is left. If it throws, refused is set and out keeps just the blocks
// taken before.
std::vector<std::uint8_t> RleExpand(const std::string& coded, bool& refused) {
    TRLEncoder coder(nullptr);
    coder.SetBufLeng(16);
    coder.Reset();
    std::vector<std::uint8_t> out, block;
    for (const char c : coded)
        if (coder.Decode(static_cast<std::uint8_t>(c))) {
            // A loop and not a single test, because one coded byte can complete a run of up to 255
            // values, which fills fifteen blocks and leaves 15 bytes over.
            while (coder.BytesHeld() >= coder.BufLeng()) {
                coder.GetResult(block);
                out.insert(out.end(), block.begin(), block.end());
            }
        }
    refused = false;
    try {
        // A full block means more may follow, so the loop goes on until a block comes back shorter
        // than 16, possibly empty.
        for (int n = 16; n == 16;) {
            n = coder.FinishDecoding(block);
            out.insert(out.end(), block.begin(), block.end());
        }
    } catch (const EZelDStructError&) {
        refused = true;
    }
    return out;
}

TEST(DamagedInput, RunLengthDataCutInsideARunIsRefused) {
    // In the 496 case two runs of 255 give 510 bytes, which is 31 whole blocks and 14 bytes held;
    // the cut third run then makes the finish fail and the 14 are lost. The letter z ends the hex
    // escapes, while a letter from a to f would be read as part of them.
    const struct {
        std::string coded;
        bool refused;
        std::size_t bytes;
    } cases[] = {
        // A refused stream gives no more bytes than the whole blocks taken before.
        {"ab\xA5", true, 0},                  // lead-in, then the end
        {"ab\xA5\x05", true, 0},              // lead-in and count, no value
        {"ab\xA5\x05z", false, 7},            // complete
        {"\xA5\xFFz\xA5\xFFz\xA5\xFF", true, 496},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        bool refused = false;
        EXPECT_EQ(RleExpand(c.coded, refused).size(), c.bytes);
        EXPECT_EQ(refused, c.refused);
    }
}

TEST(DamagedInput, ValueReadersRefuseShortStreamsAndStayPut) {
    TMemoryStream s;
    // Lengths 0 to 9 are too short for the extended value and 0 to 3 for the longint. The position
    // must stay at 0 after a refusal, so the second reader starts on the same bytes.
    for (int n = 0; n < 10; ++n) {
        LoadDamaged(s, std::string(static_cast<std::size_t>(n), '\x7F'));
        bool err = false;
        EXPECT_EQ(ReadExtendedFromStream(&s, err), 0.0L) << n;
        EXPECT_TRUE(err) << n;
        EXPECT_EQ(s.Position(), 0) << n;
        if (n < 4) {
            EXPECT_EQ(ReadLongintFromStream(&s, err), 0) << n;
            EXPECT_TRUE(err) << n;
            EXPECT_EQ(s.Position(), 0) << n;
        }
    }
}

TEST(DamagedInput, EveryPrefixOfAnAscHeaderIsReadSafely) {
    const std::string good = "comment\r\n2\t;nr. of columns\r\n17\t;nr. of rows\r\nFALSE TRUE FALSE\t;flags\r\n";
    TMemoryStream s;
    for (std::size_t n = 0; n <= good.size(); ++n) {
        LoadDamaged(s, good.substr(0, n));
        AnsiString comment;
        int cols = 0, rows = 0;
        bool a = false, b = false, c = false;
        const int code = ReadHeaderOfASC(&s, comment, cols, rows, a, b, c);
        // The search text picks the third flag, since a bare FALSE would match the first. That
        // word starts at offset 56, so the header is complete from n = 61 on; neither its trailing
        // remark nor the line end is needed.
        const bool flagsComplete = n >= good.find("FALSE\t;flags") + 5;
        EXPECT_EQ(code == 0, flagsComplete) << n << ": " << code;
        EXPECT_LE(s.Position(), static_cast<std::int64_t>(n));
    }
}

TEST(DamagedInput, LyingAscCountsAreRefused) {
    // 4294967298 is 2^32 + 2 and would pass as 2 if it were cut to 32 bits. Hexadecimal notation
    // is refused as well.
    const std::string bodies[] = {"c\r\n-1\r\n3\r\nTRUE TRUE TRUE\r\n", "c\r\n4294967298\r\n3\r\nTRUE TRUE TRUE\r\n",
                                  "c\r\n2\r\n-5\r\nTRUE TRUE TRUE\r\n", "c\r\n0x10\r\n3\r\nTRUE TRUE TRUE\r\n"};
    TMemoryStream s;
    for (const auto& body : bodies) {
        LoadDamaged(s, body);
        AnsiString comment;
        int cols = 0, rows = 0;
        bool a = false, b = false, c = false;
        EXPECT_LT(ReadHeaderOfASC(&s, comment, cols, rows, a, b, c), 0) << body;
        EXPECT_GE(cols, 0);
        EXPECT_GE(rows, 0);
    }
}

TEST(DamagedInput, TextReadersOnEveryPrefix) {
    const std::string good = "x<item id=\"3\" k=v>5<b/>6</item><e a=1/>";
    TMemoryStream s;
    for (std::size_t n = 0; n <= good.size(); ++n) {
        const std::string part = good.substr(0, n);
        LoadDamaged(s, part);
        AnsiString attributes, contents;
        const int tag = ReadNextTagInStream(&s, {"item", "e", "?"}, attributes, contents);
        EXPECT_TRUE(tag == 0 || tag == 2) << n;
        EXPECT_LE(contents.Length(), static_cast<int>(n));
        LoadDamaged(s, part);
        int found = 0;
        // Text is returned even when the end mark is missing, so just the empty prefix gives an
        // empty result.
        EXPECT_EQ(ReadStreamUntil(&s, "</item>", found).Length() > 0, n > 0);
        // The text "<e" starts at offset 31, right behind "</item>", so from there on the mark is
        // whole. Since found starts at 0, the reader must overwrite it for shorter prefixes.
        EXPECT_EQ(found == 0, n >= good.find("<e"));
        LoadDamaged(s, part);
        ScanForXMLAttrib(AnsiString(part), "id");
        ScanStreamFPNum(&s, true, 3);
        EXPECT_LE(s.Position(), static_cast<std::int64_t>(n));
    }
}

TEST(DamagedInput, Ascii85GarbageDecodesWithinBounds) {
    std::string garbage;
    // A fixed seed gives the same garbage on each run, so a failure can be repeated. It must not
    // be zero, because xorshift would then yield nothing but zeros.
    std::uint32_t x = 99;
    for (int i = 0; i < 5000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        garbage += static_cast<char>(x >> 24);
    }
    TMemoryStream in, out;
    for (std::size_t n : {0u, 1u, 2u, 5u, 6u, 4999u, 5000u}) {
        LoadDamaged(in, garbage.substr(0, n));
        out.Clear();
        const int code = DecodeASCII85(&in, &out);
        EXPECT_TRUE(code == kA85Ok || code == kA85BadChar || code == kA85MisplacedZ || code == kA85GroupTooLarge);
        // The widest expansion is the letter z, one character for four zero bytes; an ordinary
        // group turns five characters into four bytes.
        EXPECT_LE(out.Size(), static_cast<std::int64_t>(n) * 4);
    }
}

}  // namespace
