// ASCII85 between memory streams: published encodings of whole groups, the short
// final group, round trips of pseudo-random data, line breaks, and the result codes of
// bad text.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/Streams.h"
#include "numerics/Ascii85.h"
#include "numerics/Sha1.h"

namespace {

std::string StreamText(TMemoryStream& s) { return std::string(static_cast<const char*>(s.Memory()), s.Size()); }

std::string A85Encode(const std::string& bytes) {
    TMemoryStream in, out;
    in.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    in.SetPosition(0);
    EncodeASCII85(&in, &out);
    return StreamText(out);
}

std::string A85Decode(const std::string& text, int& code) {
    TMemoryStream in, out;
    in.WriteBuffer(text.data(), static_cast<int>(text.size()));
    in.SetPosition(0);
    code = DecodeASCII85(&in, &out);
    return StreamText(out);
}

std::string A85Data(int n, std::uint32_t x) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out += (i + 50) % 97 < 8 ? '\0' : static_cast<char>(x >> 24);
    }
    return out;
}

TEST(Ascii85, KnownEncodings) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", "~>"},
        {std::string(4, '\0'), "z~>"},
        {"A", "!b~>"},
        {"Man is distinguished", "9jqo^BlbD-BleB1DJ+*+F(f,q~>"},
        {std::string("\xFF\xFF\xFF\xFF", 4), "s8W-!~>"},
        {std::string("\0\0\0\0\0\0\0\0Man ", 12), "zz9jqo^~>"},
        // A short final group is the digits of its bytes alone: "Ma" is 0x4D61.
        {"Ma", "#`%~>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(A85Encode(c.bytes), c.text) << c.text;
        int code = 1;
        EXPECT_EQ(A85Decode(c.text, code), c.bytes) << c.text;
        EXPECT_EQ(code, kA85Ok);
    }
}

TEST(Ascii85, RoundTripsAndMatchesPythonOnPseudoRandomData) {
    // sha1 of the text: base64.a85encode of the whole groups, the short group's n + 1
    // digits, then "~>" (computed by Python for the same data).
    const struct {
        int n;
        std::uint32_t seed;
        const char* sha1;
    } cases[] = {{3, 3, "B15BB4815747ACB98CAD24D9F382142980AC8863"},
                 {65, 8, "5078382572637BEABFEA47D31603DB4653D7B469"},
                 {1000, 9, "97E11119ED01D2A7E784C5F8BD807245F263A05B"},
                 {100003, 11, "910C27A094815B08B86BBC16DC3307F54F014DBE"}};
    for (const auto& c : cases) {
        const std::string bytes = A85Data(c.n, c.seed);
        const std::string text = A85Encode(bytes);
        EXPECT_EQ(SHA1DigestToHex(SHA1FromString(AnsiString(text))), c.sha1) << c.n;
        int code = 1;
        EXPECT_EQ(A85Decode(text, code), bytes) << c.n;
        EXPECT_EQ(code, kA85Ok);
    }
    for (int n = 0; n < 40; ++n) {
        const std::string bytes = A85Data(n, 1000u + static_cast<std::uint32_t>(n));
        int code = 1;
        EXPECT_EQ(A85Decode(A85Encode(bytes), code), bytes) << n;
    }
}

TEST(Ascii85, LineBreaksInsideGroupsAreSkipped) {
    int code = 1;
    EXPECT_EQ(A85Decode("9jq\r\no^Bl\nbD-BleB1DJ+*+F(f,q~>", code), "Man is distinguished");
    EXPECT_EQ(code, kA85Ok);
    EXPECT_EQ(A85Decode("z\r\nz\n!b", code), std::string(8, '\0') + "A");  // no end mark
}

TEST(Ascii85, DecodingStopsAtTheEndMarkAndLeavesTheRest) {
    TMemoryStream in, out;
    const std::string text = "!b~>tail";
    in.WriteBuffer(text.data(), static_cast<int>(text.size()));
    in.SetPosition(0);
    EXPECT_EQ(DecodeASCII85(&in, &out), kA85Ok);
    EXPECT_EQ(StreamText(out), "A");
    EXPECT_EQ(in.Position(), 4);  // the group "!b~>" was read, "tail" was not
}

TEST(Ascii85, BadTextIsReportedAndDecodedToTheEnd) {
    const struct {
        std::string text;
        int code;
        std::size_t bytes;
    } cases[] = {
        {"9jq o^~>", kA85BadChar, 4},        // a blank inside a group
        {"9jqz^~>", kA85MisplacedZ, 4},      // z inside a group
        {"uuuuu~>", kA85GroupTooLarge, 4},   // above 2^32 - 1
        {"s8W-\"~>", kA85GroupTooLarge, 4},  // 2^32 exactly
        {"9j{o^!b~>", kA85BadChar, 5},       // a bad group, then a good one
        {"!", kA85Ok, 0},                    // one character makes no byte
    };
    for (const auto& c : cases) {
        int code = 0;
        EXPECT_EQ(A85Decode(c.text, code).size(), c.bytes) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

}  // namespace
