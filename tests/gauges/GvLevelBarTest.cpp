// The LED level bar: its snapped length, the lit segments for a table of values,
// the three palette zones, both fill ends and orientations, bevel changes and the
// value events - checked at each segment's centre pixel.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GvTestSupport.h"
#include "gauges/GvLevelBar.h"

using gvtest::Px;

namespace {

class Bar : public gvtest::ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        bar = Place<TGvLevelBar>(30, 20);
        form->Update();
    }

    // Centre pixel of segment k (1 = the end the bar fills from) on the drawing bitmap.
    TColor Segment(int k) const {
        const TRect r = bar->PaintRect();
        const int count = bar->SegmentCount();
        const int pitch = bar->Pitch();
        const bool fromStart = bar->Style() == psBottomLeft;
        if (bar->Orientation() == voVertical) {
            const int y = fromStart ? r.Top + (count - k) * pitch : r.Top + (k - 1) * pitch;
            return Px(bar->DrawingBitmap(), (r.Left + r.Right) / 2, y);
        }
        const int x = fromStart ? r.Left + (k - 1) * pitch : r.Right - 1 - (k - 1) * pitch;
        return Px(bar->DrawingBitmap(), x, (r.Top + r.Bottom) / 2);
    }

    // Expected colour of segment k with zone ends 47 and 67 of 80 segments.
    static TColor Expected(int k, int lit) {
        const bool on = k <= lit;
        if (k <= 47) return on ? clLime : clGreen;
        if (k <= 67) return on ? clYellow : clOlive;
        return on ? clRed : clMaroon;
    }

    void ExpectSegments(int lit) {
        ASSERT_EQ(bar->SegmentCount(), 80);
        for (int k = 1; k <= 80; ++k) ASSERT_EQ(Segment(k), Expected(k, lit)) << "segment " << k << ", lit " << lit;
    }

    TGvLevelBar* bar = nullptr;
};

TEST_F(Bar, SnapsItsLengthToWholeSegments) {
    // Bevel inset 5, pitch 2: (160 + 1) div 2 = 80 segments, 2 x 5 + 80 x 2 - 1 = 169.
    EXPECT_EQ(bar->Height(), 169);
    EXPECT_EQ(bar->Width(), 20);
    EXPECT_EQ(bar->SegmentCount(), 80);
    EXPECT_EQ(bar->PaintRect(), Rect(5, 5, 15, 164));
    bar->SetHeight(100);
    EXPECT_EQ(bar->Height(), 99);
    bar->SetTickHeight(3);  // pitch 4: (89 + 1) div 4 = 22 -> 10 + 88 - 1
    EXPECT_EQ(bar->SegmentCount(), 22);
    EXPECT_EQ(bar->Height(), 97);
}

struct LitCase {
    int position;
    int lit;
};
void PrintTo(const LitCase& c, std::ostream* os) { *os << "position " << c.position; }

class BarLit : public Bar, public ::testing::WithParamInterface<LitCase> {};

TEST_P(BarLit, LightsTheSegmentsOfTheValueInTheirZoneColours) {
    bar->SetPosition(GetParam().position);
    ExpectSegments(GetParam().lit);
}

// The segment counts follow the truncated percent arithmetic: 60 % of 80 is 47.
INSTANTIATE_TEST_SUITE_P(Values, BarLit,
                         ::testing::Values(LitCase{0, 0}, LitCase{1, 0}, LitCase{25, 20}, LitCase{50, 40},
                                           LitCase{60, 47}, LitCase{75, 60}, LitCase{99, 79}, LitCase{100, 80}),
                         [](const auto& info) { return "Position" + std::to_string(info.param.position); });

TEST_F(Bar, ShareOfAnOffsetRangeAndTheWindowShowsTheBar) {
    bar->SetMaxValue(220);
    bar->SetMinValue(20);
    bar->SetPosition(120);
    EXPECT_EQ(bar->GetPercentDone(), 50);
    ExpectSegments(40);
    const TRect r = bar->PaintRect();
    EXPECT_EQ(OnWindow(30 + 10, 20 + r.Bottom - 1), clLime);  // segment 1
    EXPECT_EQ(OnWindow(30 + 10, 20 + r.Top), clMaroon);       // segment 80
    EXPECT_EQ(OnWindow(30 + 1, 20 + 1), Px(bar->DrawingBitmap(), 1, 1));  // the bevel
}

TEST_F(Bar, TopRightStyleFillsFromTheOtherEnd) {
    bar->SetPosition(50);
    bar->SetStyle(psTopRight);
    ExpectSegments(40);
    EXPECT_EQ(Px(bar->DrawingBitmap(), 10, bar->PaintRect().Top), clLime);  // segment 1 at the top
}

TEST_F(Bar, TurningTheBarSwapsItsSidesAndFillsFromTheLeft) {
    bar->SetPosition(50);
    bar->SetOrientation(voHorizontal);
    EXPECT_EQ(bar->Width(), 169);
    EXPECT_EQ(bar->Height(), 20);
    ExpectSegments(40);
    EXPECT_EQ(Px(bar->DrawingBitmap(), bar->PaintRect().Left, 10), clLime);
    bar->SetStyle(psTopRight);
    ExpectSegments(40);
    EXPECT_EQ(Px(bar->DrawingBitmap(), bar->PaintRect().Right - 1, 10), clLime);
}

TEST(BarLoading, OrientationSetWhileLoadingKeepsTheStoredSize) {
    TForm owner(nullptr);
    owner.BeginLoading();
    auto* b = new TGvLevelBar(&owner);
    b->SetBounds(0, 0, 170, 20);
    b->SetOrientation(voHorizontal);
    b->SetPercent1(90);
    EXPECT_EQ(b->Width(), 170);
    EXPECT_EQ(b->Height(), 20);
    owner.EndLoading();
    EXPECT_EQ(b->Width(), 169);  // snapped once loaded
    EXPECT_EQ(b->Percent1(), 90);
}

TEST_F(Bar, PercentsCutTheFirstAndTurnAwayTooLargeASecond) {
    bar->SetPercent1(90);
    EXPECT_EQ(bar->Percent1(), 75);
    bar->SetPercent2(30);
    EXPECT_EQ(bar->Percent2(), 25);
    bar->SetPercent2(20);
    EXPECT_EQ(bar->Percent2(), 20);
    // Percent1 0: zone 2 starts at the filling end.
    bar->SetPercent1(0);
    bar->SetPosition(100);
    EXPECT_EQ(Segment(1), clYellow);
    EXPECT_EQ(Segment(15), clYellow);  // 20 % of 80 truncates to 15
    EXPECT_EQ(Segment(16), clRed);
}

TEST_F(Bar, SegmentsLeftOverByTruncationTakeTheThirdPalette) {
    bar->SetTickHeight(2);  // pitch 3: (159 + 1) div 3 = 53 segments
    ASSERT_EQ(bar->SegmentCount(), 53);
    bar->SetPercent1(60);
    bar->SetPercent2(40);
    bar->SetPosition(100);
    // z1 = trunc(53 x 0.6) = 31, z2 = 31 + trunc(53 x 0.4) = 52: segment 53 is left over.
    auto colourOf = [&](int k) {
        const TRect r = bar->PaintRect();
        return Px(bar->DrawingBitmap(), 10, r.Top + (53 - k) * 3);
    };
    EXPECT_EQ(colourOf(31), clLime);
    EXPECT_EQ(colourOf(32), clYellow);
    EXPECT_EQ(colourOf(52), clYellow);
    EXPECT_EQ(colourOf(53), clRed);
}

TEST_F(Bar, ABevelChangeKeepsTheSegmentArea) {
    const TRect area = bar->PaintRect();
    bar->Bevel()->SetInnerWidth(4);  // inset 7
    EXPECT_EQ(bar->Width(), area.Width() + 14);
    EXPECT_EQ(bar->Height(), area.Height() + 14);
    EXPECT_EQ(bar->PaintRect().Width(), area.Width());
    EXPECT_EQ(bar->PaintRect().Height(), area.Height());
    EXPECT_EQ(bar->SegmentCount(), 80);
}

TEST(BarUnshown, ABevelChangeBeforeTheFirstPaintKeepsTheSegmentAreaToo) {
    TGvLevelBar b(nullptr);
    b.Bevel()->SetVisible(false);
    EXPECT_EQ(b.Width(), 10);
    EXPECT_EQ(b.Height(), 159);
    EXPECT_EQ(b.SegmentCount(), 80);
}

TEST_F(Bar, PaletteChangesRepaint) {
    bar->SetPosition(10);
    const int paints = bar->PaintCount();
    TGvPalette white;
    white.SetHigh(clWhite);
    bar->SetPalette1(&white);
    EXPECT_EQ(bar->PaintCount(), paints + 1);
    EXPECT_EQ(Segment(1), clWhite);
    EXPECT_EQ(Segment(70), clMaroon);
}

TEST_F(Bar, StepsFireChangeThenTheEndEvents) {
    std::vector<std::string> events;
    bar->OnChange = [&](TObject*) { events.push_back("change"); };
    bar->OnMinValue = [&](TObject*) { events.push_back("min"); };
    bar->OnMaxValue = [&](TObject*) { events.push_back("max"); };
    bar->SetPosition(95);
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 100);
    bar->StepIt();  // at the maximum: nothing
    EXPECT_EQ(events, (std::vector<std::string>{"change", "change", "max"}));
    events.clear();
    bar->StepBy(-1000);
    EXPECT_EQ(events, (std::vector<std::string>{"change", "min"}));
    bar->StepBy(2147483647);  // no overflow on the way
    EXPECT_EQ(bar->Position(), 100);
    bar->SetMinValue(100);  // would meet the maximum: ignored
    bar->SetMaxValue(-5);
    EXPECT_EQ(bar->MinValue(), 0);
    EXPECT_EQ(bar->MaxValue(), 100);
    events.clear();
    bar->SetMaxValue(60);  // the position follows
    EXPECT_EQ(bar->Position(), 60);
    EXPECT_EQ(events, (std::vector<std::string>{"change", "max"}));
}

TEST_F(Bar, NegativeSpacingAndThinSegmentsStillDraw) {
    bar->SetPosition(100);
    bar->SetTickHeight(0);  // ignored
    EXPECT_EQ(bar->TickHeight(), 1);
    bar->SetSpacing(-1);  // pitch 0 would never advance
    EXPECT_GE(bar->Pitch(), 1);
    EXPECT_GT(bar->SegmentCount(), 0);
    bar->SetSpacing(-40);
    EXPECT_GT(bar->SegmentCount(), 0);
    bar->SetSpacing(400);  // wider gaps than the bar is long: one segment
    EXPECT_EQ(bar->SegmentCount(), 1);
    EXPECT_EQ(bar->Height(), 2 * 5 + 1);
    bar->Repaint();
}

}  // namespace
