// Bitmap and icon files: round trips, the pixel formats of other writers, and files
// that lie about their sizes or are cut short.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Picture.h"
#include "platform/runtime/Streams.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds small bitmap and icon files byte by byte, loads them through TBitmap, TIcon and TPicture,
// and compares pixels, sizes, exceptions and change counts with values worked out by hand. Put16
// and Put32 append little-endian numbers; BmpFile and OneIconFile use them to lay out headers, so
// a field's offset depends on the order of the calls. EightBitFile is the shared good picture: the
// parameterised refusals take it and mostly patch one field with Set32, then check that the old
// picture survived. Tests share no objects, only these builders, so a change to EightBitFile or
// IconFile shifts the expectations of many of them.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low word first, so 0x11223344 becomes the bytes 44 33 22 11.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Overwrites four bytes in place and never grows the vector, so at + 3 must already lie inside it.
// Patching keeps later offsets unchanged, which appending could not do.
void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A bitmap file as another writer makes it: 40-byte header, palette, pixel rows.
Bytes BmpFile(int width, int height, int bitCount, std::uint32_t compression, const std::vector<std::uint32_t>& palette,
              const Bytes& pixels) {
    Bytes b;
    // The pixels start after the 14-byte file header, the 40-byte picture header and four bytes
    // per palette entry: with four colours that is 54 + 16 = 70.
    const std::uint32_t offBits = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
    // From here the order of the calls fixes the offsets that the refusal cases patch: pixel
    // offset at 10, header size at 14, width at 18, height at 22, planes at 26, bit count at 28,
    // compression at 30, palette size at 46. Inserting or moving a field would make those cases
    // damage something else.
    b.push_back('B');
    b.push_back('M');
    Put32(b, offBits + static_cast<std::uint32_t>(pixels.size()));
    Put32(b, 0);
    Put32(b, offBits);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(width));
    Put32(b, static_cast<std::uint32_t>(height));
    Put16(b, 1);
    Put16(b, static_cast<std::uint32_t>(bitCount));
    Put32(b, compression);
    Put32(b, static_cast<std::uint32_t>(pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, static_cast<std::uint32_t>(palette.size()));
    Put32(b, 0);
    for (std::uint32_t rgb : palette) Put32(b, rgb);  // 0x00RRGGBB is B, G, R, 0 in the file
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// 3 x 2 pixels, 8 bits with a palette of four colours; rows bottom-up, padded to 4.
Bytes EightBitFile() {
    // Three one-byte pixels need one byte of padding per row, so the pixels take 8 bytes and the
    // whole file 70 + 8 = 78. The zero that ends each row is padding and must not show up as a
    // pixel.
    return BmpFile(3, 2, 8, 0, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF},
                   {/* bottom row */ 3, 2, 1, 0, /* top row */ 1, 1, 2, 0});
}

// Each picture is written by hand so that a reader's mistake in row order, nibble order or padding
// puts a wrong colour at a checked position.
TEST(BitmapFiles, ReadsPalettePixelsAndRunsOfOtherWriters) {
    TBitmap bitmap;
    bitmap.LoadFromBytes(EightBitFile());
    // ASSERT rather than EXPECT: the pixel checks below mean nothing if the size is wrong.
    ASSERT_EQ(bitmap.Width(), 3);
    ASSERT_EQ(bitmap.Height(), 2);
    TCanvas* c = bitmap.Canvas();
    EXPECT_EQ(c->Pixels(0, 0), clRed);  // 0xFF0000 in the file is red
    EXPECT_EQ(c->Pixels(2, 0), clLime);
    EXPECT_EQ(c->Pixels(0, 1), clBlue);
    EXPECT_EQ(c->Pixels(2, 1), clRed);
    // Eight bits and colours other than black and white: the bitmap must not count as monochrome,
    // unlike the 1-bit one at the end of this test.
    EXPECT_FALSE(bitmap.Monochrome());

    // 4 bits: two pixels a byte, high nibble first.
    TBitmap four;
    // 0x12 holds the indexes 1 and 2, the high nibble of the next byte holds 0. Three pixels fill
    // 12 bits, and the row is padded to four bytes.
    four.LoadFromBytes(BmpFile(3, 1, 4, 0, {0x000000, 0xFFFFFF, 0x808080}, {0x12, 0x00, 0, 0}));
    EXPECT_EQ(four.Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(four.Canvas()->Pixels(1, 0), clGray);
    EXPECT_EQ(four.Canvas()->Pixels(2, 0), clBlack);

    // RLE8: runs, end of row, a literal run of 3 (padded to 16 bits), end of picture.
    TBitmap runs;
    // The first row is 3 of index 1, 1 of index 2 and 1 of index 1, five pixels in all. The second
    // is the literal 2, 1, 2 with a padding byte, then 2 of index 1. A reader that forgets the
    // padding takes that 0 as the start of the next code.
    runs.LoadFromBytes(BmpFile(5, 2, 8, 1, {0x000000, 0xFF0000, 0x0000FF},
                               {3, 1, 1, 2, 1, 1, 0, 0, /* row 2 */ 0, 3, 2, 1, 2, 0, 2, 1, 0, 1}));
    EXPECT_EQ(runs.Canvas()->Pixels(0, 1), clRed);  // the first stored row is the bottom one
    EXPECT_EQ(runs.Canvas()->Pixels(3, 1), clBlue);
    EXPECT_EQ(runs.Canvas()->Pixels(4, 1), clRed);
    EXPECT_EQ(runs.Canvas()->Pixels(0, 0), clBlue);
    EXPECT_EQ(runs.Canvas()->Pixels(1, 0), clRed);
    EXPECT_EQ(runs.Canvas()->Pixels(2, 0), clBlue);
    EXPECT_EQ(runs.Canvas()->Pixels(4, 0), clRed);

    // RLE4: a run of two alternating colours, a move that skips pixels (they keep the
    // first palette colour), a literal run of 3 nibbles.
    TBitmap nibbles;
    // The run 5, 0x12 alternates 1, 2, 1, 2, 1. In the second row 0, 2, 2, 0 moves two pixels
    // right and no rows up; the literal 0x21, 0x20 gives 2, 1, 2, and its two bytes need no
    // further padding.
    nibbles.LoadFromBytes(BmpFile(5, 2, 4, 2, {0x000000, 0xFF0000, 0x0000FF},
                                  {5, 0x12, 0, 0, /* row 2 */ 0, 2, 2, 0, 0, 3, 0x21, 0x20, 0, 1}));
    const std::vector<TColor> bottom{clRed, clBlue, clRed, clBlue, clRed};
    const std::vector<TColor> top{clBlack, clBlack, clBlue, clRed, clBlue};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(nibbles.Canvas()->Pixels(x, 1), bottom[x]) << x;
        EXPECT_EQ(nibbles.Canvas()->Pixels(x, 0), top[x]) << x;
    }

    // 1 bit with a black-and-white palette is a monochrome bitmap.
    TBitmap mono;
    // The highest bit is the leftmost pixel: 0xA0 is 1010 0000, so the four pixels are white,
    // black, white, black.
    mono.LoadFromBytes(BmpFile(4, 1, 1, 0, {0x000000, 0xFFFFFF}, {0xA0, 0, 0, 0}));
    EXPECT_TRUE(mono.Monochrome());
    EXPECT_EQ(mono.Canvas()->Pixels(0, 0), clWhite);
    EXPECT_EQ(mono.Canvas()->Pixels(1, 0), clBlack);
}

TEST(BitmapFiles, RoundTripsKeepEveryPixel) {
    // A fixed seed gives the same pixels in each run, so a failure can be repeated.
    std::mt19937 random(11);
    TBitmap colour;
    // At 24 bits a row takes 13 * 3 = 39 bytes and is padded to 40.
    colour.SetSize(13, 7);  // odd width: padded rows
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) colour.Canvas()->SetPixels(x, y, static_cast<TColor>(random() & 0xFFFFFF));
    TBitmap colourBack;
    const Bytes colourFile = colour.SaveToBytes();
    EXPECT_EQ(colourFile[28], 24);  // bits per pixel
    // LoadFromBytes returns how many bytes the picture took; here that must be the whole file.
    EXPECT_EQ(colourBack.LoadFromBytes(colourFile), colourFile.size());
    EXPECT_EQ(*colourBack.Image(), *colour.Image());

    TBitmap mono;
    // 19 pixels at one bit each need 3 bytes, padded to 4, and leave unused bits in the last byte
    // that must not come back as pixels.
    mono.SetSize(19, 3);
    mono.SetMonochrome(true);
    for (int x = 0; x < 19; x += 3) mono.Canvas()->SetPixels(x, x % 3, clBlack);
    TBitmap monoBack;
    const Bytes monoFile = mono.SaveToBytes();
    EXPECT_EQ(monoFile[28], 1);
    monoBack.LoadFromBytes(monoFile);
    EXPECT_TRUE(monoBack.Monochrome());
    EXPECT_EQ(*monoBack.Image(), *mono.Image());

    // A bitmap that came from an indexed file must give the same pixels after being saved and read
    // again.
    TBitmap palette;
    palette.LoadFromBytes(EightBitFile());
    TBitmap paletteBack;
    paletteBack.LoadFromBytes(palette.SaveToBytes());
    EXPECT_EQ(*paletteBack.Image(), *palette.Image());
}

TEST(BitmapFiles, FilesAndStreamsOfSeveralPicturesReadInTurn) {
    // The folder and its files are removed when this object goes out of scope.
    QTemporaryDir folder;
    const AnsiString path(folder.filePath("picture.bmp").toStdString());
    TBitmap first;
    first.LoadFromBytes(EightBitFile());
    first.SaveToFile(path);
    TBitmap back;
    back.LoadFromFile(path);
    EXPECT_EQ(*back.Image(), *first.Image());

    // Two bitmap files one after another in a stream: each load takes its own bytes.
    TMemoryStream stream;
    first.SaveToStream(&stream);
    // One 24-bit pixel stored as B, G, R = 0, 0, 255, which is red, plus one padding byte: 54 + 4
    // = 58 bytes.
    const Bytes second = BmpFile(1, 1, 24, 0, {}, {0, 0, 255, 0});
    stream.WriteBuffer(second.data(), static_cast<int>(second.size()));
    stream.WriteBuffer("junk", 4);
    // Writing leaves the position at the end, so it has to go back before the first load.
    stream.SetPosition(0);
    TBitmap a, b;
    a.LoadFromStream(&stream);
    EXPECT_EQ(*a.Image(), *first.Image());
    // Remembered so that the second load can be measured: it must advance by exactly the 58 bytes
    // of its own file and not touch the junk behind it.
    const std::int64_t afterFirst = stream.Position();
    b.LoadFromStream(&stream);
    EXPECT_EQ(b.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(stream.Position(), afterFirst + static_cast<std::int64_t>(second.size()));
    EXPECT_THROW(b.LoadFromStream(&stream), EInvalidGraphic);  // "junk" is no picture
    // A refused load puts the position back to where it began, in front of the four junk bytes, so
    // a caller could try another reader there.
    EXPECT_EQ(stream.Position(), stream.Size() - 4);

    EXPECT_THROW(back.LoadFromFile(AnsiString(folder.filePath("none.bmp").toStdString())), EFOpenError);
    // The parent folders do not exist, and saving is expected to fail rather than create them.
    EXPECT_THROW(first.SaveToFile(AnsiString(folder.filePath("no/such/folder.bmp").toStdString())), EFCreateError);
}

// One damaged file. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; the bytes are built by make when the test runs.
struct BadFile {
    const char* name;
    std::function<Bytes()> make;
};

class BadBitmapFiles : public ::testing::TestWithParam<BadFile> {};

// Starts from a good picture, so that a load which fails halfway can be told from one that changes
// nothing.
TEST_P(BadBitmapFiles, AreRefusedAndLeaveTheBitmapAsItWas) {
    TBitmap bitmap;
    bitmap.LoadFromBytes(EightBitFile());
    // A deep copy: it keeps the old pixels even if a failing load writes into the bitmap's own
    // image.
    const QImage before = bitmap.Image()->copy();
    int changes = 0;
    // Attached after the good load, whose report would otherwise be counted.
    bitmap.OnChange = [&](TObject*) { ++changes; };
    // A try block instead of EXPECT_THROW, because the message is checked too. FAIL returns from
    // the test at once if the file was accepted.
    try {
        bitmap.LoadFromBytes(GetParam().make());
        FAIL() << "accepted";
    } catch (const EInvalidGraphic& e) {
        // Pos counts from 1 and gives 0 when the text is not found.
        EXPECT_NE(e.Message.Pos("Bitmap image is not valid"), 0) << e.Message.c_str();
    }
    EXPECT_EQ(*bitmap.Image(), before);
    EXPECT_EQ(changes, 0);
}

// The fixture is 78 bytes long, which decides several cases. 250 palette entries are allowed for 8
// bits but would need 1000 bytes; 300 are more than the 256 that 8 bits can address. 30000 x 30000
// asks for 900 million pixels from 8 bytes of data. RunBeyondTheRow puts 9 pixels into a row of 4,
// RunsWithoutAnEnd fills the row but lacks the closing 0, 1, and MoveBeyondThePicture jumps 9
// right and 9 up in a picture of 4 x 2.
INSTANTIATE_TEST_SUITE_P(
    Files, BadBitmapFiles,
    ::testing::Values(
        BadFile{"Empty", [] { return Bytes{}; }},
        BadFile{"NoSignature", [] { Bytes b = EightBitFile(); b[0] = 'X'; return b; }},
        BadFile{"PixelsCutShort", [] { Bytes b = EightBitFile(); b.erase(b.end() - 3, b.end()); return b; }},
        BadFile{"HeaderCutShort", [] { Bytes b = EightBitFile(); b.erase(b.begin() + 30, b.end()); return b; }},
        BadFile{"OffsetBeyondTheFile", [] { Bytes b = EightBitFile(); Set32(b, 10, 100000); return b; }},
        BadFile{"OffsetInsideTheHeader", [] { Bytes b = EightBitFile(); Set32(b, 10, 20); return b; }},
        BadFile{"HugeWidth", [] { Bytes b = EightBitFile(); Set32(b, 18, 0x7FFFFFFF); return b; }},
        BadFile{"HugeHeightAndWidth", [] { Bytes b = EightBitFile(); Set32(b, 18, 30000); Set32(b, 22, 30000); return b; }},
        BadFile{"ZeroWidth", [] { Bytes b = EightBitFile(); Set32(b, 18, 0); return b; }},
        BadFile{"PaletteLargerThanTheBits", [] { Bytes b = EightBitFile(); Set32(b, 46, 300); return b; }},
        BadFile{"PaletteBeyondTheFile", [] { Bytes b = EightBitFile(); Set32(b, 46, 250); return b; }},
        BadFile{"UnknownBitCount", [] { Bytes b = EightBitFile(); b[28] = 7; return b; }},
        BadFile{"TwoPlanes", [] { Bytes b = EightBitFile(); b[26] = 2; return b; }},
        BadFile{"UnknownHeaderSize", [] { Bytes b = EightBitFile(); Set32(b, 14, 44); return b; }},
        BadFile{"CompressionOfAnotherFormat", [] { Bytes b = EightBitFile(); Set32(b, 30, 4); return b; }},
        BadFile{"RunBeyondTheRow", [] { return BmpFile(4, 1, 8, 1, {0, 0xFFFFFF}, {9, 1, 0, 1}); }},
        BadFile{"RunsWithoutAnEnd", [] { return BmpFile(4, 1, 8, 1, {0, 0xFFFFFF}, {4, 1}); }},
        BadFile{"MoveBeyondThePicture", [] { return BmpFile(4, 2, 8, 1, {0, 0xFFFFFF}, {0, 2, 9, 9, 0, 1}); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one bitmap from empty through growing and shrinking.
TEST(Bitmaps, GrowingKeepsThePixelsAndFillsWhite) {
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    bitmap.Canvas()->TextOut(0, 0, "no surface yet");  // drawing on an empty bitmap does nothing
    bitmap.SetSize(2, 2);
    bitmap.Canvas()->SetPixels(1, 1, clRed);
    bitmap.SetWidth(4);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), clRed);
    // Column 3 did not exist before the bitmap was widened, so it shows the fill colour.
    EXPECT_EQ(bitmap.Canvas()->Pixels(3, 1), clWhite);
    bitmap.SetHeight(1);
    EXPECT_EQ(bitmap.Height(), 1);
    // Row 1 is gone now. Reading a pixel outside the picture gives -1, while ScanLine throws for
    // the same row, since it has no memory to point to.
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), -1);
    EXPECT_THROW(bitmap.ScanLine(1), EInvalidGraphicOperation);
    // Scan lines hold 0xAARRGGBB, so the low byte is blue; a direct write must be visible through
    // the canvas.
    bitmap.ScanLine(0)[0] = 0xFF0000FFu;
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clBlue);
}

TEST(Bitmaps, AssignCopiesThePixelsAndChangesAreReported) {
    TBitmap source;
    source.LoadFromBytes(EightBitFile());
    // Set before the copy, to show that Assign carries the flag as well as the pixels.
    source.SetTransparent(true);
    TBitmap copy;
    int changes = 0;
    copy.OnChange = [&](TObject*) { ++changes; };
    copy.Assign(&source);
    EXPECT_EQ(*copy.Image(), *source.Image());
    EXPECT_TRUE(copy.Transparent());
    // At least one report: how many an Assign makes is left open. The single pixel written below
    // must report exactly once, hence the reset in between.
    EXPECT_GE(changes, 1);
    changes = 0;
    copy.Canvas()->SetPixels(0, 0, clWhite);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(source.Canvas()->Pixels(0, 0), clRed);  // a copy, not shared pixels
    // Assigning null is allowed and empties the bitmap.
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.Empty());
}

// An icon file of the one picture given (its directory, then the picture).
Bytes OneIconFile(std::uint8_t width, std::uint8_t height, std::uint16_t bitCount, const Bytes& picture) {
    Bytes file;
    // The directory header is three 16-bit numbers: 0, the type 1 for icons, and the count 1.
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, 1);
    // The 16-byte entry starts with width, height, colour count and a reserved byte, each one byte
    // long.
    for (std::uint8_t b : {width, height, std::uint8_t{0}, std::uint8_t{0}}) file.push_back(b);
    Put16(file, 1);
    Put16(file, bitCount);
    Put32(file, static_cast<std::uint32_t>(picture.size()));
    // The picture follows directly: 6 bytes of header and 16 of entry make 22.
    Put32(file, 22);
    file.insert(file.end(), picture.begin(), picture.end());
    return file;
}

// A one-picture icon file of 2 x 2 pixels: 8 bits with a palette and an AND mask.
Bytes IconFile() {
    // The picture inside an icon has no 14-byte file header; it starts with the 40-byte one.
    Bytes dib;
    Put32(dib, 40);
    Put32(dib, 2);
    Put32(dib, 4);  // height twice: colour rows and mask rows
    Put16(dib, 1);
    Put16(dib, 8);
    // Six zero fields complete the 40 bytes: compression, picture size, two resolutions and two
    // colour counts. A zero count of colours used means the full table, which is why 256 entries
    // must follow.
    for (int i = 0; i < 6; ++i) Put32(dib, 0);
    Put32(dib, 0x000000);
    Put32(dib, 0xFF0000);
    Put32(dib, 0x00FF00);
    for (int i = 3; i < 256; ++i) Put32(dib, 0);
    for (std::uint8_t p : {1, 2, 0, 0, 2, 1, 0, 0}) dib.push_back(p);  // bottom row first
    // 0x40 is 0100 0000, the second pixel from the left, and the first stored row is the bottom
    // one. Mask rows are padded to four bytes like colour rows.
    for (std::uint8_t m : {0x40, 0, 0, 0, 0x00, 0, 0, 0}) dib.push_back(m);  // bottom-right transparent
    return OneIconFile(2, 2, 8, dib);
}

TEST(Icons, DrawWithTheirMaskAndSurviveARoundTrip) {
    TIcon icon;
    icon.LoadFromBytes(IconFile());
    ASSERT_EQ(icon.Width(), 2);
    // An icon's size comes from its picture and cannot be set.
    EXPECT_THROW(icon.SetWidth(4), EInvalidGraphicOperation);
    ImageCanvas ic(4, 4, clNavy);
    ic.canvas->Draw(1, 1, &icon);
    EXPECT_EQ(ic.At(1, 1), clLime);   // top row: 2, 1
    EXPECT_EQ(ic.At(2, 1), clRed);
    EXPECT_EQ(ic.At(1, 2), clRed);    // bottom row: 1, then transparent
    EXPECT_EQ(ic.At(2, 2), clNavy);
    // Of the 16 pixels three are covered by the icon; the transparent one keeps the navy behind
    // it.
    EXPECT_EQ(ic.Count(clNavy), 13);

    TIcon copy;
    copy.LoadFromBytes(icon.SaveToBytes());
    EXPECT_EQ(*copy.Image(), *icon.Image());
    // An icon made from an image, with no file read before, must save just as well as a loaded
    // one.
    TIcon made;
    made.SetImage(*icon.Image());
    TIcon madeBack;
    madeBack.LoadFromBytes(made.SaveToBytes());
    EXPECT_EQ(*madeBack.Image(), *icon.Image());

    Bytes lying = IconFile();
    // The directory header takes 6 bytes and the offset stands 12 bytes into the entry, hence 18.
    Set32(lying, 18, 5000);  // picture offset beyond the file
    EXPECT_THROW(copy.LoadFromBytes(lying), EInvalidGraphic);
    EXPECT_EQ(*copy.Image(), *icon.Image());
}

// A picture's format is known by its first bytes; a PNG picture inside an icon file is
// read by it.
TEST(Icons, APngPictureInsideIsReadByItsSignature) {
    const struct {
        std::vector<std::uint8_t> start;
        const char* format;
    } cases[] = {
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0}, "PNG"},
        {{0x89, 'P', 'N', 'G', 0x0D, 0x0A}, nullptr},  // cut short
        {{'B', 'M', 0, 0}, "BMP"},
        {{'/', '*', ' ', 'X', 'P', 'M', ' ', '*', '/', '\n'}, "XPM"},
        {{'B'}, nullptr},
        {{}, nullptr},
        {{0, 0, 1, 0}, nullptr},  // an icon file's own header
    };
    for (const auto& c : cases) {
        const char* format = fw::detail::PictureFormatOf(c.start);
        // A null format is turned into "none" on both sides, because a std::string cannot be built
        // from a null pointer.
        EXPECT_EQ(format ? std::string(format) : std::string("none"), c.format ? c.format : "none");
    }

    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 255));
    // One red pixel in the bottom-right corner: a picture read upside down, mirrored or with red
    // and blue exchanged would fail the checks below.
    picture.setPixel(2, 1, 0xFFFF0000u);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    TIcon icon;
    // The whole PNG file stands where the header, palette and mask of the other icon would be.
    icon.LoadFromBytes(OneIconFile(3, 2, 32, Bytes(png.begin(), png.end())));
    ASSERT_EQ(icon.Width(), 3);
    EXPECT_EQ(icon.Image()->pixel(2, 1), 0xFFFF0000u);
    EXPECT_EQ(icon.Image()->pixel(0, 0), 0xFF0000FFu);
}

TEST(Pictures, LoadByExtensionKeepTheOldPictureOnFailureAndReportChanges) {
    QTemporaryDir folder;
    const auto path = [&](const char* name) { return AnsiString(folder.filePath(name).toStdString()); };
    {
        // The files live in a block of their own, so that their destructors close them and the
        // data is on disk before the first load.
        QFile bmp(folder.filePath("a.bmp"));
        ASSERT_TRUE(bmp.open(QIODevice::WriteOnly));
        const Bytes bytes = EightBitFile();
        bmp.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        QFile ico(folder.filePath("b.ico"));
        ASSERT_TRUE(ico.open(QIODevice::WriteOnly));
        const Bytes icon = IconFile();
        ico.write(reinterpret_cast<const char*>(icon.data()), static_cast<qint64>(icon.size()));
        QFile broken(folder.filePath("c.bmp"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        // Begins with the right two letters, so it has to be refused for what follows them.
        broken.write("BM not really");
    }
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.LoadFromFile(path("a.bmp"));
    EXPECT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 3);
    picture.LoadFromFile(path("b.ico"));
    EXPECT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
    // One report for each successful load, even when the kind of graphic changes from bitmap to
    // icon.
    EXPECT_EQ(changes, 2);
    EXPECT_THROW(picture.LoadFromFile(path("c.bmp")), EInvalidGraphic);
    // This file was never written, yet the error expected is EInvalidGraphic and not the
    // EFOpenError that TBitmap gives for a missing file: the extension decides first.
    EXPECT_THROW(picture.LoadFromFile(path("d.gif")), EInvalidGraphic);
    EXPECT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
    EXPECT_EQ(changes, 2);

    // Asking for the bitmap of an icon holder gives an empty bitmap; drawing on it reports.
    TBitmap* bitmap = picture.Bitmap();
    EXPECT_TRUE(bitmap->Empty());
    bitmap->SetSize(5, 5);
    // Cleared here because asking for the bitmap and sizing it may report too; only the drawing is
    // to be counted.
    changes = 0;
    bitmap->Canvas()->FillRect({0, 0, 5, 5});
    EXPECT_EQ(changes, 1);

    TPicture other;
    other.Assign(&picture);
    EXPECT_EQ(other.Width(), 5);
    // Assign gives the other picture a graphic object of its own.
    EXPECT_NE(other.Graphic(), picture.Graphic());
}

}  // namespace
