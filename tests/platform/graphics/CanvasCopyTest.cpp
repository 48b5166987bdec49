// Block copies: raster operations, scaling, mirroring, colour and monochrome
// conversions, colour-keyed copies.
#include <functional>
#include <random>

#include <QPainter>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/RasterOps.h"

namespace {

using fw::detail::TernaryOp;

// Copies blocks between canvases and compares the result pixel by pixel with a formula, a
// hand-made picture or a second way of drawing. Rgb drops the top byte, so comparisons look at
// colour alone and opacity is checked separately where it matters. Raster operations are tested
// twice, through CopyRect and directly on the row functions beneath. The later tests cover brush,
// text and background colours as the inputs that steer monochrome conversion and colour keys, so
// the order in which they are set before a copy matters.
std::uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// One raster operation and its formula on 0xRRGGBB values. The formula may leave rubbish in the
// top byte, as ~s does, because the test masks its result.
struct RopCase {
    const char* name;
    TCopyMode rop;
    std::function<std::uint32_t(std::uint32_t p, std::uint32_t s, std::uint32_t d)> expected;
};

class CopyModes : public ::testing::TestWithParam<RopCase> {};

TEST_P(CopyModes, CombineSourceDestinationAndBrushBitwise) {
    const RopCase& c = GetParam();
    QImage sourceImage = Noise(16, 12, 1);
    QImage destImage = Noise(16, 12, 2);
    // The copy overwrites the destination, and the formulas need its old pixels.
    const QImage before = destImage.copy();
    TCanvas source(&sourceImage);
    TCanvas dest(&destImage);
    // RGB puts red in the lowest byte, so the colour is 0x5CA512 while the same colour as a pixel
    // is 0x12A55C. A brush used without that swap would fail the operations that take a pattern.
    dest.Brush()->SetColor(static_cast<TColor>(RGB(0x12, 0xA5, 0x5C)));
    const std::uint32_t p = 0x12A55Cu;  // the brush as a pixel: 0xRRGGBB
    dest.SetCopyMode(c.rop);
    dest.CopyRect({0, 0, 16, 12}, &source, {0, 0, 16, 12});
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t want = c.expected(p, Rgb(sourceImage, x, y), Rgb(before, x, y)) & 0xFFFFFFu;
            ASSERT_EQ(Rgb(destImage, x, y), want) << c.name << " at " << x << "," << y;
            // Inverting operations flip the top byte as well; the result must still be opaque.
            ASSERT_EQ(destImage.pixel(x, y) >> 24, 0xFFu);
        }
}

// Operations without a named constant are given as numbers. The third byte from the right is the
// truth table index, so 0x00E20746 has index 0xE2. Formulas leave unused operands unnamed.
INSTANTIATE_TEST_SUITE_P(
    Rops, CopyModes,
    ::testing::Values(
        RopCase{"SRCCOPY", SRCCOPY, [](auto, auto s, auto) { return s; }},
        RopCase{"SRCAND", SRCAND, [](auto, auto s, auto d) { return s & d; }},
        RopCase{"SRCPAINT", SRCPAINT, [](auto, auto s, auto d) { return s | d; }},
        RopCase{"SRCINVERT", SRCINVERT, [](auto, auto s, auto d) { return s ^ d; }},
        RopCase{"SRCERASE", SRCERASE, [](auto, auto s, auto d) { return s & ~d; }},
        RopCase{"NOTSRCCOPY", NOTSRCCOPY, [](auto, auto s, auto) { return ~s; }},
        RopCase{"MERGEPAINT", MERGEPAINT, [](auto, auto s, auto d) { return ~s | d; }},
        RopCase{"DSTINVERT", DSTINVERT, [](auto, auto, auto d) { return ~d; }},
        RopCase{"BLACKNESS", BLACKNESS, [](auto, auto, auto) { return 0u; }},
        RopCase{"WHITENESS", WHITENESS, [](auto, auto, auto) { return ~0u; }},
        RopCase{"MERGECOPY", MERGECOPY, [](auto p, auto s, auto) { return p & s; }},
        RopCase{"MaskWithBrush_E20746", 0x00E20746, [](auto p, auto s, auto d) { return d ^ (s & (p ^ d)); }},
        RopCase{"PatternAndNotSource_30032A", 0x0030032A, [](auto p, auto s, auto) { return p & ~s; }},
        RopCase{"SourceOrNotDest_DD0228", 0x00DD0228, [](auto, auto s, auto d) { return s | ~d; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers all 256 indexes, so operations without a name are checked too.
TEST(TernaryOps, RowFunctionsFollowTheTruthTableOfEveryIndex) {
    // The fast row functions agree with the reference evaluation on the colour bits,
    // with and without a source.
    std::mt19937 random(42);
    for (int index = 0; index < 256; ++index) {
        const auto i = static_cast<std::uint8_t>(index);
        const std::uint32_t p = random();
        std::uint32_t d[4], s[4], withSource[4], withoutSource[4];
        for (int k = 0; k < 4; ++k) {
            // Both rows start from the same destination, since the row functions combine in place;
            // d keeps the old values for the reference.
            d[k] = withSource[k] = withoutSource[k] = random();
            s[k] = random();
        }
        fw::detail::SourceRow(i)(withSource, s, 4, p);
        fw::detail::PatternRow(i)(withoutSource, 4, p);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(withSource[k] & 0xFFFFFFu, TernaryOp(i, p, s[k], d[k]) & 0xFFFFFFu) << "index " << index;
            // A row without a source must act as if the source were 0.
            ASSERT_EQ(withoutSource[k] & 0xFFFFFFu, TernaryOp(i, p, 0, d[k]) & 0xFFFFFFu) << "index " << index;
            ASSERT_EQ(withSource[k] >> 24, 0xFFu);
        }
    }
    // The reference itself on the three named operations, one input combination at a time.
    for (unsigned pbit = 0; pbit < 2; ++pbit)
        for (unsigned sbit = 0; sbit < 2; ++sbit)
            for (unsigned dbit = 0; dbit < 2; ++dbit) {
                // An operand is all ones or all zeros, so looking at the lowest bit is enough.
                const std::uint32_t P = pbit ? ~0u : 0u, S = sbit ? ~0u : 0u, D = dbit ? ~0u : 0u;
                // The table index is 4P + 2S + D. 0xE2 is 1110 0010, with bits 1, 5, 6 and 7 set:
                // the result is P where S is 1 and D where S is 0.
                EXPECT_EQ(TernaryOp(0xE2, P, S, D) & 1u, sbit ? pbit : dbit);
                EXPECT_EQ(TernaryOp(0x30, P, S, D) & 1u, pbit & (1u - sbit));
                EXPECT_EQ(TernaryOp(0xDD, P, S, D) & 1u, sbit | (1u - dbit));
            }
}

TEST(CanvasCopy, MaskedSpriteOverBackground) {
    QImage background = Noise(20, 10, 3);
    const QImage before = background.copy();
    // Sprite pixels are black outside the body, mask pixels white outside it; the two-step copy
    // below depends on both.
    QImage sheet(20, 10, QImage::Format_RGB32);  // sprite left, mask right
    sheet.fill(Qt::black);
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x) {
            sheet.setPixel(x, y, 0xFF3366CCu);  // sprite body
            sheet.setPixel(10 + x, y, 0xFF000000u);
        }
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 20; ++x)
            if (!(y >= 2 && y < 8 && x >= 12 && x < 18)) sheet.setPixel(x, y, 0xFFFFFFFFu);
    TCanvas sprites(&sheet);
    TCanvas target(&background);
    // The AND must come first: white mask pixels keep the background and black ones clear a hole.
    // The OR then fills the hole, and the black around the sprite changes nothing. In the reverse
    // order the mask would wipe out the sprite just painted.
    target.SetCopyMode(SRCAND);
    target.CopyRect({5, 0, 15, 10}, &sprites, {10, 0, 20, 10});
    target.SetCopyMode(SRCPAINT);
    target.CopyRect({5, 0, 15, 10}, &sprites, {0, 0, 10, 10});
    // The target starts at column 5, so column 9 shows sprite column 4, inside the body.
    EXPECT_EQ(Rgb(background, 5 + 4, 4), 0x3366CCu);
    // Inside the copied rectangle but outside the body. The two checks after it lie left and right
    // of the rectangle.
    EXPECT_EQ(Rgb(background, 5, 0), Rgb(before, 5, 0));
    EXPECT_EQ(Rgb(background, 0, 5), Rgb(before, 0, 5));
    EXPECT_EQ(Rgb(background, 16, 5), Rgb(before, 16, 5));
}

TEST(CanvasCopy, ScalesByNearestPixelAndMirrorsOnNegativeSizes) {
    // Four different colours, so that any exchange of rows or columns shows.
    QImage src(2, 2, QImage::Format_RGB32);
    src.setPixel(0, 0, 0xFFFF0000u);
    src.setPixel(1, 0, 0xFF00FF00u);
    src.setPixel(0, 1, 0xFF0000FFu);
    src.setPixel(1, 1, 0xFFFFFFFFu);
    TCanvas source(&src);
    ImageCanvas ic(8, 8, clBlack);
    ic.canvas->CopyRect({0, 0, 4, 4}, &source, {0, 0, 2, 2});
    // From 2 x 2 to 4 x 4 each source pixel becomes a block of 2 x 2.
    EXPECT_EQ(ic.Count(clRed, {0, 0, 2, 2}), 4);
    EXPECT_EQ(ic.Count(clLime, {2, 0, 4, 2}), 4);
    EXPECT_EQ(ic.Count(clBlue, {0, 2, 2, 4}), 4);
    EXPECT_EQ(ic.Count(clWhite, {2, 2, 4, 4}), 4);
    EXPECT_EQ(ic.Count(clBlack, {4, 0, 8, 8}), 32);
    // Left-right mirror: destination width negative.
    ic.canvas->CopyRect({8, 4, 6, 6}, &source, {0, 0, 2, 2});
    // The left edge 8 and right edge 6 still cover columns 6 and 7, but source column 0 now lands
    // on column 7.
    EXPECT_EQ(ic.At(7, 4), clRed);
    EXPECT_EQ(ic.At(6, 4), clLime);
    EXPECT_EQ(ic.At(7, 5), clBlue);
}

TEST(CanvasCopy, OverlappingCopyWithinOneImageScrolls) {
    // Shift 1 would smear the first pixel if the copy ran left to right, and -1 would do the same
    // from right to left. With 5 the rectangles still overlap, as they are 20 wide.
    for (int shift : {1, -1, 5}) {
        QImage image = Noise(40, 6, 9);
        const QImage before = image.copy();
        TCanvas canvas(&image);
        canvas.CopyRect({10 + shift, 0, 30 + shift, 6}, &canvas, {10, 0, 30, 6});
        for (int y = 0; y < 6; ++y)
            for (int x = 10; x < 30; ++x) ASSERT_EQ(Rgb(image, x + shift, y), Rgb(before, x, y)) << shift;
    }
}

TEST(CanvasCopy, RectanglesAreInEachCanvassOwnCoordinates) {
    // A control's canvas on its parent's surface: origin at the control, as the
    // parent's picture under a see-through control is captured.
    QImage surface = Noise(60, 40, 4);
    TCanvas control(&surface);
    // From here (0, 0) on this canvas is (20, 10) on the surface. The clip rectangle is in the
    // canvas's own coordinates too, so it covers columns 20 to 34 and rows 10 to 21.
    control.SetOrigin({20, 10});
    control.SetClipRect({0, 0, 15, 12});
    ImageCanvas capture(15, 12);
    capture.canvas->CopyRect({0, 0, 15, 12}, &control, control.ClipRect());
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 15; ++x) ASSERT_EQ(Rgb(capture.image, x, y), Rgb(surface, 20 + x, 10 + y));
    // And back: drawn into the control's own coordinates.
    const QImage before = surface.copy();
    control.CopyRect({0, 0, 15, 12}, capture.canvas.get(), {0, 0, 15, 12});
    // Putting the same pixels back where they came from must change nothing; an origin ignored or
    // applied twice would move the noise and show.
    EXPECT_EQ(surface, before);
}

TEST(CanvasCopy, SourceOutsideItsImageLeavesTheDestination) {
    QImage src = Noise(4, 4, 5);
    TCanvas source(&src);
    ImageCanvas ic(10, 10, clYellow);
    ic.canvas->CopyRect({0, 0, 8, 8}, &source, {2, 2, 10, 10});
    // The source has only columns and rows 2 and 3 of the 8 x 8 asked for, so four pixels arrive
    // in the top-left corner and the rest stay yellow.
    EXPECT_EQ(ic.Count(clYellow, {0, 0, 8, 8}), 64 - 4);
    EXPECT_EQ(ic.At(1, 1) == clYellow, false);
}

TEST(CanvasCopy, ColourToMonochromeAndBackFollowTheDeviceColours) {
    // The recolouring of a glyph: pixels of one colour become another, the rest stays.
    TBitmap glyph;
    glyph.SetSize(6, 1);
    const TColor row[6] = {clRed, clBlue, clRed, clGreen, clWhite, clRed};
    for (int x = 0; x < 6; ++x) glyph.Canvas()->SetPixels(x, 0, row[x]);

    TBitmap mask;
    mask.SetSize(6, 1);
    mask.SetMonochrome(true);
    // Going to monochrome, pixels equal to the source's brush colour become white and others
    // black. The mask is therefore white at 0, 2 and 5, and the white glyph pixel at 4 turns
    // black.
    glyph.Canvas()->Brush()->SetColor(clRed);  // background colour of the source
    mask.Canvas()->CopyRect({0, 0, 6, 1}, glyph.Canvas(), {0, 0, 6, 1});
    for (int x = 0; x < 6; ++x) EXPECT_EQ(mask.Canvas()->Pixels(x, 0), row[x] == clRed ? clWhite : clBlack) << x;

    glyph.Canvas()->Brush()->SetColor(clYellow);
    // Black text and white background turn the mask into all zeros and all ones. Operation 0xE2
    // then takes the brush where the mask is white and keeps the glyph elsewhere; other colours
    // here would mix into the result.
    glyph.Canvas()->SetTextColor(clBlack);
    glyph.Canvas()->SetBkColor(clWhite);
    glyph.Canvas()->CopyRectRop({0, 0, 6, 1}, mask.Canvas(), {0, 0, 6, 1}, 0x00E20746);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(glyph.Canvas()->Pixels(x, 0), row[x] == clRed ? clYellow : row[x]) << x;

    // A mask copied onto a colour bitmap: black becomes the text colour, white the background.
    TBitmap colour;
    colour.SetSize(6, 1);
    colour.Canvas()->SetTextColor(clNavy);
    colour.Canvas()->SetBkColor(clLime);
    colour.Canvas()->CopyRect({0, 0, 6, 1}, mask.Canvas(), {0, 0, 6, 1});
    for (int x = 0; x < 6; ++x) EXPECT_EQ(colour.Canvas()->Pixels(x, 0), row[x] == clRed ? clLime : clNavy) << x;
}

TEST(CanvasCopy, MonochromeSwitchUsesBrushAndFontColours) {
    TBitmap bitmap;
    bitmap.SetSize(3, 1);
    bitmap.Canvas()->SetPixels(0, 0, clBlack);
    bitmap.Canvas()->SetPixels(1, 0, clOlive);
    bitmap.Canvas()->SetPixels(2, 0, clTeal);
    // Switching to monochrome takes the brush colour as background: olive becomes white, black and
    // teal become black.
    bitmap.Canvas()->Brush()->SetColor(clOlive);
    bitmap.SetMonochrome(true);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 0), clWhite);
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 0), clBlack);
    // Colours drawn on a monochrome bitmap become black or white.
    bitmap.Canvas()->SetPixels(2, 0, clYellow);
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 0), clWhite);
    // The way back uses both colours: black pixels take the font's, white ones the brush's. The
    // colours lost in the first switch do not return.
    bitmap.Canvas()->Font()->SetColor(clRed);
    bitmap.Canvas()->Brush()->SetColor(clBlue);
    bitmap.SetMonochrome(false);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 0), clBlue);
}

TEST(CanvasCopy, BrushCopyReplacesOrLeavesOutTheKeyColour) {
    TBitmap face;
    face.SetSize(4, 1);
    face.Canvas()->SetPixels(0, 0, clFuchsia);
    face.Canvas()->SetPixels(1, 0, clRed);
    face.Canvas()->SetPixels(2, 0, clFuchsia);
    face.Canvas()->SetPixels(3, 0, clBlue);

    ImageCanvas solid(4, 1, clBlack);
    solid.canvas->Brush()->SetColor(clYellow);
    solid.canvas->BrushCopy({0, 0, 4, 1}, &face, {0, 0, 4, 1}, clFuchsia);
    // Picture marks pixels of the given colour with # and others with a dot, one line per row: the
    // two fuchsia pixels have turned yellow.
    EXPECT_EQ(solid.Picture(clYellow, {0, 0, 4, 1}), "#.#.\n");
    EXPECT_EQ(solid.At(1, 0), clRed);

    ImageCanvas clear(4, 1, clBlack);
    // With a clear brush the key colour is skipped instead of replaced, so the black underneath
    // stays.
    clear.canvas->Brush()->SetStyle(bsClear);
    clear.canvas->BrushCopy({0, 0, 4, 1}, &face, {0, 0, 4, 1}, clFuchsia);
    EXPECT_EQ(clear.Picture(clBlack, {0, 0, 4, 1}), "#.#.\n");
    EXPECT_EQ(clear.At(3, 0), clBlue);
}

TEST(CanvasCopy, TransparentBitmapLeavesOutItsBottomLeftColour) {
    TBitmap sprite;
    sprite.SetSize(3, 2);
    sprite.Canvas()->Brush()->SetColor(clLime);
    sprite.Canvas()->FillRect({0, 0, 3, 2});
    // The red pixel is in the top row, so the bottom-left one stays lime and supplies the key.
    sprite.Canvas()->SetPixels(1, 0, clRed);
    sprite.SetTransparent(true);
    EXPECT_EQ(sprite.TransparentColor(), clLime);
    ImageCanvas ic(5, 5, clNavy);
    ic.canvas->Draw(1, 1, &sprite);
    // Of the 25 pixels only the red one was drawn.
    EXPECT_EQ(ic.Count(clNavy), 24);
    EXPECT_EQ(ic.At(2, 1), clRed);

    // A colour set explicitly replaces the one taken from the corner: now lime is drawn and red
    // left out.
    sprite.SetTransparentColor(clRed);
    ImageCanvas fixed(5, 5, clNavy);
    fixed.canvas->StretchDraw({0, 0, 3, 2}, &sprite);
    EXPECT_EQ(fixed.Count(clLime), 5);
    EXPECT_EQ(fixed.At(1, 0), clNavy);
}

// On paper (a device painter) a picture is printed where a copy onto an image puts
// it, pixel for pixel: one to one, scaled up and down (by ratios that put no device
// pixel's centre on the edge between two picture pixels), through the canvas's origin
// and clip, mirrored, inverted, from a source reaching past its picture, and from a
// monochrome picture onto colour.
TEST(CanvasCopy, OnADevicePainterThePictureLandsAsOnAnImage) {
    // One copy to be made both ways. A dest whose left edge exceeds its right asks for mirroring.
    struct Case {
        const char* name;
        TRect dest, source;
        TPoint origin;
        bool clipped;
        TCopyMode mode;
        bool monochrome;
    };
    // Some of the numbers: "scaled up" turns 4 x 3 pixels into 24 x 18, and "scaled down" 7 x 6
    // into 3 x 2. "origin and clip" starts at page column 5 - 2 = 3, but the clip lets nothing
    // through left of column 5. "past the picture" has only 4 x 4 of its 6 x 6 source pixels, so
    // just the top-left 8 x 8 of the target is painted.
    const Case cases[] = {
        {"one to one", {3, 2, 11, 8}, {0, 0, 8, 6}, {0, 0}, false, SRCCOPY, false},
        {"scaled up", {1, 1, 25, 19}, {1, 1, 5, 4}, {0, 0}, false, SRCCOPY, false},
        {"scaled down", {2, 2, 5, 4}, {0, 0, 7, 6}, {0, 0}, false, SRCCOPY, false},
        {"origin and clip", {-2, 0, 14, 12}, {0, 0, 8, 6}, {5, 3}, true, SRCCOPY, false},
        {"mirrored", {20, 2, 4, 14}, {0, 0, 8, 6}, {0, 0}, false, SRCCOPY, false},
        {"inverted", {3, 2, 11, 8}, {0, 0, 8, 6}, {0, 0}, false, NOTSRCCOPY, false},
        {"past the picture", {0, 0, 12, 12}, {4, 2, 10, 8}, {0, 0}, false, SRCCOPY, false},
        {"monochrome", {3, 2, 19, 14}, {0, 0, 8, 6}, {0, 0}, false, SRCCOPY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap picture;
        picture.SetSize(8, 6);
        const QImage noise = Noise(8, 6, 11);
        // Taking a noise pixel as a TColor exchanges red and blue, which does not matter: both
        // copies read this same picture.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                picture.Canvas()->SetPixels(x, y, static_cast<TColor>(c.monochrome ? ((x + y) % 3 ? clWhite : clBlack)
                                                                                   : noise.pixel(x, y) & 0xFFFFFFu));
        if (c.monochrome) picture.SetMonochrome(true);
        // Makes the same copy on a fresh white page, either through a painter or straight into the
        // image; the settings after the branch are shared, so only the route differs.
        auto copy = [&](bool onPainter) {
            QImage page(30, 24, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter;
            TCanvas canvas;
            if (onPainter) {
                painter.begin(&page);
                canvas.AttachDevice(&painter, page.width(), page.height(), 96, 96, true);
            } else {
                canvas.SetImage(&page);
            }
            canvas.SetOrigin(c.origin);
            if (c.clipped) canvas.SetClipRect({0, 0, 9, 7});
            // Matters for the monochrome case, where black pixels must come out red on both
            // routes.
            canvas.SetTextColor(clRed);
            canvas.SetCopyMode(c.mode);
            canvas.CopyRect(c.dest, picture.Canvas(), c.source);
            if (onPainter) {
                // The canvas lets go of the painter while it is still active, and the painter ends
                // before the page is handed back.
                canvas.DetachDevice();
                painter.end();
            }
            return page;
        };
        const QImage onImage = copy(false), onPaper = copy(true);
        for (int y = 0; y < onImage.height(); ++y)
            for (int x = 0; x < onImage.width(); ++x)
                ASSERT_EQ(Rgb(onPaper, x, y), Rgb(onImage, x, y)) << x << ',' << y;
    }
}

}  // namespace
