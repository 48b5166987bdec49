// The dial meter: range and percent rules, the zone ring, ticks, labels and caption
// on the face image, the needle for minimum, middle and maximum, and a value change
// that repaints only the needle over the kept face.
#include <cmath>
#include <limits>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include "GvTestSupport.h"
#include "gauges/GvAngularMeter.h"
#include "platform/framework/Menus.h"

using gvtest::Px;

namespace {

// Places a dial on a shown form and reads colours back at polar points. Angles are in degrees
// clockwise from the top, and the scale runs over 280 degrees from 220 (lower left) to 500 (lower
// right). Face reads the image without the needle, Drawn the bitmap with the needle on it.
class Dial : public gvtest::ShownForm {
protected:
    void SetUp() override {
        // The base class has to run first, as it provides the form the dial is placed on.
        ShownForm::SetUp();
        meter = Place<TGvAngularMeter>(10, 10);
        // Paints now, so that the images exist and the face and paint counters have settled before
        // a test reads them.
        form->Update();
    }

    // Default geometry: 310 x 250, centre (155, 125), scale radius 125 - 45 = 80.
    TColor Face(long double r, long double a) const {
        const TPoint p = meter->PolarPoint(r, a);
        return Px(meter->FaceImage(), p.x, p.y);
    }
    // Whether a tick line passes the point (a pixel either way: the line runs between
    // truncated end points).
    bool TickNear(long double r, long double a) const {
        // Looks at the 3 x 3 pixels around the point and accepts one white pixel, so it suits only
        // probes where no other white is near.
        const TPoint p = meter->PolarPoint(r, a);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Px(meter->FaceImage(), p.x + dx, p.y + dy) == clWhite) return true;
        return false;
    }
    TColor Drawn(long double r, long double a) const {
        const TPoint p = meter->PolarPoint(r, a);
        return Px(meter->DrawingBitmap(), p.x, p.y);
    }
    // Between two ticks (every 2.8 degrees from 220).
    static double BetweenTicks(int i) { return 220 + (i + 0.5) * 2.8; }

    TGvAngularMeter* meter = nullptr;
};

// --- Range, value and percent rules ---

struct RangeCase {
    const char* name;
    bool setMinimum;
    double value;
    // When true the setter must throw, and the expected values below are then simply the unchanged
    // ones.
    bool raises;
    double min, max, position;
};
// Found by GoogleTest through the argument's namespace; a failure then prints the case name
// instead of raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class DialRange : public Dial, public ::testing::WithParamInterface<RangeCase> {};

// Starts from the range 0 to 100 with the position at 50, applies one limit and checks range,
// position and rebuild count together, whether the limit was taken or refused.
TEST_P(DialRange, AppliesOrRejectsTheLimit) {
    const RangeCase& c = GetParam();
    meter->SetPosition(50);
    int changes = 0;
    meter->OnChange = [&](TObject*) { ++changes; };
    // Read after SetPosition, so the comparisons below cover only what setting the limit does.
    const int faces = meter->FaceBuildCount();
    auto set = [&] {
        if (c.setMinimum) meter->SetMinValue(c.value);
        else meter->SetMaxValue(c.value);
    };
    if (c.raises) {
        try {
            set();
            // FAIL returns from the test rather than throwing, so the catch below sees only the
            // setter's own exception.
            FAIL() << "no error";
        } catch (const EGvException& e) {
            EXPECT_EQ(e.Message, AnsiString("Value out of range."));
        }
        EXPECT_EQ(meter->FaceBuildCount(), faces);
    } else {
        set();
        // An accepted limit changes the labels, so the face must be rebuilt, and exactly once.
        EXPECT_EQ(meter->FaceBuildCount(), faces + 1);
    }
    EXPECT_EQ(meter->MinValue(), c.min);
    EXPECT_EQ(meter->MaxValue(), c.max);
    EXPECT_EQ(meter->Position(), c.position);
    EXPECT_EQ(changes, 0);  // a moved position does not count as a change
}

// Equal limits are allowed while crossed ones are not: a minimum of 100 gives the range 100 to 100
// and pulls the position from 50 to 100, but 150 is refused. NaN is refused too, although it
// compares as neither above nor below.
INSTANTIATE_TEST_SUITE_P(
    Limits, DialRange,
    ::testing::Values(RangeCase{"MinAboveMax", true, 150, true, 0, 100, 50},
                      RangeCase{"MaxBelowMin", false, -1, true, 0, 100, 50},
                      RangeCase{"NotANumber", true, std::numeric_limits<double>::quiet_NaN(), true, 0, 100, 50},
                      RangeCase{"MinRaisesPosition", true, 70, false, 70, 100, 70},
                      RangeCase{"MaxLowersPosition", false, 20, false, 0, 20, 20},
                      RangeCase{"MinEqualToMax", true, 100, false, 100, 100, 100},
                      RangeCase{"MaxEqualToMin", false, 0, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Properties arrive one by one while a form loads, so the range and percent checks must wait and
// no face may be built until EndLoading.
TEST(DialLoading, LimitsInEitherOrderAndOneFaceAtTheEnd) {
    TForm owner(nullptr);
    owner.BeginLoading();
    auto* m = new TGvAngularMeter(&owner);
    m->SetMinValue(500);  // above the maximum of the moment
    m->SetMaxValue(900);
    m->SetPercent1(90);   // no cut while loading
    m->SetPercent2(30);
    m->SetCaption("RPM");
    EXPECT_EQ(m->FaceBuildCount(), 0);
    owner.EndLoading();
    EXPECT_EQ(m->FaceBuildCount(), 1);
    // The percents add up to 120 and still stay as loaded, because the cut applies only to setters
    // called outside loading.
    EXPECT_EQ(m->MinValue(), 500);
    EXPECT_EQ(m->MaxValue(), 900);
    EXPECT_EQ(m->Percent1(), 90);
    EXPECT_EQ(m->Percent2(), 30);
    // The checks are back in force after loading: 1000 is above the maximum of 900.
    EXPECT_THROW(m->SetMinValue(1000), EGvException);
}

// Traces the clamp: 150 becomes 100 and counts as one change, 101 clamps to the same 100 and does
// nothing, NaN is ignored, and -20 becomes 0 as the second change. The comparison is thus made on
// the clamped value, not the given one.
TEST_F(Dial, PositionIsHeldInRangeAndRepaintsOnlyWhenItMoves) {
    int changes = 0;
    meter->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, meter);
        ++changes;
    };
    const int paints = meter->PaintCount();
    meter->SetPosition(150);
    EXPECT_EQ(meter->Position(), 100);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(meter->PaintCount(), paints + 1);
    meter->SetPosition(101);  // clamps to the value it has
    meter->SetPosition(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(meter->PaintCount(), paints + 1);
    meter->SetPosition(-20);
    EXPECT_EQ(meter->Position(), 0);
    EXPECT_EQ(changes, 2);
}

// The percent being set gives way, never the other one. With the second at 25, setting the first
// to 90 leaves 100 - 25 = 75; the second is then limited to 100 - 75 = 25.
TEST_F(Dial, PercentsAreCutToAHundredUnlessLoading) {
    meter->SetPercent1(90);
    EXPECT_EQ(meter->Percent1(), 75);
    meter->SetPercent2(50);
    EXPECT_EQ(meter->Percent2(), 25);
    meter->SetPercent1(250);  // outside the percent range: taken as 100, then cut
    EXPECT_EQ(meter->Percent1(), 75);
    meter->SetPercent2(-4);
    EXPECT_EQ(meter->Percent2(), 0);
}

// --- Face ---

TEST_F(Dial, ZonesSplitTheSweepBySixtyAndTwentyFivePercent) {
    const double r = 90;  // on the ring, beyond the short ticks
    // Gap 30 lies at 220 + 30.5 * 2.8 = 305.4 degrees, gap 72 at 423 and gap 92 at 479. Probing
    // between ticks keeps their white lines out of the reading.
    EXPECT_EQ(Face(r, BetweenTicks(30)), clGreen);
    EXPECT_EQ(Face(r, BetweenTicks(72)), clBlue);
    EXPECT_EQ(Face(r, BetweenTicks(92)), clRed);
    EXPECT_EQ(Face(50, 300), clBlack);    // inside the ring
    EXPECT_EQ(Face(100, 180), clBlack);   // the gap below the dial
    // Scanning along the ring: green up to 168 degrees, blue for 70, red for 42.
    double firstBlue = -1, firstRed = -1, lastRed = -1;
    // At radius 90 a step of 0.25 degrees is about 0.4 pixel, so the scan skips no part of the
    // ring.
    for (double a = 221; a < 500; a += 0.25) {
        const TColor p = Face(r, a);
        if (p == clBlue && firstBlue < 0) firstBlue = a;
        if (p == clRed && firstRed < 0) firstRed = a;
        if (p == clRed) lastRed = a;
    }
    // The tolerance covers pixel truncation and the long white ticks: the 60th lies exactly on the
    // border at 388 degrees and the 100th on the end at 500.
    EXPECT_NEAR(firstBlue, 220 + 168, 1.5);
    EXPECT_NEAR(firstRed, 220 + 168 + 70, 1.5);
    EXPECT_NEAR(lastRed, 500, 1.5);
}

// 60 and 40 fill the whole sweep, so the last gap turns blue. With the first percent at 0, blue
// covers 40 % of 280 = 112 degrees and ends at 332: gap 38 (327.8) is still blue, gap 42 (339) is
// red.
TEST_F(Dial, FullPercentsLeaveNoThirdZoneAndZeroMovesTheSecondToTheStart) {
    meter->SetPercent2(40);
    EXPECT_EQ(meter->Percent2(), 40);
    EXPECT_EQ(Face(90, BetweenTicks(92)), clBlue);
    meter->SetPercent1(0);  // blue over 40 % from the start, red after
    EXPECT_EQ(Face(90, BetweenTicks(0)), clBlue);
    EXPECT_EQ(Face(90, BetweenTicks(38)), clBlue);
    EXPECT_EQ(Face(90, BetweenTicks(42)), clRed);
    meter->SetColorZone2(clLime);  // zone colours redraw
    EXPECT_EQ(Face(90, BetweenTicks(0)), clLime);
}

// Every tick crosses radius 82, but only the long ones reach 91, so two probes per angle tell
// presence and length apart.
TEST_F(Dial, HundredAndOneTicksLongEveryTenth) {
    for (int i = 0; i <= 100; ++i) {
        const double a = 220 + i * 2.8;
        EXPECT_TRUE(TickNear(82, a)) << "tick " << i;
        EXPECT_EQ(TickNear(91, a), i % 10 == 0) << "tick " << i;
    }
    EXPECT_FALSE(TickNear(82, 220 - 2.8));  // nothing before the first
    EXPECT_FALSE(TickNear(82, 500 + 2.8));  // nor after the last
}

// Zero must not be used as a divisor for "every n-th". The tick at 220 + 28 is the tenth, normally
// long, and here still present at radius 82 but short.
TEST_F(Dial, ZeroTickEnlargementMakesOnlyTheFirstTickLong) {
    meter->SetTicksEnlarge(0);
    EXPECT_TRUE(TickNear(91, 220));
    EXPECT_FALSE(TickNear(91, 220 + 28));
    EXPECT_TRUE(TickNear(82, 220 + 28));
}

TEST_F(Dial, LabelsSitOnTheirAnchorsAndFollowTheDecimals) {
    // Text (anything but the black face) around each of the 11 anchors at radius 80 + 30.
    auto inkAround = [&](double a, int& left, int& right) {
        const TPoint p = meter->PolarPoint(110, a);
        int count = 0;
        // Starting values that any pixel replaces. Without ink they stay, and right - left is then
        // negative rather than a real width.
        left = 1 << 20;
        right = -1;
        for (int y = p.y - 8; y <= p.y + 8; ++y)
            for (int x = p.x - 30; x <= p.x + 30; ++x)
                if (Px(meter->FaceImage(), x, y) != clBlack) {
                    ++count;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return count;
    };
    int left = 0, right = 0;
    // Eleven labels split the 280 degrees into ten steps of 28.
    for (int k = 0; k <= 10; ++k) EXPECT_GT(inkAround(220 + k * 28, left, right), 0) << "label " << k;
    inkAround(500, left, right);
    const int wide = right - left;  // "100.00"
    meter->SetDecimals(0);
    inkAround(500, left, right);
    // Asks for a clear margin of more than 8 pixels, so that small differences in font rendering
    // cannot decide the result.
    EXPECT_LT(right - left, wide - 8);  // "100"
    meter->SetLabels(0);
    // 360 degrees is the top of the dial, where the middle label (k = 5) stood before.
    EXPECT_EQ(inkAround(360, left, right), 0);
}

TEST_F(Dial, CaptionBarsSeparateLinesAndTwoBarsLeaveAnEmptyOne) {
    meter->Font()->SetHeight(-20);
    meter->SetCaption("A||B");
    // A one-pixel bitmap is enough, as only its canvas is needed to measure the line height in the
    // meter's font.
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas()->Font()->Assign(meter->Font());
    const int line = probe.Canvas()->TextHeight("A");
    // The caption begins below the centre at y = 125, moved down by the needle's base width.
    const int top = 250 / 2 + meter->NeedleBaseWidth();
    auto inkInRows = [&](int y0) {
        // Counts pixels in one caption line only, in the 40 columns around the centre x of 155.
        int ink = 0;
        for (int y = y0; y < y0 + line; ++y)
            for (int x = 135; x < 175; ++x) ink += Px(meter->FaceImage(), x, y) != clBlack;
        return ink;
    };
    EXPECT_GT(inkInRows(top), 0);
    // The empty line between the bars must still take up its height, which puts B on the third
    // line.
    EXPECT_EQ(inkInRows(top + line), 0);
    EXPECT_GT(inkInRows(top + 2 * line), 0);
    meter->SetCaption("A||");  // a trailing bar adds nothing
    EXPECT_EQ(inkInRows(top + 2 * line), 0);
}

// --- Needle ---

struct NeedleCase {
    double position;
    double angle;
};
void PrintTo(const NeedleCase& c, std::ostream* os) { *os << "position " << c.position; }

class DialNeedle : public Dial, public ::testing::WithParamInterface<NeedleCase> {};

// The angle is 220 + position * 2.8, so 25 gives 290 degrees. The needle must be red at radii 40
// and 70, and absent both on the opposite side and 20 degrees off, which at radius 40 is about 14
// pixels away.
TEST_P(DialNeedle, PointsAlongTheScale) {
    meter->SetPosition(GetParam().position);
    EXPECT_DOUBLE_EQ(static_cast<double>(meter->NeedleAngle()), GetParam().angle);
    const double a = GetParam().angle;
    EXPECT_EQ(Drawn(40, a), clRed);
    EXPECT_EQ(Drawn(70, a), clRed);
    EXPECT_NE(Drawn(40, a + 180), clRed);
    EXPECT_NE(Drawn(40, a + 20), clRed);
    // The end points are truncated to whole pixels, so the tip may fall just short of 80; red at
    // 78 is accepted as well.
    const TPoint tip = meter->PolarPoint(80, a);
    const TPoint near = meter->PolarPoint(78, a);
    EXPECT_TRUE(Px(meter->DrawingBitmap(), tip.x, tip.y) == clRed ||
                Px(meter->DrawingBitmap(), near.x, near.y) == clRed);
    EXPECT_NE(Drawn(84, a), clRed);  // the needle ends at the scale
    // On the window too.
    const TPoint mid = meter->PolarPoint(40, a);
    // The dial has no window of its own, so its pixels appear on the form shifted by its place at
    // (10, 10).
    EXPECT_EQ(OnWindow(10 + mid.x, 10 + mid.y), clRed);
}

// Test names may hold only letters, digits and underscores, hence the cast to int before the
// number is appended.
INSTANTIATE_TEST_SUITE_P(MinMiddleMax, DialNeedle,
                         ::testing::Values(NeedleCase{0, 220}, NeedleCase{50, 360}, NeedleCase{100, 500},
                                           NeedleCase{25, 290}),
                         [](const auto& info) { return "Position" + std::to_string(static_cast<int>(info.param.position)); });

TEST_F(Dial, AValueChangeRepaintsOnlyTheNeedleOverTheKeptFace) {
    meter->SetPosition(20);
    // A deep copy, since the next paint goes over the drawing bitmap and would change the earlier
    // picture too.
    const QImage before = meter->DrawingBitmap()->Image()->copy();
    const int faces = meter->FaceBuildCount();
    const int paints = meter->PaintCount();
    meter->SetPosition(70);
    EXPECT_EQ(meter->FaceBuildCount(), faces);
    EXPECT_EQ(meter->PaintCount(), paints + 1);
    // Every changed pixel lies on the old or the new needle.
    const QImage after = *meter->DrawingBitmap()->Image();
    // Projects the pixel onto the needle's direction: "along" is the distance from the centre,
    // "across" the distance to its side. For position 50 the needle points straight up, so pixel
    // (155, 85) gives along 40 and across 0. The y difference is reversed because image rows count
    // downwards.
    auto onNeedle = [&](int x, int y, double position) {
        const double a = (220 + position * 2.8) * M_PI / 180;
        const double dx = x - 155, dy = 125 - y;
        const double along = dx * std::sin(a) + dy * std::cos(a);
        const double across = std::abs(dx * std::cos(a) - dy * std::sin(a));
        // Accepts a disc around the centre for the dot, or a strip 5 pixels to either side of the
        // needle, with one pixel of slack at both ends.
        return std::hypot(dx, dy) <= 9.5 || (along >= -1 && along <= 81 && across <= 5);
    };
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y)) {
                ++changed;
                ASSERT_TRUE(onNeedle(x, y, 20) || onNeedle(x, y, 70)) << x << "," << y;
            }
    // Guards against passing for nothing: with no changed pixels the loop above would check
    // nothing.
    EXPECT_GT(changed, 100);
}

// With the range 0 to 0 the angle cannot come from a division by the span and must fall back to
// 220.
TEST_F(Dial, EqualLimitsShowTheNeedleAtTheStart) {
    meter->SetMaxValue(0);
    EXPECT_DOUBLE_EQ(static_cast<double>(meter->NeedleAngle()), 220);
    EXPECT_EQ(Drawn(40, 220), clRed);
    meter->SetMinValue(-1e308);
    // The span is now 2e308, beyond the largest double of about 1.8e308, so a plain subtraction in
    // double would overflow to infinity and spoil the angle.
    meter->SetMaxValue(1e308);
    meter->SetPosition(1e308);
    EXPECT_TRUE(std::isfinite(static_cast<double>(meter->NeedleAngle())));
}

// --- The live screens' setup ---

TEST_F(Dial, LiveScreenFaceOnlyDialOverTheWindow) {
    meter->SetRadius(126);
    meter->SetNeedleLength(0);
    meter->SetNeedleBaseWidth(0);
    meter->SetCenterDotWidth(0);
    meter->SetTransparent(true);
    meter->SetMinValue(0);
    meter->SetMaxValue(8000);
    // Asserted rather than expected, because the probes below make sense only around the centre
    // (126, 126).
    ASSERT_EQ(meter->WDiv2(), 126);
    ASSERT_EQ(meter->GetRadius(), 126 - 45);
    // Zones on the ring around (126, 126); the black face lets the window show.
    EXPECT_EQ(Drawn(90, BetweenTicks(30)), clGreen);
    EXPECT_EQ(Px(meter->DrawingBitmap(), 126, 126), clNavy);
    EXPECT_EQ(Px(meter->DrawingBitmap(), 300, 240), clNavy);
    EXPECT_EQ(OnWindow(10 + 126, 10 + 110), clNavy);
    // Covers the 41 x 41 pixels around the centre, so a leftover dot or needle stub would show.
    for (int y = 106; y <= 146; ++y)
        for (int x = 106; x <= 146; ++x) ASSERT_EQ(Px(meter->DrawingBitmap(), x, y), clNavy) << x << "," << y;
    // Its own updates reuse the captured window background.
    const int captures = meter->CaptureCount();
    // The new percent rebuilds the face, but what lies behind the dial has not changed, so no new
    // capture is needed.
    meter->SetPercent1(50);
    EXPECT_EQ(meter->CaptureCount(), captures);
    EXPECT_EQ(Px(meter->DrawingBitmap(), 300, 240), clNavy);
}

TEST_F(Dial, ColourAndSizeRebuildTheFace) {
    const int faces = meter->FaceBuildCount();
    meter->SetColor(clMaroon);
    EXPECT_EQ(Face(50, 300), clMaroon);
    meter->SetBounds(10, 10, 200, 200);
    EXPECT_EQ(meter->FaceImage()->Width(), 200);
    EXPECT_EQ(meter->GetRadius(), 100 - 45);
    // One rebuild for the colour and at least one for the size; the lower bound leaves room for a
    // resize that rebuilds more than once.
    EXPECT_GE(meter->FaceBuildCount(), faces + 2);
}

// A right click on the dial (a control without a window) opens its popup menu where
// the mouse is, as the user makes it on the X server.
TEST_F(Dial, OnTheXServerARightClickOpensItsPopupMenu) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X server";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    auto* menu = new TPopupMenu(form.get());
    auto* item = new TMenuItem(form.get());
    item->SetCaption("&Reset peak");
    menu->Items()->Add(item);
    meter->SetPopupMenu(menu);
    QApplication::setActiveWindow(form->Widget());
    const TPoint at = meter->ClientToScreen(Point(155, 125));
    QString opened;
    QPoint openedAt;
    // The open menu is watched for by a timer, which keeps firing even if the menu runs an event
    // loop of its own. It is declared after the variables its handler writes, so it is destroyed
    // before them.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Takes only the first menu seen; later ticks leave the recorded text and place alone.
        if (!shown || !opened.isEmpty()) return;
        opened = shown->actions().value(0)->text();
        openedAt = shown->pos();
        // Closing it ends the popup, so that control can return to the waiting loop below.
        shown->close();
    });
    poll.start(20);
    QProcess user;
    // Button 3 is the right one. The pause between move and click gives the window time to learn
    // where the pointer is.
    user.start("xdotool", {"mousemove", QString::number(at.x), QString::number(at.y), "sleep", "0.3", "click", "3"});
    QElapsedTimer timer;
    // The dial lives in this same process, so events must be pumped here for the click to arrive;
    // after 5 seconds the wait gives up and the checks below fail.
    timer.start();
    while (opened.isEmpty() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    user.waitForFinished(2000);
    EXPECT_EQ(opened, QString("&Reset peak"));
    EXPECT_EQ(openedAt, QPoint(at.x, at.y));
    EXPECT_EQ(menu->PopupComponent(), meter);
}

}  // namespace
