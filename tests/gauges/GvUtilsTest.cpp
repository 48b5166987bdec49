// The widgets' drawing helpers: percent arithmetic and its rounding, colour
// channels, frames, shapes, the image/caption layout, gradients, patterns and the
// mask recolouring, checked on the pixels they draw.
#include <string>

#include <gtest/gtest.h>

#include "GvTestSupport.h"
#include "gauges/GvPalette.h"
#include "gauges/GvUtils.h"

using gvtest::Filled;
using gvtest::Px;

namespace {

// --- Arithmetic ---

struct SolveCase {
    // A share to take, the whole it is taken of, and the whole number SolveForX must give for
    // them.
    int percent;
    int total;
    int expected;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in failure
// messages, so it has to stay in the same namespace as SolveCase.
void PrintTo(const SolveCase& c, std::ostream* os) { *os << c.percent << " % of " << c.total; }

// Carries no state; it only binds the parameter type to the suite name that TEST_P and the
// instantiation below share.
class SolveForXTest : public ::testing::TestWithParam<SolveCase> {};

// The product is cut, not rounded. 60 % of 80 comes out just under 48 and is cut to 47, and 10 %
// of 100 just under 10 and is cut to 9, while 25 % of 80 still gives the full 20.
TEST_P(SolveForXTest, TruncatesTheExtendedProduct) {
    EXPECT_EQ(SolveForX(GetParam().percent, GetParam().total), GetParam().expected);
}

// 0.01 is taken a little below one hundredth, so whole products can come out one less.
INSTANTIATE_TEST_SUITE_P(Shares, SolveForXTest,
                         ::testing::Values(SolveCase{60, 80, 47}, SolveCase{10, 100, 9}, SolveCase{25, 80, 20},
                                           SolveCase{50, 80, 40}, SolveCase{0, 80, 0}, SolveCase{100, 80, 80},
                                           SolveCase{25, 0, 0}),
                         [](const auto& info) {
                             // Test names must be unique within the suite and may hold only
                             // letters, digits and underscores, so the percent sign is spelled
                             // out: the first case becomes 60PercentOf80. A second case with the
                             // same percent and total would clash.
                             return std::to_string(info.param.percent) + "PercentOf" + std::to_string(info.param.total);
                         });

// The whole must survive the slightly low factor: a bar at 100 % that came out one short would
// leave a gap.
TEST(SolveForX, HundredPercentIsTheWholeForEveryCount) {
    // ASSERT stops at the first wrong count, and the streamed n names it; EXPECT could print
    // thousands of failures.
    for (int n = 0; n <= 5000; ++n) ASSERT_EQ(SolveForX(100, n), n) << n;
}

// The share is cut towards zero: 2 of 3 is 66.67 % and gives 66, not 67. A negative part keeps its
// sign. For the widest range the part times 100 is 429496729400, which does not fit 32 bits, so
// the calculation needs a wider type.
TEST(SolveForY, SharesInWholePercentAndZeroForAnEmptyTotal) {
    EXPECT_EQ(SolveForY(50, 100), 50);
    EXPECT_EQ(SolveForY(1, 3), 33);
    EXPECT_EQ(SolveForY(2, 3), 66);
    EXPECT_EQ(SolveForY(-5, 10), -50);
    // A total of zero must be caught before the division; the answer is then 0 whatever the part
    // is.
    EXPECT_EQ(SolveForY(5, 0), 0);
    // Ranges as wide as 32 bits allow: no overflow on the way.
    EXPECT_EQ(SolveForY(4294967294LL, 4294967295LL), 99);
    // Percent keeps the same two rules, zero for an empty total and cutting instead of rounding.
    EXPECT_EQ(Percent(5, 0), 0);
    EXPECT_EQ(Percent(1, 3), 33);
}

// A channel that would leave the range is set to 254 or 1, not 255 or 0: 250 + 10 = 260 gives 254,
// and 5 - 10 = -5 gives 1.
TEST(AdjustColor, StopsOneShortOfTheChannelLimits) {
    EXPECT_EQ(AdjustColor(static_cast<TColor>(RGB(250, 10, 128)), 10), static_cast<TColor>(RGB(254, 20, 138)));
    // The green channel, 10 - 10 = 0, stays 0: only a result below zero is lifted to 1.
    EXPECT_EQ(AdjustColor(static_cast<TColor>(RGB(5, 10, 128)), -10), static_cast<TColor>(RGB(1, 0, 118)));
    // System colours take their RGB value first.
    EXPECT_EQ(AdjustColor(clBtnFace, 0), ColorToRGB(clBtnFace));
}

// GetStrParam returns the head and also shortens the string it is given, so repeated calls walk
// through a list. The separator itself is dropped from both parts, and later separators stay in
// the rest.
TEST(GetStrParam, TakesTheTextBeforeTheFirstSeparator) {
    struct Case {
        const char* text;
        const char* head;
        const char* rest;
    } cases[] = {{"A|B", "A", "B"}, {"AB", "AB", ""}, {"|B", "", "B"}, {"A|B|C", "A", "B|C"}, {"", "", ""}};
    // Without a separator the whole text is the head and the rest becomes empty, so a caller that
    // loops until the string is empty comes to an end.
    for (const Case& c : cases) {
        // A fresh variable for each case, because the call changes it.
        AnsiString s = c.text;
        EXPECT_EQ(GetStrParam(s, '|'), AnsiString(c.head)) << c.text;
        EXPECT_EQ(s, AnsiString(c.rest)) << c.text;
    }
}

// The letter right after a single ampersand is the key, whatever its case. A doubled ampersand
// stands for a literal one and marks nothing, but the search must go on behind it, as "A && &C"
// shows. An ampersand at the very end has no letter after it and must not match or read on.
TEST(Accelerator, FollowsTheAmpersandButNotADoubledOne) {
    EXPECT_TRUE(gv::detail::IsAccel('s', "&Start"));
    EXPECT_TRUE(gv::detail::IsAccel('T', "S&top"));
    EXPECT_FALSE(gv::detail::IsAccel('S', "S&top"));
    EXPECT_FALSE(gv::detail::IsAccel('B', "A && B"));
    EXPECT_TRUE(gv::detail::IsAccel('C', "A && &C"));
    EXPECT_FALSE(gv::detail::IsAccel('A', "Trailing&"));
}

// --- Frames and shapes ---

TEST(DrawFrame3D, NestedFramesAndTheRectangleShrunkByTheWidth) {
    // Filled hands over an owning pointer, so the bitmap is freed at the end of the test; Px takes
    // the bare pointer.
    auto b = Filled(10, 10, clWhite);
    TRect r = Rect(0, 0, 10, 10);
    // Width 2 draws two frames, each one pixel thick: the outer on rows and columns 0 and 9, the
    // inner on 1 and 8. The rectangle is changed in place and ends up as the area still free
    // inside, which lets a caller draw the next frame with the same variable.
    DrawFrame3D(b->Canvas(), r, clRed, clBlue, 2);
    EXPECT_EQ(r, Rect(2, 2, 8, 8));
    EXPECT_EQ(Px(b.get(), 0, 0), clRed);
    // The last pixel of the top edge that still has the top colour; the right edge takes over at
    // column 9.
    EXPECT_EQ(Px(b.get(), 8, 0), clRed);
    EXPECT_EQ(Px(b.get(), 9, 0), clBlue);   // top-right corner: bottom colour
    EXPECT_EQ(Px(b.get(), 0, 9), clBlue);   // bottom-left corner: bottom colour
    EXPECT_EQ(Px(b.get(), 9, 9), clBlue);
    EXPECT_EQ(Px(b.get(), 1, 1), clRed);    // second frame
    EXPECT_EQ(Px(b.get(), 8, 8), clBlue);
    EXPECT_EQ(Px(b.get(), 2, 2), clWhite);  // inside untouched
    EXPECT_EQ(Px(b.get(), 7, 7), clWhite);
}

TEST(DrawOutline3D, KeepsTheBottomLeftCornerInTheTopColour) {
    auto b = Filled(10, 10, clWhite);
    TRect r = Rect(0, 0, 10, 10);
    // Differs from DrawFrame3D at one corner: the left edge runs down through row 9, so the bottom
    // edge starts at column 1.
    DrawOutline3D(b->Canvas(), r, clRed, clBlue, 1);
    EXPECT_EQ(r, Rect(1, 1, 9, 9));
    EXPECT_EQ(Px(b.get(), 0, 9), clRed);
    EXPECT_EQ(Px(b.get(), 1, 9), clBlue);
}

TEST(DrawShape, CircleIsCentredInTheWiderBox) {
    auto b = Filled(40, 20, clWhite);
    // Pen and brush share one colour, so that outline and inside both count as covered in the scan
    // below.
    b->Canvas()->Pen()->SetColor(clRed);
    b->Canvas()->Brush()->SetColor(clRed);
    // The smaller side gives the diameter, 20, and the rest of the width is split: (40 - 20) / 2 =
    // 10 on the left.
    DrawShape(b->Canvas(), stCircle, 0, 0, 40, 20);
    // The limits start inverted, so the first covered pixel sets all four. If nothing was drawn
    // they stay as they are and the checks fail.
    int left = 40, right = -1, top = 20, bottom = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (Px(b.get(), x, y) != clWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The ellipse (10, 0, 30, 20): covered up to 29 and 19.
    EXPECT_EQ(left, 10);
    EXPECT_EQ(right, 29);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(bottom, 19);
}

// --- Image and caption layout ---

class Layout : public ::testing::Test {
protected:
    // Must be declared before the canvas pointer, since members are initialised in order of
    // declaration and that pointer is taken from this bitmap.
    std::unique_ptr<TBitmap> surface = Filled(10, 10, clWhite);
    TCanvas* c = surface->Canvas();
    const TRect client = Rect(10, 5, 110, 35);  // 100 x 30
    // Both results are written by CalcImageTextLayout: the image's top-left corner and the
    // caption's rectangle.
    TPoint image;
    TRect text;
};

TEST_F(Layout, ImageAloneIsCentred) {
    // A margin of -1 asks for centring. The image lands at 10 + 85 / 2 = 52 across and 5 + 15 / 2
    // = 12 down; the added 1 rounds an odd remainder up. With no caption the spacing of 4 must not
    // shift the image.
    CalcImageTextLayout(c, client, Point(0, 0), "", 1, -1, 4, Point(16, 16), image, text);
    EXPECT_EQ(image, Point(10 + (100 - 16 + 1) / 2, 5 + (30 - 16 + 1) / 2));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(Layout, GivenSpacingCentresImageAndCaptionTogether) {
    CalcImageTextLayout(c, client, Point(0, 0), "Start", 1, -1, 4, Point(16, 16), image, text);
    // An empty caption rectangle would make the comparisons below meaningless, so the test stops
    // here if the text has no width.
    ASSERT_GT(text.Width(), 0);
    EXPECT_EQ(text.Left, image.x + 16 + 4);
    const int before = image.x - client.Left;
    const int after = client.Right - text.Right;
    // The free space on both sides may differ by one pixel when it is an odd number.
    EXPECT_LE(std::abs(before - after), 1);
    EXPECT_EQ(text.Top - client.Top, (30 - text.Height() + 1) / 2);
}

TEST_F(Layout, ImageRightPutsTheCaptionFirst) {
    // The margin of 6 is measured from the right edge: 110 - 6 - 16 = 88, and the offset of 2
    // moves it to 90. The caption then ends at 85, five pixels before the image, so the offset
    // moves both together.
    CalcImageTextLayout(c, client, Point(2, 3), "Start", 2, 6, 5, Point(16, 16), image, text);
    EXPECT_EQ(image.x, client.Right - 6 - 16 + 2);
    EXPECT_EQ(text.Right, image.x - 5);
    EXPECT_EQ(image.y, client.Top + (30 - 16 + 1) / 2 + 3);
}

TEST_F(Layout, AutomaticMarginAndSpacingAreEqual) {
    CalcImageTextLayout(c, client, Point(0, 0), "Go", 1, -1, -1, Point(12, 12), image, text);
    const int margin = image.x - client.Left;
    EXPECT_EQ(text.Left - (image.x + 12), margin);
    // What image and caption leave free is split into three equal parts: before, between and
    // after. A caption 20 wide would give (100 - 32) / 3 = 22; the pixels lost in the division
    // stay behind the caption.
    EXPECT_EQ(margin, (100 - (12 + text.Width())) / 3);
}

TEST_F(Layout, ImageAboveStacksVertically) {
    const TRect tall = Rect(0, 0, 60, 80);
    // Margin and spacing now count downwards: the image starts at 4 and the caption at 4 + 12 + 2
    // = 18, while each is centred across on its own.
    CalcImageTextLayout(c, tall, Point(0, 0), "Go", 3, 4, 2, Point(12, 12), image, text);
    EXPECT_EQ(image, Point((60 - 12 + 1) / 2, 4));
    EXPECT_EQ(text.Top, 4 + 12 + 2);
    EXPECT_EQ(text.Left, (60 - text.Width() + 1) / 2);
}

// --- Gradients ---

TEST(DrawGradient, RunsFromStartToEndColourDownTheRectangle) {
    auto b = Filled(4, 100, clWhite);
    // Over 100 rows red rises by 2 a row and green by 1, so row 50 holds 100 and 50.
    DrawGradient(b->Canvas(), Rect(0, 0, 4, 100), clBlack, static_cast<TColor>(RGB(200, 100, 0)), 0, 1);
    EXPECT_EQ(Px(b.get(), 0, 0), clBlack);
    EXPECT_EQ(GetRValue(static_cast<COLORREF>(Px(b.get(), 0, 50))), 100);
    EXPECT_EQ(GetGValue(static_cast<COLORREF>(Px(b.get(), 0, 50))), 50);
    // The last row is 99 steps of 100 along, 198 and not 200: the end colour itself is not
    // reached.
    EXPECT_EQ(GetRValue(static_cast<COLORREF>(Px(b.get(), 3, 99))), 198);
    for (int y = 1; y < 100; ++y)
        ASSERT_GE(GetRValue(static_cast<COLORREF>(Px(b.get(), 0, y))), GetRValue(static_cast<COLORREF>(Px(b.get(), 0, y - 1))));
}

TEST(DrawGradient, StepsThatNeverAdvanceDrawNothing) {
    // A loop advancing by 0 or by a negative step would never reach the end of the rectangle, so
    // each call must also return at all for this test to finish.
    for (int step : {0, -3}) {
        auto b = Filled(20, 20, clWhite);
        DrawGradient(b->Canvas(), Rect(0, 0, 20, 20), clBlack, clRed, 0, step);
        DrawGradientExt(b->Canvas(), Rect(0, 0, 20, 20), clBlack, clRed, 1, step);
        // No bitmap to tile with must likewise leave the canvas alone.
        DrawTiledBitmap(b->Canvas(), Rect(0, 0, 20, 20), nullptr);
        DrawRasterPattern(b->Canvas(), Rect(0, 0, 20, 20), clBlack, clRed, step, 0);
        EXPECT_EQ(Px(b.get(), 10, 10), clWhite) << step;
    }
}

TEST(DrawGradientExt, MirroredStyleReturnsToTheStartColour) {
    auto b = Filled(4, 40, clWhite);
    // The colour runs out over the upper 20 rows and back over the lower 20. Row 20 has the full
    // end colour; row 39 is 19 steps back from it, one step from the start colour, which is where
    // row 1 stands.
    DrawGradientExt(b->Canvas(), Rect(0, 0, 4, 40), clBlack, static_cast<TColor>(RGB(0, 0, 200)), 5, 1);
    EXPECT_EQ(Px(b.get(), 0, 0), clBlack);
    EXPECT_EQ(Px(b.get(), 0, 20), static_cast<TColor>(RGB(0, 0, 200)));
    EXPECT_EQ(Px(b.get(), 0, 39), Px(b.get(), 0, 1));  // on the way back
}

TEST(DrawGradientExt, EmptyExtentsKeepTheStartColourInsteadOfDividingByZero) {
    auto b = Filled(4, 4, clWhite);
    DrawGradientExt(b->Canvas(), Rect(0, 0, 0, 4), clRed, clBlue, 2, 1);  // width 0
    DrawGradientExt(b->Canvas(), Rect(0, 0, 4, 1), clRed, clBlue, 5, 1);  // half height 0
    // The red comes from the second call, whose rectangle has one row; the first one covers no
    // pixels.
    EXPECT_EQ(Px(b.get(), 0, 0), clRed);
}

// --- Colours and masks ---

TEST(CreateDitherPattern, CheckerboardStartsWithTheFirstColour) {
    // A pixel has the first colour where x + y is even: (0, 2) is red, while (7, 6) adds up to 13
    // and is blue.
    const auto d = CreateDitherPattern(clRed, clBlue);
    ASSERT_EQ(d->Width(), 8);
    ASSERT_EQ(d->Height(), 8);
    EXPECT_EQ(Px(d.get(), 0, 0), clRed);
    EXPECT_EQ(Px(d.get(), 1, 1), clRed);
    EXPECT_EQ(Px(d.get(), 0, 2), clRed);
    EXPECT_EQ(Px(d.get(), 1, 0), clBlue);
    EXPECT_EQ(Px(d.get(), 7, 6), clBlue);
}

TEST(ChangeBitmapColor, RecoloursExactlyThePixelsOfOneColour) {
    auto b = Filled(6, 2, clRed);
    b->Canvas()->SetPixels(1, 0, clLime);
    b->Canvas()->SetPixels(2, 0, static_cast<TColor>(RGB(254, 0, 0)));  // nearly red stays
    b->Canvas()->SetPixels(3, 1, clWhite);
    // The match is exact on all three channels. The pixels left as filled turn yellow, up to the
    // last one at (5, 1), and a red value one lower is another colour.
    ChangeBitmapColor(b.get(), clRed, clYellow);
    EXPECT_EQ(Px(b.get(), 0, 0), clYellow);
    EXPECT_EQ(Px(b.get(), 5, 1), clYellow);
    EXPECT_EQ(Px(b.get(), 1, 0), clLime);
    EXPECT_EQ(Px(b.get(), 2, 0), static_cast<TColor>(RGB(254, 0, 0)));
    EXPECT_EQ(Px(b.get(), 3, 1), clWhite);
}

TEST(PaletteToBMP, RecoloursBothColoursOfTheUntouchedTemplate) {
    // The new Low colour is the template's high colour: a pixel just recoloured to
    // it must not be taken for a high pixel.
    auto b = Filled(3, 1, clBlack);
    b->Canvas()->SetPixels(1, 0, clWhite);
    b->Canvas()->SetPixels(2, 0, clGray);
    TGvPalette palette;
    palette.SetLow(clWhite);
    palette.SetHigh(clRed);
    // Black must become white and white must become red, both judged by the original pixels. Two
    // replacements one after the other would turn pixel 0 white and then red.
    palette.ToBMP(b.get(), clBlack, clWhite);
    EXPECT_EQ(Px(b.get(), 0, 0), clWhite);
    EXPECT_EQ(Px(b.get(), 1, 0), clRed);
    EXPECT_EQ(Px(b.get(), 2, 0), clGray);
}

TEST(BitmapToLCD, EachSourcePixelBecomesADotOnTheBackground) {
    auto source = Filled(2, 1, clRed);
    source->Canvas()->SetPixels(1, 0, clBlue);
    TBitmap lcd;
    // Dots of 3 with a gap of 1 give cells of 4, and the function sizes the target itself: 2 x 4 =
    // 8 wide and 1 x 4 = 4 high.
    BitmapToLCD(&lcd, source.get(), clWhite, clBlack, 3, 1);
    ASSERT_EQ(lcd.Width(), 8);
    ASSERT_EQ(lcd.Height(), 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(Px(&lcd, x, y), clRed);
            EXPECT_EQ(Px(&lcd, 4 + x, y), clBlue);
        }
    // The gap follows each dot on the right and below, the last one too, so columns 3 and 7 and
    // row 3 are background.
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(Px(&lcd, 3, y), clBlack);
        EXPECT_EQ(Px(&lcd, 7, y), clBlack);
    }
    EXPECT_EQ(Px(&lcd, 1, 3), clBlack);
}

TEST(DrawRasterPattern, DotsOnTheBackgroundWhereverTheRectangleLies) {
    auto b = Filled(30, 30, clWhite);
    // Dots of 2 with gaps of 2 repeat every 4 pixels, counted from the rectangle's corner and not
    // from the canvas: dots start at 5, 9, 13, 17 and 21, and 23 to 24 is the last gap. Pixels
    // outside the rectangle stay white.
    DrawRasterPattern(b->Canvas(), Rect(5, 5, 25, 25), clRed, clBlack, 2, 2);
    EXPECT_EQ(Px(b.get(), 5, 5), clRed);
    EXPECT_EQ(Px(b.get(), 6, 6), clRed);
    EXPECT_EQ(Px(b.get(), 7, 5), clBlack);
    EXPECT_EQ(Px(b.get(), 9, 9), clRed);
    EXPECT_EQ(Px(b.get(), 24, 24), clBlack);
    EXPECT_EQ(Px(b.get(), 2, 2), clWhite);
}

// --- Text ---

TEST(TextEffects, LeaveTheFontColourAsItWas) {
    auto b = Filled(80, 30, clWhite);
    TCanvas* c = b->Canvas();
    c->Font()->SetColor(clGreen);
    // A negative height asks for the character height, without the internal leading that a
    // positive one includes.
    c->Font()->SetHeight(-16);
    DrawOutlinedText(c, 10, 5, "Hg", clRed, 2);
    EXPECT_EQ(c->Font()->Color(), clGreen);
    Draw3DText(c, 40, 5, "Hg", clYellow, clBlue);
    EXPECT_EQ(c->Font()->Color(), clGreen);
    CanvasTextOutAngle(c, 10, 25, 90, "X");
    // The rotation is set on the shared font for one call; left behind, it would turn any text
    // drawn later.
    EXPECT_EQ(c->Font()->Orientation(), 0);
    // The scan ends at column 39, before the 3D text that starts at 40, so the red must come from
    // the outlined text's edge.
    bool red = false, green = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            red |= Px(b.get(), x, y) == clRed;
            green |= Px(b.get(), x, y) == clGreen;
        }
    EXPECT_TRUE(red && green);
}

TEST(StretchPaintOnText, FillsTheLettersWithThePicture) {
    auto b = Filled(60, 30, clWhite);
    TCanvas* c = b->Canvas();
    c->Font()->SetHeight(-24);
    c->Font()->SetStyle(TFontStyles{fsBold});
    auto texture = Filled(4, 4, clRed);
    StretchPaintOnText(c, Rect(0, 0, 60, 30), 4, 2, "HH", texture.get(), 0);
    // Any pixel neither red nor white counts as other. It would show traces of the font's own
    // colour or blended edges, so letters have to be cut out sharply.
    int red = 0, other = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const TColor p = Px(b.get(), x, y);
            if (p == clRed) ++red;
            else if (p != clWhite) ++other;
        }
    EXPECT_GT(red, 40);
    EXPECT_EQ(other, 0);
    // This corner lies inside the rectangle but outside the letters, so the picture must not fill
    // the whole area.
    EXPECT_EQ(Px(b.get(), 59, 29), clWhite);
}

}  // namespace
