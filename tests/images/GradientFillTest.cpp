// Banded gradients (band sizes, end colours, remainder strip, reversed directions, the
// colour count kept below a byte's wrap) and the shortening of texts to a width.
#include <set>

#include <QImage>
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "images/GradientFill.h"

namespace {

constexpr TColor kStart = static_cast<TColor>(0x0000FF);  // red
constexpr TColor kEnd = static_cast<TColor>(0xFF0000);    // blue
constexpr TColor kOutside = static_cast<TColor>(0x00FF00);

QRgb FillRgb(TColor c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A bitmap filled green with the gradient drawn into Rect(2, 2, 2 + w, 2 + h).
QImage Fill(int w, int h, TFillDirection d, int colors) {
    TBitmap bmp;
    bmp.SetSize(w + 4, h + 4);
    bmp.Canvas()->Brush()->SetColor(kOutside);
    bmp.Canvas()->FillRect(Rect(0, 0, w + 4, h + 4));
    GradientFillRect(bmp.Canvas(), Rect(2, 2, 2 + w, 2 + h), kStart, kEnd, d, colors);
    return bmp.Canvas()->Image()->copy();
}

TEST(GradientFillTest, BandsAndEndColours) {
    struct Case {
        int h, colors;
        TFillDirection dir;
        int y;        // row inside the rectangle
        TColor color; // expected colour there
    };
    const Case cases[] = {
        {10, 64, fdTopToBottom, 0, kStart},  // 10 bands of one pixel
        {10, 64, fdTopToBottom, 9, kEnd},
        {100, 3, fdTopToBottom, 0, kStart},  // bands of 33 at 0, 33, 66
        {100, 3, fdTopToBottom, 32, kStart},
        {100, 3, fdTopToBottom, 33, static_cast<TColor>(RGB(127, 0, 128))},  // halves away from zero
        {100, 3, fdTopToBottom, 66, kEnd},
        {100, 3, fdTopToBottom, 99, kEnd},   // the remainder row
        {1, 64, fdTopToBottom, 0, kEnd},     // band size 0: only the remainder row
        {1, 64, fdBottomToTop, 0, kStart},
        {10, 64, fdBottomToTop, 0, kEnd},    // reversed: the top band is the end colour
        {10, 64, fdBottomToTop, 9, kStart},
        {10, 0, fdBottomToTop, 5, kStart},   // 0 or 1 colours: solid start colour
        {10, 1, fdTopToBottom, 9, kStart},
    };
    for (const Case& c : cases) {
        const QImage img = Fill(8, c.h, c.dir, c.colors);
        EXPECT_EQ(img.pixel(5, 2 + c.y), FillRgb(c.color)) << c.h << " high, " << c.colors << " colours, row " << c.y;
        EXPECT_EQ(img.pixel(5, 1), FillRgb(kOutside)) << "nothing above the rectangle";
        EXPECT_EQ(img.pixel(5, 2 + c.h), FillRgb(kOutside)) << "nothing below it";
        EXPECT_EQ(img.pixel(1, 2), FillRgb(kOutside)) << "nothing left of it";
    }
}

TEST(GradientFillTest, VerticalBandsRunLeftToRight) {
    const QImage img = Fill(10, 4, fdLeftToRight, 10);
    EXPECT_EQ(img.pixel(2, 3), FillRgb(kStart));
    EXPECT_EQ(img.pixel(11, 3), FillRgb(kEnd));
    const QImage back = Fill(10, 4, fdRightToLeft, 10);
    EXPECT_EQ(back.pixel(2, 3), FillRgb(kEnd));
    EXPECT_EQ(back.pixel(11, 3), FillRgb(kStart));
}

// 256 and 300 colours are a full gradient, not a byte's wrap to 0 (solid) or 44.
TEST(GradientFillTest, LargeColourCountsStayAGradient) {
    for (int colors : {255, 256, 300, 100000}) {
        const QImage img = Fill(510, 2, fdLeftToRight, colors);
        std::set<QRgb> seen;
        for (int x = 2; x < 512; ++x) seen.insert(img.pixel(x, 3));
        EXPECT_EQ(seen.size(), 255u) << colors;
        EXPECT_EQ(img.pixel(2 + 509, 3), FillRgb(kEnd)) << colors;
    }
}

TEST(MinimizeTextTest, ShortensWithAnEllipsis) {
    TCanvas canvas;
    canvas.Font()->SetName("DejaVu Sans Mono");
    canvas.Font()->SetHeight(-12);
    EXPECT_EQ(MinimizeText("abcdef", &canvas, canvas.TextWidth("a...")), "a...");
    EXPECT_EQ(MinimizeText("abcdefgh", &canvas, canvas.TextWidth("abc...")), "abc...");
    EXPECT_EQ(MinimizeText("abcdef", &canvas, canvas.TextWidth("abcdef")), "abcdef");
    EXPECT_EQ(MinimizeText("abcdef", &canvas, 1), "...");
    EXPECT_EQ(MinimizeText("", &canvas, 0), "");
}

}  // namespace
