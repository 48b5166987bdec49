// Frames and data marks, probed on bitmap pixels.
#include <memory>
#include <set>
#include <utility>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "charts/ZelBase.h"

namespace {

// Draws frames and marks on small bitmaps filled with white and judges them by their pixels: a
// test either reads single pixels or collects those that differ from the background and compares
// or bounds that set. The bitmap comes back with a white brush, so a test that needs a certain
// pen, brush or font colour sets it between making the bitmap and drawing. The printer case leaves
// the bitmaps and paints through a QPainter on a QImage, because the printer flag is given when a
// device is attached.
std::unique_ptr<TBitmap> White(int w, int h) {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(w, h);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

// The set holds (x, y) pairs, so two drawings compare equal whatever order their pixels came in. A
// pixel drawn in the background colour is not counted, so marks need a pen or font colour that
// differs from it.
std::set<std::pair<int, int>> Lit(TBitmap* b, TColor background = clWhite) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x)
            if (b->Canvas()->Pixels(x, y) != background) s.insert({x, y});
    return s;
}

TEST(DrawFrame, RaisedFrameColoursItsTwoRings) {
    auto b = White(12, 12);
    DrawFrame(b->Canvas(), fsRaised, 0, 0, 9, 9, clWhite, clSilver, clGray, clBlack, clRed);
    TCanvas* c = b->Canvas();
    b->Canvas()->Brush()->SetColor(clWhite);
    // The loop bounds settle which side owns a shared corner. The top row takes (9, 0) and the
    // bottom row takes (0, 9), so the left column stops at 8 and the right one starts at 1. The
    // inner ring repeats this one pixel further in: (8, 1) is silver and (1, 8) is gray.
    for (int x = 0; x <= 9; ++x) EXPECT_EQ(c->Pixels(x, 0), clWhite) << x;
    for (int y = 0; y <= 8; ++y) EXPECT_EQ(c->Pixels(0, y), clWhite) << y;
    for (int x = 0; x <= 9; ++x) EXPECT_EQ(c->Pixels(x, 9), clBlack) << x;
    for (int y = 1; y <= 9; ++y) EXPECT_EQ(c->Pixels(9, y), clBlack) << y;
    for (int x = 1; x <= 8; ++x) EXPECT_EQ(c->Pixels(x, 1), clSilver) << x;
    for (int y = 1; y <= 7; ++y) EXPECT_EQ(c->Pixels(1, y), clSilver) << y;
    for (int x = 1; x <= 8; ++x) EXPECT_EQ(c->Pixels(x, 8), clGray) << x;
    for (int y = 2; y <= 8; ++y) EXPECT_EQ(c->Pixels(8, y), clGray) << y;
    EXPECT_EQ(c->Pixels(5, 5), clWhite);
}

TEST(DrawFrame, SimpleLoweredAndUnknownStyles) {
    auto b = White(12, 12);
    DrawFrame(b->Canvas(), fsSimple, 1, 1, 8, 8, clWhite, clSilver, clGray, clBlack, clRed);
    EXPECT_EQ(b->Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(b->Canvas()->Pixels(8, 8), clRed);
    EXPECT_EQ(b->Canvas()->Pixels(4, 4), clWhite);
    auto l = White(12, 12);
    // Lowered uses the same four colours in other places: gray at the outer top left, white at the
    // outer bottom right and black at the inner top left.
    DrawFrame(l->Canvas(), fsLowered, 0, 0, 9, 9, clWhite, clSilver, clGray, clBlack, clRed);
    EXPECT_EQ(l->Canvas()->Pixels(0, 0), clGray);
    EXPECT_EQ(l->Canvas()->Pixels(9, 9), clWhite);
    EXPECT_EQ(l->Canvas()->Pixels(1, 1), clBlack);
    auto n = White(12, 12);
    // A value outside the named styles must draw nothing, just like fsNone. The colours are all 0,
    // which is black, so a stray line would show on the white.
    DrawFrame(n->Canvas(), static_cast<TFrameStyle>(9), 0, 0, 9, 9, 0, 0, 0, 0, 0);
    DrawFrame(n->Canvas(), fsNone, 0, 0, 9, 9, 0, 0, 0, 0, 0);
    EXPECT_TRUE(Lit(n.get()).empty());
}

TEST(Marks, PatternMarksLightExactlyTheirPixels) {
    struct {
        unsigned char mark;
        unsigned char rows[7];
    } const cases[] = {
        {1, {0x00, 0x00, 0x08, 0x1C, 0x08, 0x00, 0x00}}, {2, {0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00}},
        {3, {0x08, 0x08, 0x08, 0x7F, 0x08, 0x08, 0x08}}, {4, {0x00, 0x00, 0x14, 0x08, 0x14, 0x00, 0x00}},
        {5, {0x00, 0x22, 0x14, 0x08, 0x14, 0x22, 0x00}}, {6, {0x41, 0x22, 0x14, 0x08, 0x14, 0x22, 0x41}},
        {18, {0x55, 0x2A, 0x55, 0x2A, 0x55, 0x2A, 0x55}}, {25, {0x63, 0x77, 0x3E, 0x1C, 0x3E, 0x77, 0x63}},
    };
    // The marks reach 3 pixels from the point (7, 7), that is 4 to 10, so the 15 x 15 bitmap
    // leaves a free border in which surplus pixels would be caught.
    for (const auto& c : cases) {
        auto b = White(15, 15);
        b->Canvas()->Pen()->SetColor(clBlue);
        DrawMarkOnCanvas(b->Canvas(), c.mark, 7, 7);
        std::set<std::pair<int, int>> want;
        // Each byte is a row from top to bottom, with bit 6 at the left and bit 3 on the point's
        // column. For mark 1, row 3 is 0x1C, bits 2 to 4, which gives x = 8, 7, 6 at y = 7.
        for (int r = 0; r < 7; ++r)
            for (int k = 0; k < 7; ++k)
                if (c.rows[r] & (1 << k)) want.insert({7 + 3 - k, 7 - 3 + r});
        EXPECT_EQ(Lit(b.get()), want) << "mark " << int(c.mark);
    }
}

TEST(Marks, FilledSquareKeepsTheBrushColourAndOpenMarksLeaveItSolid) {
    auto b = White(15, 15);
    TCanvas* c = b->Canvas();
    c->Pen()->SetColor(clBlue);
    c->Brush()->SetColor(clYellow);
    // The square is filled in the pen's blue although the brush is yellow, and the brush must have
    // its own colour back afterwards.
    DrawMarkOnCanvas(c, 7, 7, 7);
    std::set<std::pair<int, int>> square;
    for (int y = 6; y <= 8; ++y)
        for (int x = 6; x <= 8; ++x) square.insert({x, y});
    EXPECT_EQ(Lit(b.get()), square);
    EXPECT_EQ(c->Pixels(7, 7), clBlue);
    EXPECT_EQ(c->Brush()->Color(), clYellow);
    // The style, unlike the colour, is not put back: a clear brush comes out solid, so a caller
    // that still needs bsClear has to set it again after the mark.
    c->Brush()->SetStyle(bsClear);
    DrawMarkOnCanvas(c, 16, 7, 7);
    EXPECT_EQ(c->Brush()->Style(), bsSolid);
}

TEST(Marks, EveryCodeDrawsNearItsPoint) {
    // Ends at 47, one below the character '0' (48) that the text case draws.
    for (int m = 0; m < 48; ++m) {
        // With 15 pixels on every side of the point, a mark that breaks the limits of 4 across and
        // 8 down still lands on the bitmap and is seen.
        auto b = White(31, 31);
        b->Canvas()->Pen()->SetColor(clBlack);
        DrawMarkOnCanvas(b->Canvas(), static_cast<unsigned char>(m), 15, 15);
        const auto lit = Lit(b.get());
        EXPECT_FALSE(lit.empty()) << m;
        for (auto [x, y] : lit) {
            EXPECT_LE(std::abs(x - 15), 4) << m;
            EXPECT_LE(std::abs(y - 15), 8) << m;
        }
    }
}

TEST(Marks, CharacterCodesAreTextCentredOnThePoint) {
    auto b = White(41, 41);
    b->Canvas()->Font()->SetColor(clBlack);
    DrawMarkOnCanvas(b->Canvas(), '0', 20, 20);
    const auto lit = Lit(b.get());
    ASSERT_FALSE(lit.empty());
    // Both start outside the bitmap's 0 to 40, so the first lit pixel replaces them; the assertion
    // above ensures there is one.
    int minX = 99, maxX = -1;
    for (auto [x, y] : lit) minX = std::min(minX, x), maxX = std::max(maxX, x);
    EXPECT_LE(std::abs((minX + maxX) / 2 - 20), 2);
}

TEST(Marks, MarkBitmapsWidenOnlyTheirMargin) {
    auto small = CreateMarkAsBitmap(7, clRed, clWhite, -5);
    EXPECT_EQ(small->Width(), 7);
    EXPECT_EQ(small->Height(), 7);
    EXPECT_EQ(small->Canvas()->Pixels(3, 3), clRed);
    EXPECT_EQ(small->Canvas()->Pixels(0, 0), clWhite);
    // The margin is held between 0 and 255: -5 leaves the bare 7 pixels, and 300 gives 7 + 2 * 255
    // = 517 with the centre at 258. The mark itself does not grow, so 4 pixels left of the centre
    // is background.
    auto big = CreateMarkAsBitmap(7, clRed, clWhite, 300);
    EXPECT_EQ(big->Width(), 517);
    EXPECT_EQ(big->Canvas()->Pixels(258, 258), clRed);
    EXPECT_EQ(big->Canvas()->Pixels(254, 258), clWhite);
}

// On a printer's canvas the pattern marks are lines of their printer arm length.
TEST(Marks, OnThePrinterPatternMarksAreLines) {
    QImage image(31, 31, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas;
    canvas.AttachDevice(&painter, 31, 31, 96, 96, /*printer=*/true);
    canvas.Pen()->SetColor(clBlack);
    DrawMarkOnCanvas(&canvas, 3, 15, 15);  // plus, arm 4: (11..18, 15) and (15, 11..18)
    // The canvas lets go of the painter before the painter ends, and the image is read only after
    // both.
    canvas.DetachDevice();
    painter.end();
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    EXPECT_TRUE(dark(11, 15)) << "beyond the screen pattern's arm of 3";
    EXPECT_TRUE(dark(15, 11));
    EXPECT_TRUE(dark(18, 15));
    // (14, 14) lies beside both lines and (20, 15) past the right end, so a filled block or an
    // overlong arm would fail here.
    EXPECT_FALSE(dark(14, 14));
    EXPECT_FALSE(dark(20, 15));
}

}  // namespace
