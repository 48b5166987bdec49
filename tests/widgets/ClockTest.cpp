// The clock on a form: what a tick redraws, the read-out it paints, and the daily
// alarm over a run of times (OnGetTime gives the clock the test's time).
#include <QImage>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Panel.h"
#include "platform/framework/SurfaceWidget.h"
#include "platform/framework/Screen.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/SysUtils.h"
#include "widgets/Clock.h"
#include "widgets/ClockFace.h"
#include "utilities/UxTimer.h"

namespace {

class ClockOnForm : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->Show();
        form->SetBounds(0, 0, 400, 150);
        clock = new TUxClock(form.get());
        clock->Timer()->SetEnabled(false);  // the test ticks by hand
        clock->OnGetTime = [this](TObject*, TDateTime& t) { t = now; };
        clock->SetParent(form.get());
        clock->SetBounds(10, 10, 380, 100);
        clock->SetBevelOuter(bvNone);
        clock->SetColor(clBlack);
        clock->Font()->SetColor(clRed);
        clock->Font()->SetHeight(-64);
        clock->SetLeadingZero(false);
        clock->SetDotsColor(clRed);
        Application->ProcessMessages();
        form->Repaint();
    }
    void At(int h, int m, int s) { now = EncodeTime(h, m, s, 0); }

    std::unique_ptr<TForm> form;
    TUxClock* clock = nullptr;
    TDateTime now = EncodeTime(9, 15, 30, 0);
};

TEST_F(ClockOnForm, ATickRedrawsTheChangedCellsOnly) {
    clock->Tick();
    EXPECT_TRUE(clock->LastTickAreas().empty()) << "same second: nothing";
    At(9, 15, 31);
    clock->Tick();
    ASSERT_EQ(clock->LastTickAreas().size(), 2u) << "the two second digits";
    const TRect s1 = clock->LastTickAreas()[0], s2 = clock->LastTickAreas()[1];
    EXPECT_EQ(s1.Right, s2.Left) << "adjacent cells";
    EXPECT_EQ(s1.Width(), s2.Width());
    At(9, 16, 0);
    clock->Tick();
    ASSERT_EQ(clock->LastTickAreas().size(), 4u) << "minute and second digits";
    EXPECT_EQ(clock->LastTickAreas()[2], s1) << "the second cells stay in place";
    At(10, 0, 0);
    clock->Tick();
    ASSERT_EQ(clock->LastTickAreas().size(), 1u);
    EXPECT_EQ(clock->LastTickAreas()[0], clock->ClientRect()) << "an hour change repaints all";
}

// A clock not yet on the screen (on a page not shown yet) ticks without taking pixels
// for its picture; shown, it shows the time of its last tick as a whole repaint draws it.
TEST_F(ClockOnForm, AClockNotOnTheScreenTicksWithoutPixelsAndShowsItsLastTimeWhenShown) {
    delete clock;
    auto* panel = new TPanel(form.get());
    panel->SetVisible(false);
    panel->SetParent(form.get());
    panel->SetBounds(0, 0, 400, 150);
    clock = new TUxClock(form.get());
    clock->Timer()->SetEnabled(false);
    clock->OnGetTime = [this](TObject*, TDateTime& t) { t = now; };
    clock->SetParent(panel);
    clock->SetBounds(10, 10, 380, 100);
    clock->SetColor(clBlack);
    clock->Font()->SetColor(clRed);
    clock->Font()->SetHeight(-64);
    const auto& picture = static_cast<fw::detail::SurfaceWidget*>(clock->Widget())->Surface();
    for (int second : {31, 32, 33}) {
        At(9, 15, second);
        clock->Tick();
        Application->ProcessMessages();
    }
    EXPECT_EQ(picture.size(), QSize(1, 1));
    panel->SetVisible(true);
    Application->ProcessMessages();
    const QImage shown = form->Widget()->grab().toImage();
    clock->Repaint();
    EXPECT_EQ(shown, form->Widget()->grab().toImage());
    EXPECT_GT(std::count(reinterpret_cast<const QRgb*>(shown.constBits()),
                         reinterpret_cast<const QRgb*>(shown.constBits()) + shown.width() * shown.height(),
                         qRgb(255, 0, 0)),
              100);
}

TEST_F(ClockOnForm, PaintsRedDigitsOnBlackCentred) {
    const QImage img = form->Widget()->grab().toImage();
    int red = 0, minX = 10000, maxX = -1;
    for (int y = 10; y < 110; ++y)
        for (int x = 10; x < 390; ++x)
            if (img.pixel(x, y) == qRgb(255, 0, 0)) {
                ++red;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GT(red, 100);
    EXPECT_NEAR((minX + maxX) / 2, 200, 20) << "the read-out is centred";
    EXPECT_EQ(img.pixel(12, 12), qRgb(0, 0, 0)) << "black background";
}

// The time source may give the time of day alone or a date with it (Now() of another
// time zone): the alarm goes by the time of day either way.
TEST_F(ClockOnForm, AlarmFiresOnceADay) {
    for (const double day : {0.0, 46005.0, -3.0}) {
        SCOPED_TRACE(day);
        TDateTime today = day;
        clock->OnGetTime = [&](TObject*, TDateTime& t) {
            t = day < 0 ? today - now : today + now;  // before 1899 the time counts from the day's start too
        };
        int alarms = 0;
        clock->OnAlarm = [&](TObject*) { ++alarms; };
        clock->SetAlarmEnabled(false);
        At(7, 0, 0);
        clock->SetAlarmElement(1, 7);
        clock->SetAlarmElement(2, 15);
        clock->SetAlarmElement(3, 30);
        clock->SetAlarmEnabled(true);
        struct Step {
            int h, m, s, alarmsAfter;
            bool nextDay;
        };
        const Step steps[] = {{7, 15, 29, 0, false}, {7, 15, 30, 1, false}, {7, 15, 45, 1, false},
                              {7, 16, 5, 1, false},  {12, 0, 0, 1, false},  {0, 0, 1, 1, true},
                              {7, 15, 31, 2, false}};
        for (const Step& s : steps) {
            if (s.nextDay) today = today + 1.0;
            At(s.h, s.m, s.s);
            clock->Tick();
            EXPECT_EQ(alarms, s.alarmsAfter) << s.h << ":" << s.m << ":" << s.s;
        }
        EXPECT_THROW(clock->SetAlarmElement(1, 24), EConvertError);
        EXPECT_EQ(clock->GetAlarmElement(1), 7) << "an invalid hour keeps the alarm";
    }
}

}  // namespace

namespace {

TEST(AnalogFaceTest, FacePointsAndCircle) {
    struct Case {
        int i, x, y;
    };
    const Case cases[] = {{0, 0, -8000}, {15, 8000, 0}, {30, 0, 8000}, {45, -8000, 0}, {5, 3999, -6928}, {20, 6928, 4000}};
    for (const Case& c : cases) {
        const TPoint p = ux::FacePoint(c.i);
        EXPECT_NEAR(p.x, c.x, 1) << c.i;
        EXPECT_NEAR(p.y, c.y, 1) << c.i;
    }
    EXPECT_EQ(ux::CircleClock(Rect(0, 0, 200, 100)), Rect(50, 0, 150, 100));
    EXPECT_EQ(ux::CircleClock(Rect(10, 10, 110, 310)), Rect(10, 110, 110, 210));
}

// At 3:00 the hour hand points right of the centre, the minute hand up.
TEST_F(ClockOnForm, AnalogFaceShowsTheHands) {
    clock->SetShowMode(scAnalog);
    clock->SetShowSeconds(false);
    clock->SetBevelInner(bvNone);
    At(3, 0, 0);
    clock->Tick();  // brings the shown time up to date
    form->Repaint();
    const QImage img = form->Widget()->grab().toImage();
    const int cx = 10 + 190, cy = 10 + 50;  // centre of the 380 x 100 clock
    auto red = [&](int x, int y) { return img.pixel(x, y) == qRgb(255, 0, 0); };
    bool right = false, up = false, left = false;
    for (int d = 8; d < 25; ++d) {
        right |= red(cx + d, cy) || red(cx + d, cy - 1) || red(cx + d, cy + 1);
        up |= red(cx, cy - d) || red(cx - 1, cy - d) || red(cx + 1, cy - d);
        left |= red(cx - d - 10, cy) || red(cx - d - 10, cy - 1) || red(cx - d - 10, cy + 1);
    }
    EXPECT_TRUE(right) << "hour hand towards three";
    EXPECT_TRUE(up) << "minute hand towards twelve";
    EXPECT_FALSE(left) << "nothing beyond the short tail to the left";
}

// A tick draws only the hands: the second hand inverted over the face (drawn again to
// erase it), the hour and minute hands erased and drawn anew. What it leaves matches a
// whole new paint of the new time, and nothing is repainted.
TEST_F(ClockOnForm, AnalogTickRedrawsOnlyTheHands) {
    clock->SetShowMode(scAnalog);
    clock->SetBevelInner(bvNone);
    At(9, 30, 58);
    clock->Tick();
    form->Repaint();
    auto grab = [&] { return form->Widget()->grab().toImage(); };
    struct Step {
        int h, m, s;
        int maxDiffer;  // where an erased hand crossed a mark, a full paint differs
        const char* what;
    };
    for (const Step& step : {Step{9, 30, 59, 0, "a second"}, Step{9, 31, 0, 12, "a minute"}}) {
        At(step.h, step.m, step.s);
        clock->Tick();
        EXPECT_TRUE(clock->LastTickAreas().empty()) << step.what << ": drawn in place, not repainted";
        const QImage ticked = grab();
        form->Repaint();
        const QImage full = grab();
        int differ = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x) differ += ticked.pixel(x, y) != full.pixel(x, y);
        EXPECT_LE(differ, step.maxDiffer) << step.what;
    }
}

// A large face gives its hour marks a raised edge in the lighter shade of DotsColor
// and sinks its minute marks; a small face has flat hour marks only.
TEST_F(ClockOnForm, LargeFacesHaveThreeDimensionalMarks) {
    form->SetBounds(0, 0, 400, 400);
    clock->SetBounds(0, 0, 320, 320);
    clock->SetBevelInner(bvNone);
    clock->SetShowMode(scAnalog);
    clock->SetDotsColor(clTeal);
    clock->Repaint();
    QImage img = form->Widget()->grab().toImage();
    const ux::FaceGeometry g = ux::AnalogFaceGeometry(Rect(0, 0, 320, 320), Screen->Width());
    ASSERT_TRUE(g.largeMarks);
    auto rgb = [](TColor c) {
        const COLORREF v = static_cast<COLORREF>(ColorToRGB(c));
        return qRgb(GetRValue(v), GetGValue(v), GetBValue(v));
    };
    const TPoint twelve = ux::FaceScaled(g.centre, 0, g.radius);
    const int left = twelve.x - g.markWidth / 2, top = twelve.y - g.markHeight / 2;
    EXPECT_EQ(img.pixel(left, top), rgb(clAqua)) << "light edge at the top left";
    EXPECT_EQ(img.pixel(left + g.markWidth - 1, top + g.markHeight - 1), rgb(clWindowFrame)) << "dark edge";
    EXPECT_EQ(img.pixel(left + g.markWidth / 2, top + g.markHeight / 2), rgb(clTeal)) << "DotsColor inside";
    const TPoint one = ux::FaceScaled(g.centre, 1, g.radius);
    EXPECT_EQ(img.pixel(one.x - 1, one.y - 1), rgb(clBtnShadow)) << "minute mark sunk";
    EXPECT_EQ(img.pixel(one.x + 1, one.y + 1), rgb(clBtnHighlight));

    const int side = Screen->Width() * 2 / 25;  // marks of at most 2 pixels
    clock->SetBounds(0, 0, side, side);
    clock->Repaint();
    img = form->Widget()->grab().toImage();
    const ux::FaceGeometry small = ux::AnalogFaceGeometry(Rect(0, 0, side, side), Screen->Width());
    ASSERT_FALSE(small.largeMarks);
    const TPoint mark = ux::FaceScaled(small.centre, 0, small.radius);
    EXPECT_EQ(img.pixel(mark.x, mark.y), rgb(clRed)) << "flat, in the pen colour";
    const TPoint minute = ux::FaceScaled(small.centre, 2, small.radius);
    EXPECT_EQ(img.pixel(minute.x, minute.y), rgb(clBlack)) << "no minute marks";
}

// On a screen whose pixels are not square (stated through the screen's size in
// millimetres) the face is drawn as many pixels higher as the pixels are shorter.
TEST_F(ClockOnForm, TheFaceIsRoundOnTheGlassOfTheScreen) {
    form->SetBounds(0, 0, 400, 400);
    clock->SetBounds(0, 0, 320, 320);
    clock->SetBevelInner(bvNone);
    clock->SetShowMode(scAnalog);
    clock->SetDotsColor(clTeal);
    const auto markBox = [&] {
        clock->Repaint();
        const QImage img = form->Widget()->grab().toImage();
        int left = img.width(), right = -1, top = img.height(), bottom = -1;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 320; ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0x008080u) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return std::pair<double, double>(right - left + 1, bottom - top + 1);
    };
    struct Case {
        const char* what;
        TPoint millimetres;
        double heightPerWidth;  // of the ring of hour marks, in pixels
    };
    // 1280 x 1024 pixels: on 400 x 200 mm 320 and 512 pixels per 100 mm.
    const Case cases[] = {{"square pixels", {338, 270}, 1.0}, {"short pixels", {400, 200}, 1.6},
                          {"narrow pixels", {200, 320}, 0.5}};
    for (const Case& c : cases) {
        Screen->SetPhysicalSize(c.millimetres);
        const auto [w, h] = markBox();
        ASSERT_GT(w, 0) << c.what;
        EXPECT_NEAR(h / w, c.heightPerWidth, 0.05 * c.heightPerWidth) << c.what;
    }
    Screen->SetPhysicalSize({0, 0});
}

TEST_F(ClockOnForm, AutoSizeFitsTheFontToTheClock) {
    clock->SetBevelInner(bvNone);
    TCanvas measure;
    measure.Font()->Assign(clock->Font());
    measure.Font()->SetHeight(-1000);
    const int sample = measure.TextWidth("88888888");
    clock->SetAutoSize(true);
    EXPECT_EQ(-clock->Font()->Height(), ux::FittedFontHeight(Rect(0, 0, 380, 100), sample));
    clock->SetBounds(10, 10, 200, 100);
    const int narrow = -clock->Font()->Height();
    EXPECT_EQ(narrow, ux::FittedFontHeight(Rect(0, 0, 200, 100), sample)) << "the width bounds a narrow clock";
    measure.Font()->Assign(clock->Font());
    EXPECT_LE(measure.TextWidth("88888888"), 200 - 30 + 2);
    clock->SetShowSeconds(false);
    EXPECT_GT(-clock->Font()->Height(), narrow) << "fewer digits, a larger font";
    const int before = clock->Font()->Height();
    clock->SetBounds(10, 10, 25, 100);
    EXPECT_EQ(clock->Font()->Height(), before) << "too narrow to fit: unchanged";
}

}  // namespace
