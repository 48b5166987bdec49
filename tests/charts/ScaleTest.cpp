// The scale control: mapping, clamps and setters, and what it draws, probed on the
// pixels of a bitmap it draws on.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "charts/Scale.h"

namespace {

// Without an owner the scale belongs to the unique_ptr alone.
std::unique_ptr<TScale> NewScale() { return std::make_unique<TScale>(nullptr); }

// With a width of 400 and margins of 20 the ends lie at pixels 20 and 379, so 359 pixel steps
// carry the range. A vertical scale turns the direction round, since rows grow downwards while
// values grow upwards.
TEST(ScaleMapping, EndsLieOnTheMargins) {
    auto s = NewScale();
    EXPECT_EQ(s->Width(), 400);
    EXPECT_EQ(s->R2M(0), 20);
    EXPECT_EQ(s->R2M(100), 400 - 20 - 1);
    EXPECT_NEAR(s->M2R(20), 0, 1e-9);
    EXPECT_NEAR(s->M2R(379), 100, 1e-9);
    s->SetScaleType(sctYL);
    EXPECT_EQ(s->R2M(100), 20);
    EXPECT_EQ(s->R2M(0), 379);
    s->SetLogarithmic(true);  // a scale made in code accepts it at once
    s->SetRange(1, 1000);
    EXPECT_EQ(s->R2M(1000), 20);
    EXPECT_EQ(s->R2M(1), 379);
    // The square root of 1000 is the middle of three decades: 379 - 359 / 2 = 199.5, and the half
    // goes to the even neighbour 200.
    EXPECT_EQ(s->R2M(std::sqrt(1000.0)), 200) << "199.5 rounds to even";
    EXPECT_EQ(s->R2M(0), 0) << "values <= 1e-100 go to the edge";
    EXPECT_NEAR(s->M2R(20), 1000, 1e-9);
}

TEST(ScaleMapping, PixelsAreHeldToTheIntegerRange) {
    auto s = NewScale();
    s->SetRange(0, 377);  // factor 1
    EXPECT_NEAR(s->ScaleFactor(), 359.0 / 377, 1e-12);
    s->SetMarginLeft(0);
    s->SetMarginRight(0);
    // Without margins 400 pixels have 399 steps between them, so a span of 399 maps one unit to
    // one pixel.
    s->SetRange(0, 399);
    EXPECT_DOUBLE_EQ(s->ScaleFactor(), 1.0);
    EXPECT_EQ(s->R2M(1e300), 2147483647);
    // The lower limit mirrors the upper one, which is one above the smallest 32-bit integer.
    EXPECT_EQ(s->R2M(-1e300), -2147483647);
}

// Values out of bounds are pulled to the nearest limit instead of being refused: 2 to 10 for the
// minimum of ticks, -3 to 12 for the decimals, 0 as the lowest margin. Equal range ends are pushed
// apart so that the span is not zero.
TEST(ScaleSetters, ClampsAndEqualEnds) {
    auto s = NewScale();
    s->SetMinTicks(1);
    EXPECT_EQ(s->MinTicks(), 2);
    s->SetMinTicks(50);
    EXPECT_EQ(s->MinTicks(), 10);
    s->SetDecPlaces(-7);
    EXPECT_EQ(s->DecPlaces(), -3);
    s->SetDecPlaces(20);
    EXPECT_EQ(s->DecPlaces(), 12);
    s->SetMarginTop(-5);
    EXPECT_EQ(s->MarginTop(), 0);
    s->SetRange(5, 10);
    // The end being set keeps its value and the other one gives way: high becomes 5, so low moves
    // from 5 to 6 and the range is now reversed.
    s->SetRangeHigh(5);
    EXPECT_EQ(s->RangeLow(), 6);
    EXPECT_EQ(s->RangeHigh(), 5);
    // When both ends are set at once it is the high end that moves, from 3 to 4.
    s->SetRange(3, 3);
    EXPECT_EQ(s->RangeHigh(), 4);
    // Choosing time labels also overwrites the decimals, which stood at 12.
    s->SetLabelType(ftTime);
    EXPECT_EQ(s->DecPlaces(), 4);
    s->SetLogarithmic(true);
    // Date labels and a logarithmic axis exclude each other; the label type set last wins and
    // clears the flag.
    s->SetLabelType(ftDateTime);
    EXPECT_FALSE(s->Logarithmic());
    s->SetColorScheme(csSystem);
    EXPECT_EQ(s->FrameShadow(), clBtnShadow);
    EXPECT_EQ(s->FrameHighlight(), clBtnHighlight);
}

// The same setter behaves in two ways. After BeginLoading and EndLoading it refuses a range that
// starts at zero; on a scale that never went through loading it takes the flag as given, and the
// mapping stays linear until the range allows logarithms.
TEST(ScaleSetters, LogarithmicIsCheckedOnceLoaded) {
    auto loaded = NewScale();
    loaded->BeginLoading();
    loaded->EndLoading();
    loaded->SetRange(0, 100);
    loaded->SetLogarithmic(true);
    EXPECT_FALSE(loaded->Logarithmic());
    loaded->SetRange(1, 100);
    loaded->SetLogarithmic(true);
    EXPECT_TRUE(loaded->Logarithmic());

    auto code = NewScale();
    const double factor = code->ScaleFactor();
    code->SetLogarithmic(true);  // range 0..100: accepted, the mapping stays
    EXPECT_TRUE(code->Logarithmic());
    EXPECT_EQ(code->ScaleFactor(), factor);
}

// A scale drawing onto a bitmap, opaque, with a white background.
class DrawnScale : public ::testing::Test {
protected:
    // The scale paints on the bitmap's canvas at offset 0, 0, so scale and bitmap coordinates are
    // the same in the probes below. The frame is off to keep the edge pixels white, and the tick
    // event stores every call in drawn for tests that check values and positions.
    void SetUp() override {
        bitmap.SetSize(400, 100);
        scale->SetBounds(0, 0, 400, 100);
        scale->SetColorBackGnd(clWhite);
        scale->SetFrameStyle(fsNone);
        scale->UseForeignCanvas(bitmap.Canvas(), 0, 0);
        scale->OnScaleTickDrawn = [this](TObject*, TCanvas*&, TScaleType, double v, int x, int y) {
            drawn.push_back({v, x, y});
        };
    }
    TColor Px(int x, int y) { return bitmap.Canvas()->Pixels(x, y); }
    // Rows above the base line at column x that are dark.
    int TickLength(int x, int base) {
        // Counts upwards from the row above the base line, so the result is one less than the full
        // tick height. The cap of 20 ends the loop if a dark column runs on into other drawing.
        int n = 0;
        while (n < 20 && Px(x, base - 1 - n) == clBlack) ++n;
        return n;
    }
    struct Drawn {
        double value;
        int x, y;
    };
    std::unique_ptr<TScale> scale = NewScale();
    TBitmap bitmap;
    std::vector<Drawn> drawn;
};

TEST_F(DrawnScale, ZeroToHundredShowsLongAndShortTicks) {
    scale->ForcePaint();
    const int base = 100 - 20 - 1;
    // base line from the left to the right margin
    EXPECT_EQ(Px(20, base), clBlack);
    EXPECT_EQ(Px(379, base), clBlack);
    EXPECT_EQ(Px(19, base), clWhite);
    EXPECT_EQ(Px(380, base), clWhite);
    // long ticks (7 pixels with the base row) at 0, 20, ..., short ones (4) every 5
    for (double v = 0; v <= 100; v += 20) EXPECT_EQ(TickLength(scale->R2M(v), base), 6) << v;
    // Starting at 5 in steps of 20 visits 5, 25, 45, 65 and 85, which are short ticks that do not
    // coincide with a long one.
    for (double v = 5; v < 100; v += 20) EXPECT_EQ(TickLength(scale->R2M(v), base), 3) << v;
    EXPECT_EQ(TickLength(scale->R2M(2.5), base), 0);
    // a label above each long tick: dark pixels in the band above the tick
    for (double v = 0; v <= 100; v += 20) {
        int dark = 0;
        // The band ends above the tick's top row, so the tick itself can't be taken for label
        // pixels.
        for (int y = base - 30; y < base - 7; ++y)
            for (int x = scale->R2M(v) - 6; x <= scale->R2M(v) + 6; ++x) dark += Px(x, y) != clWhite;
        EXPECT_GT(dark, 5) << "label of " << v;
    }
    // The short positions are what is recorded: 0 to 100 in steps of 5 makes 21. Indexes run from
    // 1, and anything outside 1 to 21 answers 0.0, which looks the same as a real tick at zero.
    EXPECT_EQ(scale->NumTicks(), 21);
    EXPECT_EQ(scale->GetTickPos(2), 5);
    EXPECT_EQ(scale->GetTickPos(0), 0.0);
    EXPECT_EQ(scale->GetTickPos(22), 0.0);
    // The event fires for the 21 short positions and again for the 6 long ones, so a value such as
    // 20 is reported twice.
    ASSERT_EQ(drawn.size(), 21u + 6u);
    EXPECT_EQ(drawn.back().value, 100);
    EXPECT_EQ(drawn.back().x, 379);
    EXPECT_EQ(drawn.back().y, base);
}

TEST_F(DrawnScale, VerticalScalesPutTicksAndLabelsInward) {
    scale->SetScaleType(sctYL);
    scale->ForcePaint();
    // The base line of a left scale stands in the column of the left margin. Its ticks reach 5
    // columns to the right, and the column to its left stays blank.
    const int x = 20;
    for (double v = 0; v <= 100; v += 20) {
        const int y = scale->R2M(v);
        EXPECT_EQ(Px(x + 5, y), clBlack) << v;
        EXPECT_EQ(Px(x + 6, y), clWhite) << v;
        EXPECT_EQ(Px(x - 1, y), clWhite) << v;
    }
    scale->SetScaleType(sctYR);
    scale->ForcePaint();
    // The right scale is the mirror image: the base line is at 379 and the ticks go left.
    const int xr = 400 - 20 - 1;
    EXPECT_EQ(Px(xr - 5, scale->R2M(40)), clBlack);
    EXPECT_EQ(Px(xr + 1, scale->R2M(40)), clWhite);
}

TEST_F(DrawnScale, LogarithmicDecadesAndReversedRange) {
    scale->SetRange(1, 1000);
    scale->SetLogarithmic(true);
    // Three decades are fewer than the 4 ticks asked for, so ticks at 2 and 5 become long and the
    // remaining multiples short.
    scale->SetMinTicks(4);
    scale->ForcePaint();
    const int base = 79;
    for (double v : {1.0, 2.0, 5.0, 10.0, 100.0, 1000.0}) EXPECT_EQ(TickLength(scale->R2M(v), base), 6) << v;
    for (double v : {3.0, 40.0, 900.0}) EXPECT_EQ(TickLength(scale->R2M(v), base), 3) << v;
    scale->SetLogarithmic(false);
    scale->SetRange(100, 0);
    scale->ForcePaint();
    // The left margin belongs to RangeLow, even where that is the larger number; the recorded
    // ticks therefore begin at 100.
    EXPECT_EQ(scale->R2M(100), 20);
    EXPECT_EQ(TickLength(scale->R2M(20), base), 6);
    EXPECT_EQ(scale->GetTickPos(1), 100);
}

TEST_F(DrawnScale, OpaqueScalesFillAndFrameTransparentOnesLeaveTheBackground) {
    // Red is used by neither the scale nor its frame, so a red pixel proves that nothing was
    // painted over it.
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(Rect(0, 0, 400, 100));
    scale->SetFrameStyle(fsRaised);
    scale->ForcePaint();
    EXPECT_EQ(Px(0, 0), clWhite) << "frame highlight";
    EXPECT_EQ(Px(399, 99), clBlack) << "frame dark shadow";
    EXPECT_EQ(Px(200, 40), clWhite) << "background";
    // Wipes the opaque painting, which would otherwise still be there when the transparent one is
    // probed.
    bitmap.Canvas()->FillRect(Rect(0, 0, 400, 100));
    scale->SetTransparent(true);
    scale->SetIsHelper(true);
    scale->ForcePaint();
    EXPECT_EQ(Px(200, 40), clRed);
    // The raised frame is still set, yet the corner stays red: a transparent scale leaves out the
    // frame as well as the fill.
    EXPECT_EQ(Px(0, 0), clRed);
    EXPECT_EQ(Px(20, 79), clBlack);
}

TEST_F(DrawnScale, RenderEventsComeBeforeAndAfter) {
    // Collects the sequence of events along with the canvas each one hands over. The event before
    // rendering gets the target, the one after gets a different canvas, so a handler must draw on
    // the canvas it is given.
    std::vector<std::string> order;
    scale->OnBeforeScaleRendered = [&](TObject*, TCanvas* c) {
        order.push_back(c == bitmap.Canvas() ? "before on target" : "before elsewhere");
    };
    scale->OnAfterScaleRendered = [&](TObject*, TCanvas* c) {
        order.push_back(c == bitmap.Canvas() ? "after on target" : "after on the scale's bitmap");
    };
    scale->OnScaleTickDrawn = [&](TObject*, TCanvas*&, TScaleType, double, int, int) {
        // Notes the first tick only, and only if the "before" event has already been seen; a tick
        // that came too early would leave no entry and the comparison would fail.
        if (order.size() == 1) order.push_back("tick");
    };
    scale->ForcePaint();
    EXPECT_EQ(order, (std::vector<std::string>{"before on target", "tick", "after on the scale's bitmap"}));
}

TEST_F(DrawnScale, AtMost250TicksAreRecorded) {
    scale->SetRange(0, 1e6);
    scale->SetMinTicks(10);
    scale->SetBounds(0, 0, 400, 100);
    scale->SetDecPlaces(0);
    scale->ForcePaint();
    // The recorded short ticks lie 20000 apart: 1e6 / 20000 = 50 intervals, hence 51 positions.
    EXPECT_EQ(scale->NumTicks(), 51);
    // a range whose steps lie far apart from the chart's view: the walk is cut, not endless
    scale->SetRange(-1e300, 1e300);
    scale->ForcePaint();
    EXPECT_LE(scale->NumTicks(), 250);
}

TEST_F(DrawnScale, RangesThatCannotBeDrawnLeaveJustTheBaseLine) {
    scale->SetRange(0, std::numeric_limits<double>::quiet_NaN());
    scale->ForcePaint();
    EXPECT_EQ(scale->NumTicks(), 0);
    // Doubles of this size lie 2^30 apart, about 1.07e9, so adding 1e6 rounds back to the same
    // number and the span is lost.
    scale->SetRange(7.77e24, 7.77e24 + 1e6);
    scale->ForcePaint();
    EXPECT_LE(scale->NumTicks(), 250);
}

TEST_F(DrawnScale, ALogarithmicScaleOnZeroDrawsItsRangeLinearly) {
    scale->SetLogarithmic(true);  // made in code: accepted on 0..100
    scale->ForcePaint();
    // The flag is on, but zero has no logarithm, so the ticks are the same 21 as on the linear
    // axis.
    ASSERT_EQ(scale->NumTicks(), 21);
    EXPECT_EQ(scale->GetTickPos(1), 0);
    EXPECT_EQ(scale->GetTickPos(21), 100);
}

TEST_F(DrawnScale, AWideFirstLabelStartsAtTwo) {
    // The first tick stands at column 20, too close to the edge for half of a label as long as
    // "-1000000.000", so the label is shifted right until it begins at column 2.
    scale->SetRange(-1000000, 1000000);
    scale->SetDecPlaces(3);
    scale->ForcePaint();
    int atTwo = 0, beforeTwo = 0;
    for (int y = 40; y < 72; ++y) {
        for (int x = 2; x <= 4; ++x) atTwo += Px(x, y) != clWhite;
        for (int x = 0; x <= 1; ++x) beforeTwo += Px(x, y) != clWhite;
    }
    EXPECT_GT(atTwo, 0);
    EXPECT_EQ(beforeTwo, 0);
}

TEST_F(DrawnScale, DateTimeMessages) {
    std::vector<std::string> texts;
    scale->SetLabelType(ftDateTime);
    // Less than one second in total, so no date ticks can be laid out and a message takes their
    // place.
    scale->SetRange(45000, 45000.00001);
    scale->ForcePaint();
    EXPECT_EQ(scale->NumTicks(), 0);
    int dark = 0;
    for (int y = 40; y < 79; ++y)
        for (int x = 100; x < 300; ++x) dark += Px(x, y) != clWhite;
    EXPECT_GT(dark, 50) << "the message is written above the base line";
    scale->SetRange(45000, 45010);
    scale->ForcePaint();
    EXPECT_GT(scale->NumTicks(), 5) << "a ten-day range has day ticks";
}

// Dark columns of the rows top..bottom-1 gathered into groups split by at least
// `gap` blank columns: each group is one label where labels do not run together.
std::vector<std::pair<int, int>> DarkGroups(TBitmap& b, int top, int bottom, int gap) {
    // Columns are scanned from left to right, and each group is stored as its first and last dark
    // column, both inclusive. With a gap of 3 and dark columns 5, 6, 8 and 12, the single blank at
    // 7 does not split, the three at 9 to 11 do: the groups are 5 to 8 and 12 to 12.
    std::vector<std::pair<int, int>> groups;
    // Starts at the full gap so that the first dark column opens a group.
    int blank = gap;
    for (int x = 0; x < b.Width(); ++x) {
        bool dark = false;
        for (int y = top; y < bottom && !dark; ++y) dark = b.Canvas()->Pixels(x, y) != clWhite;
        if (!dark) {
            ++blank;
            continue;
        }
        if (blank >= gap || groups.empty()) groups.push_back({x, x});
        groups.back().second = x;
        blank = 0;
    }
    return groups;
}

TEST_F(DrawnScale, CrowdedLogarithmicLabelsAreLeftOutRatherThanOverlaid) {
    scale->SetScaleType(sctXT);  // base row 20, labels below
    scale->SetLogarithmic(true);
    scale->SetRange(1, 1e6);
    // Six decades share 359 pixels, about 60 each, so the ticks of 100000 and 200000 are just 18
    // pixels apart, too little for two labels of six digits.
    scale->SetMinTicks(10);  // intermediate labels at 2 and 5 of every decade
    scale->ForcePaint();
    const int widest = bitmap.Canvas()->TextWidth("1000000");
    const auto groups = DarkGroups(bitmap, 28, 45, 3);
    ASSERT_GE(groups.size(), 4u);
    // No group may be wider than the longest single label; a wider one means that two labels have
    // merged.
    for (const auto& g : groups) EXPECT_LE(g.second - g.first + 1, widest + 1) << "labels run together at " << g.first;
    // the decades stay labelled: a group under the tick of each of them
    for (double v : {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0}) {
        const int x = scale->R2M(v);
        bool under = false;
        // Accepts a group that covers the tick's column to within two pixels, which allows for
        // rounding when the text is centred.
        for (const auto& g : groups) under = under || (g.first <= x + 2 && x - 2 <= g.second);
        EXPECT_TRUE(under) << v;
    }
}

TEST_F(DrawnScale, TheDateUnderTheLastLabelStaysWhole) {
    scale->SetScaleType(sctXT);
    scale->SetLabelType(ftDateTime);
    scale->SetRange(45000.5, 45001.0);  // 12:00 to midnight: the new day's date sits at the right end
    scale->ForcePaint();
    // Day 45001 is 16 March 2023, the date that begins at the right end of the range.
    const int dw = bitmap.Canvas()->TextWidth("16-Mar-2023");
    const int h = bitmap.Canvas()->TextHeight("0");
    // The dates stand one text height below the times, so the band is the second line of text. The
    // gap of 6 keeps the parts of one date together.
    const auto groups = DarkGroups(bitmap, 27 + h, 27 + 2 * h, 6);
    ASSERT_FALSE(groups.empty());
    const auto last = groups.back();
    EXPECT_LE(last.second, 397) << "two pixels from the right end";
    // Three pixels of slack allow for blank columns at the edges of the measured text.
    EXPECT_GE(last.second - last.first + 1, dw - 3) << "the whole date";
}

TEST(ScaleCaption, IsKeptWholeInsideTheScale) {
    // A caption placed below the scale's bottom (as with a chart's default margins)
    // shows as a whole, the same dark pixels as where it has room.
    const auto captionPixels = [](int height) {
        auto s = NewScale();
        TBitmap b;
        b.SetSize(400, height);
        s->SetBounds(0, 0, 400, height);
        s->SetColorBackGnd(clWhite);
        s->SetFrameStyle(fsNone);
        s->SetScaleType(sctXT);
        // Without figures the caption is the only thing below the ticks, so every dark pixel from
        // row 30 on belongs to it.
        s->SetLabelType(ftNoFigs);
        s->SetMarginTop(20);
        s->SetCaptionAnchor(uaSclCenter);
        s->SetCaption("gyp [rpm]");
        // Counted from the base row at 20 the caption would start at row 92, which leaves 8 rows
        // in a scale 100 high; the one 200 high has room and serves as the reference.
        s->SetCaptionPosY(72);
        s->UseForeignCanvas(b.Canvas(), 0, 0);
        s->ForcePaint();
        int dark = 0;
        for (int y = 30; y < height; ++y)
            for (int x = 0; x < 400; ++x) dark += b.Canvas()->Pixels(x, y) != clWhite;
        return dark;
    };
    const int roomy = captionPixels(200);
    ASSERT_GT(roomy, 20);
    EXPECT_EQ(captionPixels(100), roomy) << "pushed up, not cut";
}

TEST(ScaleCaption, SitsAtItsAnchor) {
    auto s = NewScale();
    TBitmap b;
    b.SetSize(400, 100);
    s->SetBounds(0, 0, 400, 100);
    s->SetColorBackGnd(clWhite);
    s->SetFrameStyle(fsNone);
    s->SetScaleType(sctXT);
    s->SetCaptionAnchor(uaSclBotRgt);
    s->SetCaptionAlignment(taRightJustify);
    s->SetCaption("MMMM");
    s->SetCaptionPosY(40);  // below the tick labels
    s->UseForeignCanvas(b.Canvas(), 0, 0);
    s->ForcePaint();
    // right-justified at x = 4 + 400 - 20, top at 40 + base row 20
    int dark = 0;
    for (int y = 60; y < 76; ++y)
        for (int x = 350; x < 384; ++x) dark += b.Canvas()->Pixels(x, y) != clWhite;
    EXPECT_GT(dark, 20);
    int beyond = 0;
    for (int y = 60; y < 76; ++y)
        for (int x = 385; x < 400; ++x) beyond += b.Canvas()->Pixels(x, y) != clWhite;
    // Text that was centred or left-justified at the anchor would spill into these columns.
    EXPECT_EQ(beyond, 0);
}

TEST(ScaleAssign, CopiesTheSettings) {
    auto a = NewScale();
    auto b = NewScale();
    a->SetRange(-5, 5);
    a->SetScaleType(sctYR);
    a->SetCaption("rpm");
    a->SetMinTicks(7);
    // Changed through the pointer on purpose: the copy has to carry the separator over while both
    // scales keep their own settings object, so that later changes to one don't reach the other.
    a->DateFormat()->SetDateSeparator('/');
    b->Assign(a.get());
    EXPECT_EQ(b->RangeLow(), -5);
    EXPECT_EQ(b->ScaleType(), sctYR);
    EXPECT_EQ(std::string(b->Caption().c_str()), "rpm");
    EXPECT_EQ(b->MinTicks(), 7);
    EXPECT_EQ(b->DateFormat()->DateSeparator(), '/');
    EXPECT_NE(b->DateFormat(), a->DateFormat());
}

}  // namespace
