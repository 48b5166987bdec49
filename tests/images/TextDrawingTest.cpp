// Text and pictures in cells: the average character size, aligned and clipped text
// (the 3-pixel right margin, line ends and word wrap through the off-screen picture),
// the cell helpers' vertical placing and wrapping, centred pictures and rotated fonts.
#include <QImage>
#include <memory>
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "images/GradientFill.h"

#include "ColorOf.h"

namespace {

// A white 200 x 100 picture with black text in a fixed-pitch font.
class CellCanvas : public ::testing::Test {
protected:
    // Tests also call this themselves between cases; the white fill then wipes the ink of the case
    // before.
    void SetUp() override {
        bmp.SetSize(200, 100);
        c = bmp.Canvas();
        c->Brush()->SetColor(clWhite);
        c->FillRect(Rect(0, 0, 200, 100));
        c->Font()->SetName("DejaVu Sans Mono");
        c->Font()->SetHeight(-14);
        c->Font()->SetColor(clBlack);
    }
    // The box round the pixels that are not white (empty when there are none).
    TRect Inked() const {
        const QImage& img = *bmp.Canvas()->Image();
        // The box starts inside out, so the first inked pixel replaces all four sides. Right and
        // Bottom lie one past the last pixel: a single pixel at (5, 7) gives (5, 7, 6, 8).
        TRect r = Rect(1000, 1000, -1, -1);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                // Anything but pure white counts, including the grey edge pixels of smoothed
                // glyphs.
                if (img.pixel(x, y) == Rgb(clWhite)) continue;
                r = Rect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1));
            }
        return r;
    }
    TBitmap bmp;
    // Null until SetUp points it at the canvas of bmp, so it is valid only as long as bmp is.
    TCanvas* c = nullptr;
};

TEST_F(CellCanvas, AverageCharacterSizeOfAFixedPitchFont) {
    const TPoint size = GetAveCharSize(c);
    // In a fixed-pitch font every letter has the average width, so one letter serves as the
    // measure.
    EXPECT_EQ(size.x, c->TextWidth("W"));
    EXPECT_EQ(size.y, c->TextHeight("W"));
}

TEST_F(CellCanvas, TextStaysInsideItsCellAndKeepsTheRightMargin) {
    const TRect cell = Rect(20, 10, 120, 40);
    struct Case {
        bool wrap;
        int margin;
        const char* what;
    };
    // A single line ends 3 pixels short of the edge; wrapped text 1 pixel short.
    for (const Case& k : {Case{false, 3, "one line"}, Case{true, 1, "wrapped"}}) {
        SetUp();
        WriteText(c, cell, 2, 2, "AB", taRightJustify, k.wrap);
        const TRect ink = Inked();
        // The cell's right edge is 120, so a single line must end between 114 and 117 and wrapped
        // text between 116 and 119. The 3 pixels of play allow for blank space beside the last
        // glyph.
        EXPECT_LE(ink.Right, cell.Right - k.margin) << k.what;
        EXPECT_GE(ink.Right, cell.Right - k.margin - 3) << k.what;
    }
    SetUp();
    WriteText(c, cell, 2, 2, "a text far longer than its cell", taLeftJustify, false);
    const TRect ink = Inked();
    // The text starts 2 pixels in from the cell's left edge, at 22 or later; the part that does
    // not fit is cut at 120 instead of running on over the picture.
    EXPECT_GE(ink.Left, cell.Left + 2);
    EXPECT_LE(ink.Right, cell.Right) << "clipped";
    EXPECT_LE(ink.Bottom, cell.Bottom);
}

TEST_F(CellCanvas, LineEndsAndWordWrapBreakTheText) {
    const TRect cell = Rect(0, 0, 200, 100);
    const int line = c->TextHeight("W");
    WriteText(c, cell, 2, 2, "AB\r\nCD", taLeftJustify, false);
    // The ink of one line is never taller than the line height, so a taller box proves a second
    // line.
    EXPECT_GT(HeightOf(Inked()), line) << "two lines";
    SetUp();
    // The text is far wider than 60 pixels. DrawCellText takes no wrap argument: the horizontal
    // alignment decides, so the same text and cell give several lines here and one line below.
    DrawCellText(c, 0, 0, "one two three four", Rect(0, 0, 60, 100), taCenter, ux::vaTopJustify);
    EXPECT_GT(HeightOf(Inked()), line) << "centred text wraps";
    SetUp();
    DrawCellText(c, 0, 0, "one two three four", Rect(0, 0, 60, 100), taLeftJustify, ux::vaTopJustify);
    EXPECT_LE(HeightOf(Inked()), line) << "left-aligned text does not";
}

TEST_F(CellCanvas, CellTextSitsByItsVerticalAlignment) {
    const TRect cell = Rect(0, 0, 100, 60);
    const int line = c->TextHeight("W");
    struct Case {
        ux::TVertAlignment align;
        int dy;
    };
    // The expected top of the text for each alignment: with a line height of 16 it would be 2, 22
    // and 44 in the 60-pixel cell.
    for (const Case& k : {Case{ux::vaTopJustify, 2}, Case{ux::vaCenter, (60 - line) / 2}, Case{ux::vaBottomJustify, 60 - line}}) {
        SetUp();
        DrawCellText(c, 0, 0, "W", cell, taLeftJustify, k.align);
        // The reference picture has the same size, background and font and gets the letter through
        // a plain TextOut at (2, dy). Comparing whole pictures catches a shift of a single pixel
        // as well as stray ink.
        TBitmap ref;
        ref.SetSize(200, 100);
        ref.Canvas()->Brush()->SetColor(clWhite);
        ref.Canvas()->FillRect(Rect(0, 0, 200, 100));
        ref.Canvas()->Font()->Assign(c->Font());
        ref.Canvas()->TextOut(2, k.dy, "W");
        EXPECT_EQ(*c->Image(), *ref.Canvas()->Image()) << "alignment " << k.align;
    }
}

TEST_F(CellCanvas, PictureIsCentredInTheCell) {
    TBitmap square;
    square.SetSize(10, 6);
    square.Canvas()->Brush()->SetColor(clRed);
    square.Canvas()->FillRect(Rect(0, 0, 10, 6));
    // Both sums are odd, so the halves are cut off: 71 / 2 gives 35 and 55 / 2 gives 27. The
    // picture keeps its size of 10 x 6, which puts its far corner at (45, 33).
    DrawCellBitmap(c, 0, 0, &square, Rect(20, 20, 61, 41));
    EXPECT_EQ(Inked(), Rect(35, 27, 45, 33)) << "(20 + 61 - 10) / 2, (20 + 41 - 6) / 2";
}

TEST(RotatedFontTest, KeepsTheFontAndTurnsIt) {
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-20);
    font.SetStyle(TFontStyles{fsBold, fsItalic});
    // The caller owns the new font. The angle goes in as whole degrees and is kept in tenths,
    // while name, height and style are copied from the source.
    const std::unique_ptr<TFont> turned = CreateRotatedFont(&font, 90);
    EXPECT_EQ(turned->Orientation(), 900) << "tenths of a degree";
    EXPECT_EQ(turned->Name(), "Arial");
    EXPECT_EQ(turned->Height(), -20);
    EXPECT_EQ(turned->Style(), (TFontStyles{fsBold, fsItalic}));
    // The name DEFAULT is not passed on: the turned font gets the name a newly made TFont has.
    font.SetName("DEFAULT");
    EXPECT_EQ(CreateRotatedFont(&font, 45)->Name(), TFont().Name()) << "the framework's default font";
}

}  // namespace
