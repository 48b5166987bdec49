// Colour reduction to 8 bits, the bitmap files it writes, and the gradient and zoom
// helpers beside it (the gradient's settings also by name, as a component that
// publishes one stores them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ColorReduction.h"
#include "platform/runtime/Published.h"
#include "images/UxGraph.h"

namespace fg = fw::graphics;

namespace {

// 24-bit rows of one colour (red, green, blue).
std::vector<std::uint8_t> Rows(int w, int h, int r, int g, int b) {
    // Each row is padded to a multiple of 4 bytes: 5 pixels take 15 bytes and (15 + 3) / 4 * 4
    // gives 16, while 4 pixels take exactly 12. Tests that write into the result by offset count
    // on this.
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> rows(stride * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            rows[stride * y + 3 * x] = static_cast<std::uint8_t>(b);
            rows[stride * y + 3 * x + 1] = static_cast<std::uint8_t>(g);
            rows[stride * y + 3 * x + 2] = static_cast<std::uint8_t>(r);
        }
    return rows;
}

// Table entries take four bytes with blue first. This returns red, green, blue and then the fourth
// byte, so that expectations read in the usual order.
std::vector<int> Entry(const fg::ReducedPixels& p, int i) {
    return {p.table[4 * i + 2], p.table[4 * i + 1], p.table[4 * i], p.table[4 * i + 3]};
}

}  // namespace

TEST(ColorReduction, LevelTables) {
    const auto& t = fg::ColorLevels();
    // Seven levels lie 255 / 6 = 42.5 apart, so the first boundary is at 21.25: 21 still goes to
    // level 0 and 22 to level 1. Six levels lie 51 apart, and 127 is nearer to 102 (level 2) than
    // to 153.
    EXPECT_EQ(t.seven[21], 0);
    EXPECT_EQ(t.seven[22], 1);
    EXPECT_EQ(t.eight[18], 0) << "halfway between 0 and 36: the lower";
    EXPECT_EQ(t.four[255], 3);
    EXPECT_EQ(t.six[127], 2);
}

TEST(ColorReduction, FixedMappingsByTheirCases) {
    const auto white = Rows(4, 3, 255, 255, 255);
    const auto t784 = fg::ReduceTo8Bits(white.data(), 4, 3, mmTrunc784);
    // White takes the highest level of each channel and so the last cell of the cube: 7 * 8 * 4 =
    // 224 cells give index 223, and 6 * 6 * 6 = 216 give 215 below.
    EXPECT_EQ(t784.rows[0], 223);
    EXPECT_EQ(t784.usedColors, 224u);
    EXPECT_EQ(Entry(t784, 240), (std::vector<int>{128, 128, 128, 128})) << "entries past the cube stay grey";
    const auto t666 = fg::ReduceTo8Bits(white.data(), 4, 3, mmTrunc666);
    EXPECT_EQ(t666.rows[0], 215);
    EXPECT_EQ(t666.usedColors, 216u);
    // Tripel: white rows read 63, 127, 191 and shift by one per row.
    const auto tripel = fg::ReduceTo8Bits(white.data(), 4, 3, mmTripel);
    EXPECT_EQ((std::vector<int>{tripel.rows[0], tripel.rows[1], tripel.rows[2], tripel.rows[3]}),
              (std::vector<int>{63, 127, 191, 63}));
    EXPECT_EQ((std::vector<int>{tripel.rows[4], tripel.rows[5], tripel.rows[6]}), (std::vector<int>{127, 191, 63}));
    const auto red = Rows(1, 1, 255, 0, 0);
    EXPECT_EQ(fg::ReduceTo8Bits(red.data(), 1, 1, mmGrayscale).rows[0], 76) << "pure red greys to 76";
}

TEST(ColorReduction, MedianCutOfOneColourIsOneBox) {
    struct Case {
        int r, g, b;
        std::vector<int> entry;
    };
    // The expected entries keep the upper four bits of a channel and set the lower four: 200 is
    // 0xC8 and becomes 0xCF, or 207. For 16, 10, 5 the zero upper halves of green and blue become
    // 15, but when all three are zero, as for 15, 10, 5, the entry is plain black.
    for (const Case& c : {Case{255, 255, 255, {255, 255, 255, 0}}, Case{0, 0, 0, {0, 0, 0, 0}},
                          Case{15, 10, 5, {0, 0, 0, 0}}, Case{16, 10, 5, {31, 15, 15, 0}}, Case{200, 100, 50, {207, 111, 63, 0}}}) {
        const auto rows = Rows(5, 4, c.r, c.g, c.b);
        const auto p = fg::ReduceTo8Bits(rows.data(), 5, 4, mmQuantize);
        EXPECT_EQ(p.usedColors, 1u);
        EXPECT_EQ(Entry(p, 0), c.entry);
        EXPECT_EQ(Entry(p, 1), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(p.rows[0], 0);
    }
}

TEST(ColorReduction, MedianCutSplitsByTheWidestRange) {
    // Half the pixels dark red, half light blue: two boxes, each pixel in its own.
    auto rows = Rows(4, 2, 200, 0, 0);
    // 12 is the row stride at this width, so the loop turns the second row into blue 250 without
    // red and leaves the first row at red 200.
    for (int x = 0; x < 4; ++x) {
        rows[12 + 3 * x] = 250;
        rows[12 + 3 * x + 2] = 0;
    }
    const auto p = fg::ReduceTo8Bits(rows.data(), 4, 2, mmQuantize);
    EXPECT_EQ(p.usedColors, 2u);
    EXPECT_NE(p.rows[0], p.rows[4]);
    // The test leaves open which box comes first, so it finds the entry through the pixel's own
    // index.
    EXPECT_EQ(Entry(p, p.rows[0]), (std::vector<int>{207, 15, 15, 0}));
}

TEST(ColorReduction, HistogramKeepsTheMostFrequentAndCoarsensBeyond2049Colours) {
    // 3 colours, fewest last: each maps to itself, entries after them are grey.
    auto rows = Rows(4, 1, 10, 20, 30);
    rows[9] = 200;  // pixel 3 blue
    // Three pixels share 10, 20, 30 and one differs, so the frequent colour must take entry 0, and
    // entry 2 is the first one unused. Its fourth byte is 0, unlike the filler of the fixed
    // mappings.
    const auto few = fg::ReduceTo8Bits(rows.data(), 4, 1, mmHistogram);
    EXPECT_EQ(Entry(few, 0), (std::vector<int>{10, 20, 30, 0}));
    EXPECT_EQ(Entry(few, few.rows[3]), (std::vector<int>{10, 20, 200, 0}));
    EXPECT_EQ(Entry(few, 2), (std::vector<int>{128, 128, 128, 0}));
    // 4096 distinct colours: the blue channel loses its lowest bit first, so no entry
    // has an odd blue, and red and green keep theirs.
    const int w = 64, h = 64;
    std::vector<std::uint8_t> many(static_cast<std::size_t>(w * 3) * h);
    // The twelve bits of i are dealt out four to a channel, so each of the 4096 combinations
    // occurs exactly once.
    for (int i = 0; i < w * h; ++i) {
        many[3 * i] = static_cast<std::uint8_t>(i & 15);             // blue 0..15
        many[3 * i + 1] = static_cast<std::uint8_t>((i >> 4) & 15);  // green
        many[3 * i + 2] = static_cast<std::uint8_t>(i >> 8);         // red
    }
    // Dropping one blue bit leaves 8 * 16 * 16 = 2048 colours, which is within the limit, so the
    // coarsening has to stop before it reaches red.
    const auto coarse = fg::ReduceTo8Bits(many.data(), w, h, mmHistogram);
    bool oddBlue = false, oddRed = false;
    for (int i = 0; i < 256; ++i) {
        oddBlue = oddBlue || (coarse.table[4 * i] & 1);
        oddRed = oddRed || (coarse.table[4 * i + 2] & 1);
    }
    EXPECT_FALSE(oddBlue);
    EXPECT_TRUE(oddRed);
}

TEST(ColorReduction, BitmapFilesOfChosenFormats) {
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(TRect{0, 0, 3, 2});
    auto stream = BitmapToMemoryStream(&bitmap, pf8bit, mmGrayscale);
    const auto* b = static_cast<const std::uint8_t*>(stream->Memory());
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[28], 8) << "8 bits per pixel";
    // These bytes are the low half of the offset of the pixels: 14 bytes of file header, 40 of
    // info header and 256 palette entries of 4 bytes make 1078.
    EXPECT_EQ(b[10] | b[11] << 8, 14 + 40 + 1024);
    EXPECT_EQ(b[14 + 40 + 1024], 76);
    EXPECT_EQ(stream->Size(), 14 + 40 + 1024 + 4 * 2);
    // An 8-bit bitmap to 8 bits by histogram is a plain save; by grey it is converted.
    TBitmap eight;
    eight.LoadFromStream(stream.get());
    EXPECT_EQ(eight.PixelFormat(), pf8bit);
    auto plain = BitmapToMemoryStream(&eight, pf8bit, mmHistogram);
    const auto saved = eight.SaveToBytes();
    EXPECT_EQ(std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(plain->Memory()),
                                        static_cast<const std::uint8_t*>(plain->Memory()) + plain->Size()),
              saved);
    GrayscaleBitmap(&eight);
    // Grey 76 from the first conversion is 0x4C in each channel.
    EXPECT_EQ(eight.Canvas()->Pixels(0, 0), static_cast<TColor>(0x4C4C4C)) << "an 8-bit bitmap stays as it is";
    SetBitmapPixelFormat(&bitmap, pf4bit, mmHistogram);
    EXPECT_EQ(bitmap.PixelFormat(), pf4bit);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), clRed) << "red is one of the standard 16";
}

TEST(UxGradient, ChangesAndZoom) {
    TUxGradient a, b;
    int changes = 0;
    a.OnChange = [&](TObject*) { ++changes; };
    a.SetStepCount(64);
    EXPECT_EQ(changes, 0) << "the same value fires nothing";
    a.Assign(&b);
    EXPECT_EQ(changes, 1) << "an equal gradient still fires once";
    struct Case {
        int iw, ih, mw, mh;
        bool stretch;
        TPoint result;
    };
    // With stretch, the longer side becomes 98 in a box of 100 and the other follows the ratio:
    // 100 * 98 / 200 = 49. Without it the box itself comes back, whatever the image size. A box
    // without width gives 0 x 0.
    for (const Case& c : {Case{200, 100, 100, 100, true, {98, 49}}, Case{50, 50, 100, 100, true, {98, 98}},
                          Case{50, 50, 100, 80, false, {100, 80}}, Case{50, 50, 0, 80, true, {0, 0}}}) {
        EXPECT_EQ(ZoomImage(c.iw, c.ih, c.mw, c.mh, c.stretch), c.result);
    }
    TBitmap canvas;
    canvas.SetSize(120, 80);
    TBitmap tile;
    tile.SetSize(32, 32);
    tile.Canvas()->Brush()->SetColor(clBlue);
    tile.Canvas()->FillRect(TRect{0, 0, 32, 32});
    // Tiles start at x = 0, 32, 64 and 96, so the last column shows 4 of its 32 pixels. The right
    // and bottom edges are exclusive: 99, 63 is the last pixel painted.
    TileImage(canvas.Canvas(), TRect{0, 0, 100, 64}, &tile);
    EXPECT_EQ(canvas.Canvas()->Pixels(99, 63), clBlue);
    EXPECT_EQ(canvas.Canvas()->Pixels(100, 10), clWhite) << "clipped to the rectangle";
    EXPECT_EQ(canvas.Canvas()->Pixels(10, 64), clWhite);
}

TEST(UxGradient, SettingsByNameInDeclarationOrder) {
    TUxGradient g;
    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(&g)) names.push_back(p->Name.str());
    EXPECT_EQ(names, (std::vector<std::string>{"Direction", "EndColor", "StartColor", "StepCount", "Visible"}));
    // A setting at its default counts as not stored, so an untouched gradient has nothing to save.
    for (const TPropInfo* p : GetPropList(&g)) EXPECT_FALSE(IsStoredProp(&g, p)) << p->Name.str() << " at its default";
    SetEnumProp(&g, "Direction", "fdRightToLeft");
    SetPropValue(&g, "EndColor", 0x00102030);
    SetPropValue(&g, "StepCount", 16);
    SetPropValue(&g, "Visible", true);
    // The typed getters must see what was set by name, since both ways reach the same settings.
    EXPECT_EQ(g.Direction(), fdRightToLeft);
    EXPECT_EQ(g.EndColor(), 0x00102030);
    EXPECT_EQ(g.StepCount(), 16);
    EXPECT_TRUE(g.Visible());
    EXPECT_EQ(GetEnumProp(&g, "Direction"), "fdRightToLeft");
}
