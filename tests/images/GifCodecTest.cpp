// The GIF block reader and writer and the LZW coder, on hand-made files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GifBytes.h"
#include "images/GifFormat.h"
#include "images/GifLzw.h"

namespace gif = ux::gif;

namespace {

// An error thrown by Read passes through and the partly filled file is lost with it, so a test
// that needs the frames read so far calls Read itself.
gif::File ReadAll(const giftest::Bytes& bytes, bool loadCorrupted = true) {
    gif::File file;
    gif::Read(bytes.b, file, loadCorrupted);
    return file;
}

std::string ErrorOf(const giftest::Bytes& bytes, bool loadCorrupted = true) {
    try {
        ReadAll(bytes, loadCorrupted);
    } catch (const gif::GifError& e) {
        return e.what();
    }
    return "";
}

// Codes of `bits` bits each, least significant first, as one sub-block and terminator.
std::vector<std::uint8_t> Codes(int minSize, std::initializer_list<std::pair<int, int>> codes) {
    // Codes enter acc above the bits already there and leave it a byte at a time, so at most 7
    // bits stay behind between codes. Clear 4, index 1 and end 5 at 3 bits each make 4 + (1 << 3)
    // + (5 << 6) = 332, or 0x14C: byte 0x4C goes out first and 0x01 is left for the tail.
    std::vector<std::uint8_t> packed;
    std::uint32_t acc = 0;
    int n = 0;
    for (auto [code, bits] : codes) {
        acc |= static_cast<std::uint32_t>(code) << n;
        n += bits;
        while (n >= 8) {
            packed.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            n -= 8;
        }
    }
    if (n) packed.push_back(static_cast<std::uint8_t>(acc));
    // Both bytes are worked out before the insertion, so the length counts the codes alone. It is
    // a single byte, so the codes must pack into at most 255 bytes. The example above becomes 2,
    // 2, 0x4C, 0x01, 0.
    packed.insert(packed.begin(), {static_cast<std::uint8_t>(minSize), static_cast<std::uint8_t>(packed.size())});
    packed.push_back(0);
    return packed;
}

std::vector<std::uint8_t> DecodeRows(const std::vector<std::uint8_t>& data, int w, int h, bool interlaced = false,
                                     int bitCount = 8, int bits = 2) {
    // The zero fill matters: a 0 that remains tells a test that nothing was written there.
    // Decoding is strict and the corrupted flag is dropped, so a failure shows as an exception.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(gif::RowStride(w, bitCount) * h), 0);
    bool corrupted = false;
    gif::Decode(data, gif::DecodeTarget{w, h, bitCount, pixels.data()}, interlaced, false, bits, corrupted);
    return pixels;
}

}  // namespace

TEST(GifReader, TableOfFiles) {
    struct Case {
        const char* what;
        giftest::Bytes file;
        void (*check)(const gif::File&);
    };
    // Unless told otherwise, header() writes a global map of two entries, so indexes 0 and 1 are
    // valid while 7 and 9 lie beyond it.
    const Case cases[] = {
        {"lower-case signature", giftest::Bytes().header("gif89a", 4, 3).image(0, 0, 4, 3).trailer(),
         [](const gif::File& f) { EXPECT_EQ(f.version, gif::Version::V89a); }},
        {"zero bytes between blocks", giftest::Bytes().header("GIF87a", 4, 3).raw({0, 0}).image(0, 0, 4, 3).raw({0, 0, 0}).trailer(),
         [](const gif::File& f) { EXPECT_EQ(f.frames.size(), 1u); }},
        {"no trailer", giftest::Bytes().header("GIF87a", 4, 3).image(0, 0, 4, 3).image(1, 1, 2, 2),
         [](const gif::File& f) { EXPECT_EQ(f.frames.size(), 2u); }},
        {"graphic control lost to a plain text",
         giftest::Bytes().header("GIF89a", 4, 3).control(1 | 8, 9, 0)
             .raw({0x21, 0x01, 12, 0, 0, 0, 0, 4, 0, 3, 0, 1, 1, 0, 0, 2}).text("ab").raw({0})
             .image(0, 0, 4, 3).trailer(),
         [](const gif::File& f) {
             // A graphic control applies to the next picture block, and a plain text counts as
             // one. It uses up the transparency, delay 9 and disposal 2, so the image starts from
             // the defaults. Left pending, the delay would show here as 90.
             EXPECT_EQ(f.frames[0].transparentColor, gif::kNoColor);
             EXPECT_EQ(f.frames[0].interval, 0);
             EXPECT_EQ(f.frames[0].disposal, gif::Undefined);
         }},
        {"loop 65535 is 30000", giftest::Bytes().header("GIF89a", 4, 3).loop(65535).image(0, 0, 4, 3).trailer(),
         [](const gif::File& f) {
             EXPECT_TRUE(f.looping);
             EXPECT_EQ(f.repeatCount, 30000);
         }},
        {"loop 0", giftest::Bytes().header("GIF89a", 4, 3).loop(0).image(0, 0, 4, 3).trailer(),
         [](const gif::File& f) {
             // A count of 0 means endless repetition, so looping must be set although the count is
             // 0.
             EXPECT_TRUE(f.looping);
             EXPECT_EQ(f.repeatCount, 0);
         }},
        {"comments before an image stay with it, after the last become the image's",
         giftest::Bytes().header("GIF89a", 4, 3).comment("mine").image(0, 0, 4, 3).comment("one").comment("two").trailer(),
         [](const gif::File& f) {
             ASSERT_EQ(f.frames[0].extensions.size(), 1u);
             EXPECT_EQ(f.frames[0].extensions[0].lines, std::vector<std::string>{"mine"});
             EXPECT_EQ(f.comment, (std::vector<std::string>{"one", "\r\n\r\n", "two"}));
         }},
        {"two graphic controls: the larger delay, the last disposal and transparency",
         giftest::Bytes().header("GIF89a", 4, 3).control(1 | (2 << 2), 7, 1).control(1 | (3 << 2), 3, 0)
             .image(0, 0, 4, 3).trailer(),
         [](const gif::File& f) {
             // Delays come in hundredths of a second and are kept in milliseconds: 7 gives 70, and
             // the later, smaller 3 does not replace it. Disposal 3 and index 0 come from the
             // second control.
             EXPECT_EQ(f.frames[0].interval, 70);
             EXPECT_EQ(f.frames[0].disposal, gif::RestorePrevious);
             EXPECT_EQ(f.frames[0].transparentColor, f.global.Color(0));
         }},
        {"graphic control of block size 5",
         giftest::Bytes().header("GIF89a", 4, 3).raw({0x21, 0xF9, 5, 1, 9, 0, 1, 0x55, 0}).image(0, 0, 4, 3).trailer(),
         [](const gif::File& f) {
             // The extra byte 0x55 has to be skipped by the block's own length; taken for the
             // start of a new block, it would keep the image from being found.
             ASSERT_EQ(f.frames.size(), 1u);
             EXPECT_EQ(f.frames[0].interval, 90);
             EXPECT_EQ(f.frames[0].transparentColor, f.global.Color(1));
         }},
        {"transparent index beyond the map keeps none",
         giftest::Bytes().header("GIF89a", 4, 3).control(1, 0, 9).image(0, 0, 4, 3).trailer(),
         [](const gif::File& f) { EXPECT_EQ(f.frames[0].transparentColor, gif::kNoColor); }},
        {"width 0 takes the screen's", giftest::Bytes().header("GIF87a", 9, 5).image(0, 0, 0, 0).trailer(),
         [](const gif::File& f) {
             EXPECT_EQ(f.frames[0].width, 9);
             EXPECT_EQ(f.frames[0].height, 5);
         }},
        {"background index beyond the map", giftest::Bytes().header("GIF87a", 4, 3, 1, 7).image(0, 0, 4, 3).trailer(),
         [](const gif::File& f) { EXPECT_EQ(f.background, gif::kNoColor); }},
        {"empty input", giftest::Bytes(), [](const gif::File& f) { EXPECT_TRUE(f.frames.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(ReadAll(c.file));
    }
}

// Bad and hostile files: each is refused with the image's message, or read as far as it
// goes, and never read or written out of bounds (this program runs under ASan).
TEST(GifReader, HostileInputs) {
    struct Case {
        const char* what;
        giftest::Bytes file;
        std::string error;  // "" = read without error
        bool loadCorrupted = true;
    };
    giftest::Bytes cutShort = giftest::Bytes().header("GIF89a", 8, 8).image(0, 0, 8, 8);
    // No trailer was written, so the three bytes taken off are the terminating 0 and the last two
    // bytes of codes. The sub-block then promises more than is there.
    cutShort.b.resize(cutShort.b.size() - 3);
    // The sub-block claims 200 bytes where 3 follow. The table uses this file once per mode: the
    // tolerant read accepts it, the strict one refuses it.
    giftest::Bytes lengthPastEnd = giftest::Bytes().header("GIF89a", 8, 8).raw({',', 0, 0, 0, 0, 8, 0, 8, 0, 0, 8, 200, 1, 2, 3});
    // A flag byte of 0x87 announces 256 map entries, or 768 bytes, and only two or three follow.
    // The number in the extension message is hexadecimal, so block 0x33 reads as 33.
    const Case cases[] = {
        {"version 90a", giftest::Bytes().header("GIF90a", 4, 3).trailer(), gif::kUnknownVersion},
        {"no signature", giftest::Bytes().text("PNG89a").raw({0, 0, 0, 0, 0, 0, 0}), gif::kUnknownVersion},
        {"header cut short", giftest::Bytes().text("GIF8"), gif::kReadError},
        {"screen cut short", giftest::Bytes().text("GIF89a").raw({4, 0, 3}), gif::kReadError},
        {"global map cut short", giftest::Bytes().text("GIF89a").raw({4, 0, 3, 0, 0x87, 0, 0, 1, 2, 3}), gif::kReadError},
        {"unknown extension", giftest::Bytes().header("GIF89a", 4, 3).raw({0x21, 0x33, 0}).trailer(),
         "Unrecognized extension block: 33"},
        {"extension cut short", giftest::Bytes().header("GIF89a", 4, 3).raw({0x21, 0xF9, 4}), gif::kReadError},
        {"comment block past the end", giftest::Bytes().header("GIF89a", 4, 3).raw({0x21, 0xFE, 200, 1, 2}), gif::kReadError},
        {"descriptor cut short", giftest::Bytes().header("GIF89a", 4, 3).raw({',', 0, 0, 0}), gif::kReadError},
        {"local map cut short", giftest::Bytes().header("GIF89a", 4, 3).raw({',', 0, 0, 0, 0, 4, 0, 3, 0, 0x87, 1, 2}),
         gif::kReadError},
        {"sub-block past the end, tolerated", lengthPastEnd, ""},
        {"sub-block past the end, refused", lengthPastEnd, gif::kReadError, false},
        {"truncated raster data", cutShort, ""},
        {"screen of 65535 x 65535", giftest::Bytes().header("GIF89a", 65535, 65535).image(0, 0, 1, 1).trailer(), gif::kTooLarge},
        {"image of 65535 x 65535", giftest::Bytes().header("GIF89a", 4, 4).raw({',', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 0}),
         gif::kTooLarge},
        {"garbage after extensions", giftest::Bytes().header("GIF89a", 4, 3).control(0, 0, 0).raw({'x', 1, 2}), gif::kReadError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf(c.file, c.loadCorrupted), c.error);
    }
}

TEST(GifReader, KeepsTheFramesReadBeforeAnError) {
    gif::File file;
    // The unknown extension follows a finished image, so that frame must already be in the file
    // when the error is thrown. Tolerant mode does not suppress this error.
    const giftest::Bytes bytes = giftest::Bytes().header("GIF89a", 4, 3).image(0, 0, 4, 3).raw({0x21, 0x44});
    EXPECT_THROW(gif::Read(bytes.b, file, true), gif::GifError);
    EXPECT_EQ(file.frames.size(), 1u);
}

TEST(GifLzw, DecodesHandMadeCodeStreams) {
    // Minimum code size 2: clear 4, end 5, codes of 3 bits.
    EXPECT_EQ(DecodeRows(Codes(2, {{4, 3}, {1, 3}, {5, 3}}), 1, 1)[0], 1) << "clear, index, end";
    EXPECT_EQ(DecodeRows(Codes(2, {{4, 3}, {5, 3}}), 1, 1)[0], 0) << "an end right after a clear writes nothing";
    // 1, then code 6 (the next free code: "1" + its own first character) gives 1 1 1.
    const auto kwk = DecodeRows(Codes(2, {{4, 3}, {1, 3}, {6, 3}, {5, 3}}), 3, 1);
    EXPECT_EQ((std::vector<int>{kwk[0], kwk[1], kwk[2]}), (std::vector<int>{1, 1, 1}));
    // Data that ends before the end code is a read error, even with the picture complete.
    EXPECT_THROW(DecodeRows(Codes(2, {{4, 3}, {1, 3}}), 1, 1), gif::GifError);
}

TEST(GifLzw, InterlacedRowsComeInPassOrder) {
    // NextInterlaceRow gives the row after y and moves pass on through its reference; a result of
    // height or more ends the sequence. Row 0 is entered by hand because the first call already
    // asks for its successor.
    const auto order = [](int height) {
        std::vector<int> rows{0};
        int pass = 0;
        for (int y = 0; (y = gif::NextInterlaceRow(y, height, pass)) < height;) rows.push_back(y);
        return rows;
    };
    // The passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from
    // 1. Height 5 gives 0, then 4, then 2, then 1 and 3; at height 1 the later passes have no row
    // and are skipped.
    EXPECT_EQ(order(5), (std::vector<int>{0, 4, 2, 1, 3}));
    EXPECT_EQ(order(1), (std::vector<int>{0}));
    EXPECT_EQ(order(17), (std::vector<int>{0, 8, 16, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15}));
}

TEST(GifLzw, FourBitRowsPutTheFirstPixelHigh) {
    // Pixels 1, 2 then end (minimum code size 2).
    const auto rows = DecodeRows(Codes(2, {{4, 3}, {1, 3}, {2, 3}, {5, 3}}), 2, 1, false, 4);
    EXPECT_EQ(rows[0], 0x12);
}

TEST(GifLzw, HostileCodeStreamsStayInBounds) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        bool tolerate;
        bool throws;
        bool corrupted;
    };
    std::vector<std::uint8_t> longChain{8};  // 8-bit codes walking tables it never filled
    // This makes 40 full sub-blocks of falling byte values, 10200 bytes for a picture of 256
    // pixels. Read as 9-bit codes they begin 255, 255, 319, while a fresh table at this code size
    // has its first free code at 258.
    for (int i = 0; i < 40; ++i) {
        longChain.push_back(255);
        for (int k = 0; k < 255; ++k) longChain.push_back(static_cast<std::uint8_t>(0xFF - k));
    }
    longChain.push_back(0);
    // The three flags are tolerate, throws and corrupted. Tolerance covers a code size out of
    // range, which is reported through corrupted, but not missing data: Decode called directly
    // still throws when the input ends early. Codes beyond the free one are not reported at all.
    const Case cases[] = {
        {"code size 1, strict", Codes(1, {{2, 2}, {3, 2}}), false, true, false},
        {"code size 12, tolerated", Codes(12, {{0, 10}}), true, false, true},
        {"no data", {}, true, true, false},
        {"only the code size", {2}, true, true, false},
        {"sub-block longer than the data", {2, 200, 0x4C}, true, true, false},
        {"codes far beyond the free code", longChain, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(gif::RowStride(16, 8) * 16));
        bool corrupted = false;
        bool threw = false;
        try {
            gif::Decode(c.data, gif::DecodeTarget{16, 16, 8, pixels.data()}, false, c.tolerate, 8, corrupted);
        } catch (const gif::GifError&) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        if (!c.throws) {
            EXPECT_EQ(corrupted, c.corrupted);
        }
    }
}

// A frame of no width (or no height) has an empty row buffer: decoding writes nothing,
// however many pixels the codes hold.
TEST(GifLzw, AFrameWithoutPixelsTakesNone) {
    // After 1, 2 and 3 the table holds entries 6 and 7, at which point GIF codes grow to 4 bits.
    // The unused bit of the last byte is 0, so the end code reads as 5 at either width.
    const std::vector<std::uint8_t> data = Codes(2, {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 3}});
    const gif::DecodeTarget empty[] = {{0, 5, 8, nullptr}, {0, 5, 1, nullptr}, {7, 0, 4, nullptr}};
    for (const gif::DecodeTarget& target : empty) {
        SCOPED_TRACE(testing::Message() << target.width << " x " << target.height << ", " << target.bitCount);
        bool corrupted = false;
        EXPECT_NO_THROW(gif::Decode(data, target, false, false, 2, corrupted));
        // Interlacing picks the next row in another way, so empty pictures are tried with it too,
        // here together with tolerant mode.
        EXPECT_NO_THROW(gif::Decode(data, target, true, true, 2, corrupted));
    }
}

TEST(GifLzw, EncoderOutputShape) {
    // 1-bit pictures: minimum code size 2 (codes start at 3 bits); 8-bit: 8 (9 bits).
    std::vector<std::uint8_t> one(static_cast<std::size_t>(gif::RowStride(8, 1) * 2), 0xA5);
    EXPECT_EQ(gif::Encode(8, 2, 1, false, one.data())[0], 2);
    // A large noisy 8-bit picture: codes never pass 4093 and the table restarts.
    const int w = 300, h = 200;
    // A width of 300 is a multiple of 4, so the rows have no padding and the whole buffers can be
    // compared after decoding.
    std::vector<std::uint8_t> noisy(static_cast<std::size_t>(gif::RowStride(w, 8) * h));
    std::uint32_t seed = 7;
    // The fixed seed repeats the same noise on each run, and the unsigned arithmetic may wrap.
    for (auto& p : noisy) p = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    const auto data = gif::Encode(w, h, 8, false, noisy.data());
    EXPECT_EQ(data[0], 8);
    // Every sub-block but the last is full, and the data ends with a 0-length block.
    std::size_t at = 1, blocks = 0;
    while (data[at] == 255) at += 256, ++blocks;
    EXPECT_GT(blocks, 10u);
    EXPECT_EQ(data.back(), 0);
    // The codes decode back to the picture.
    std::vector<std::uint8_t> back(noisy.size());
    bool corrupted = false;
    gif::Decode(data, gif::DecodeTarget{w, h, 8, back.data()}, false, false, 8, corrupted);
    EXPECT_EQ(back, noisy);
    // So do interlaced 4-bit rows of an odd width.
    std::vector<std::uint8_t> four(static_cast<std::size_t>(gif::RowStride(13, 4) * 11));
    for (std::size_t i = 0; i < four.size(); ++i) four[i] = static_cast<std::uint8_t>(i * 37);
    // 13 pixels fill six bytes and the upper half of the seventh. The lower half is no pixel and
    // comes back as 0 from the zeroed buffer, so it is cleared here to compare equal.
    for (int y = 0; y < 11; ++y) four[static_cast<std::size_t>(gif::RowStride(13, 4) * y + 6)] &= 0xF0;  // pad nibble
    const auto interlaced = gif::Encode(13, 11, 4, true, four.data());
    std::vector<std::uint8_t> fourBack(four.size());
    gif::Decode(interlaced, gif::DecodeTarget{13, 11, 4, fourBack.data()}, true, false, 4, corrupted);
    // Rows are 8 bytes apart, but the last byte is padding that holds noise in the source, so the
    // comparison covers the first 7.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 7; ++x) {
            const std::size_t i = static_cast<std::size_t>(gif::RowStride(13, 4) * y + x);
            EXPECT_EQ(fourBack[i], four[i]) << y << "," << x;
        }
}

TEST(GifWriter, LoopExtensionOnlyWithSeveralFrames) {
    gif::File file;
    file.version = gif::Version::V89a;
    file.screenWidth = 2;
    file.screenHeight = 1;
    file.looping = true;
    gif::Frame frame;
    frame.width = 2;
    frame.height = 1;
    // The file is given no global map, so the frame brings its own of two colours.
    frame.localColors = true;
    frame.map.count = 2;
    std::vector<std::uint8_t> pixels(4, 0);
    frame.encoded = gif::Encode(2, 1, 8, false, pixels.data());
    // The list takes a copy, so the same frame can be added again below as the second one.
    file.frames.push_back(frame);
    const auto single = gif::Write(file);
    EXPECT_EQ(std::string(single.begin(), single.end()).find("NETSCAPE2.0"), std::string::npos);
    file.frames.push_back(frame);
    // A sub-block holds at most 255 bytes, so 300 characters need two, such as 255 and 45.
    file.comment = {std::string(300, 'c')};
    const auto two = gif::Write(file);
    EXPECT_NE(std::string(two.begin(), two.end()).find("NETSCAPE2.0"), std::string::npos);
    gif::File back;
    gif::Read(two, back, false);
    EXPECT_EQ(back.frames.size(), 2u);
    // A comment line longer than a block is not cut off: it comes back in two blocks.
    ASSERT_EQ(back.comment.size(), 2u);
    EXPECT_EQ(back.comment[0].size() + back.comment[1].size(), 300u);
}
