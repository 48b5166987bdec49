// The clock's read-out texts and cells, which cells a tick redraws, the analog hands
// and the light edge colour of the face's marks.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "widgets/ClockFace.h"

namespace {

TEST(DigitalTimeTest, TextCellsAndSuffix) {
    struct Case {
        int h, m, s;
        bool twelve, leadingZero, seconds;
        const char* text;
        int digits;
        const char* suffix;
    };
    const Case cases[] = {
        {0, 30, 0, true, true, false, "12:30 AM", 5, " AM"},
        {13, 5, 9, false, false, true, "13:05:09", 8, ""},
        {13, 5, 9, true, false, false, "1:05 PM", 4, " PM"},
        {9, 5, 0, false, false, true, "9:05:00", 7, ""},   // the main window's clock before ten
        {10, 0, 0, false, false, true, "10:00:00", 8, ""},
        {7, 8, 9, false, true, true, "07:08:09", 8, ""},
        {23, 59, 59, false, true, false, "23:59", 5, ""},
    };
    for (const Case& c : cases) {
        const ux::DigitalText t = ux::FormatDigitalTime(c.h, c.m, c.s, c.twelve, c.leadingZero, c.seconds);
        EXPECT_EQ(t.text, c.text) << c.h << ":" << c.m;
        EXPECT_EQ(t.digitCount, c.digits) << c.text;
        EXPECT_EQ(t.suffix, c.suffix) << c.text;
    }
}

TEST(DigitalTimeTest, ATickRedrawsOnlyTheCellsThatChanged) {
    using Cells = std::vector<int>;
    const TUxClockTime at{9, 15, 30};
    struct Case {
        TUxClockTime now;
        int digits;
        bool seconds;
        Cells cells;
    };
    const Case cases[] = {
        {{9, 15, 30}, 7, true, {}},
        {{9, 15, 31}, 7, true, {6, 7}},               // h:mm:ss, one hour digit
        {{9, 16, 0}, 7, true, {3, 4, 6, 7}},
        {{9, 15, 31}, 8, true, {7, 8}},               // hh:mm:ss
        {{9, 16, 31}, 8, true, {4, 5, 7, 8}},
        {{10, 15, 30}, 8, true, {1, 2, 3, 4, 5, 6, 7, 8}},  // hour: everything
        {{9, 15, 31}, 5, false, {}},                  // seconds not shown
        {{9, 16, 31}, 5, false, {4, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ux::ChangedDigitCells(at, c.now, c.digits, c.seconds), c.cells)
            << c.now.Hour << ":" << c.now.Minute << ":" << c.now.Second << " in " << c.digits << " cells";
}

TEST(AnalogFaceTest, HourHandPositions) {
    EXPECT_EQ(ux::HourHandPosition(3, 0), 15);
    EXPECT_EQ(ux::HourHandPosition(3, 59), 19);
    EXPECT_EQ(ux::HourHandPosition(15, 0), 15);
    EXPECT_EQ(ux::HourHandPosition(0, 30), 2);
}

TEST(AnalogFaceTest, LighterShadeNeverDarkens) {
    struct Case {
        TColor in, out;
    };
    const Case cases[] = {
        {static_cast<TColor>(RGB(255, 0, 0)), clBtnHighlight},
        {clTeal, static_cast<TColor>(RGB(0, 255, 255))},
        {static_cast<TColor>(RGB(128, 128, 128)), static_cast<TColor>(RGB(255, 255, 255))},
        {static_cast<TColor>(RGB(192, 0, 64)), static_cast<TColor>(RGB(255, 0, 191))},
        {static_cast<TColor>(RGB(200, 0, 0)), static_cast<TColor>(RGB(255, 0, 0))},  // not 71
        {static_cast<TColor>(RGB(0, 0, 0)), static_cast<TColor>(RGB(0, 0, 0))},
    };
    for (const Case& c : cases) EXPECT_EQ(ux::LighterShade(c.in), c.out) << std::hex << c.in;
}

TEST(AnalogFaceTest, MarksAndRadiusFollowTheFaceAndScreen) {
    struct Case {
        TRect face;
        int screen, markWidth, markHeight;
        bool large;
        int radius;
        TPoint centre;
    };
    const Case cases[] = {
        {Rect(0, 0, 100, 100), 1280, 2, 1, false, 49, {50, 50}},   // 100 x 25 / 1280 = 1: flat hour marks
        {Rect(0, 0, 320, 320), 1280, 6, 6, true, 157, {160, 160}},  // 6 x 6 marks with a 3-D edge
        {Rect(10, 20, 164, 174), 1280, 3, 3, true, 76, {87, 97}},   // the smallest large marks
        {Rect(0, 0, 153, 153), 1280, 2, 2, false, 75, {76, 76}},    // 2 wide: still small
    };
    for (const Case& c : cases) {
        const ux::FaceGeometry g = ux::AnalogFaceGeometry(c.face, c.screen);
        EXPECT_EQ(g.markWidth, c.markWidth) << c.face.Width();
        EXPECT_EQ(g.markHeight, c.markHeight) << c.face.Width();
        EXPECT_EQ(g.largeMarks, c.large) << c.face.Width();
        EXPECT_EQ(g.radius, c.radius) << c.face.Width();
        EXPECT_EQ(g.centre, c.centre) << c.face.Width();
    }
}

// A screen of 1280 x 1024 pixels on 400 x 200 mm: 320 pixels per 100 mm across, 512
// down, so a circle on the glass is 1.6 times as many pixels high as wide.
TEST(AnalogFaceTest, FacesStayRoundOnScreensWithoutSquarePixels) {
    const ux::ScreenAspect tall = ux::ScreenAspectOf(1280, 1024, 400, 200);
    EXPECT_EQ(tall.horizontal, 320);
    EXPECT_EQ(tall.vertical, 512);
    EXPECT_EQ(tall.WidthToHeight(100), 160);
    EXPECT_EQ(tall.HeightToWidth(160), 100);
    // Unknown millimetres (or pixels) give square pixels.
    for (const ux::ScreenAspect& square : {ux::ScreenAspectOf(1280, 1024, 0, 0), ux::ScreenAspectOf(0, 0, 400, 200)})
        EXPECT_EQ(square.WidthToHeight(123), 123);

    // The face's rectangle: a square on the glass, centred.
    EXPECT_EQ(ux::CircleClock(Rect(0, 0, 200, 200), tall), Rect(37, 0, 162, 200));
    EXPECT_EQ(ux::CircleClock(Rect(0, 0, 400, 100), tall), Rect(169, 0, 231, 100));
    EXPECT_EQ(ux::CircleClock(Rect(0, 0, 200, 100)), Rect(50, 0, 150, 100)) << "square pixels as before";

    // Every mark lies at the same distance from the centre on the glass (millimetres),
    // and the hour marks are as high on the glass as they are wide.
    const TRect face = ux::CircleClock(Rect(0, 0, 400, 400), tall);
    const ux::FaceGeometry g = ux::AnalogFaceGeometry(face, 1280, tall);
    EXPECT_EQ(g.markHeight, tall.WidthToHeight(g.markWidth));
    double nearest = 1e9, farthest = 0;
    for (int i = 0; i < 60; ++i) {
        const TPoint p = ux::FaceScaled(g.centre, i, g.radius, g.aspect);
        const double dx = (p.x - g.centre.x) * 100.0 / tall.horizontal;
        const double dy = (p.y - g.centre.y) * 100.0 / tall.vertical;
        const double mm = std::hypot(dx, dy);
        nearest = std::min(nearest, mm);
        farthest = std::max(farthest, mm);
    }
    EXPECT_GT(nearest, 0.97 * farthest) << nearest << " mm to " << farthest << " mm";
    // The face's top and bottom marks lie inside the face rectangle.
    EXPECT_GE(ux::FaceScaled(g.centre, 0, g.radius, g.aspect).y, face.Top);
    EXPECT_LT(ux::FaceScaled(g.centre, 30, g.radius, g.aspect).y, face.Bottom);
    // The hands follow: the minute hand at twelve reaches 80 % of the radius, converted.
    EXPECT_EQ(ux::FatHand(g, 0, false).tip.y, g.centre.y + tall.WidthToHeight(ux::FacePoint(0).y) * (g.radius * 80 / 100) / 8000);
    EXPECT_EQ(ux::SecondHandTip(g, 15).x, g.centre.x + g.radius * 80 / 100);
}

TEST(AnalogFaceTest, HandsAreOutlinedRhombiOnTheirMark) {
    ux::FaceGeometry g;
    g.radius = 100;
    g.centre = {200, 200};
    const ux::HandOutline hour = ux::FatHand(g, 15, true);  // three o'clock
    EXPECT_EQ(hour.tip, (TPoint{260, 200})) << "60 % of the radius";
    EXPECT_EQ(hour.tail, (TPoint{185, 200})) << "15 % behind the centre";
    EXPECT_EQ(hour.base1, (TPoint{200, 207})) << "7 % to each side";
    EXPECT_EQ(hour.base2, (TPoint{200, 193}));
    const ux::HandOutline minute = ux::FatHand(g, 0, false);
    EXPECT_EQ(minute.tip, (TPoint{200, 120}));
    EXPECT_EQ(minute.tail, (TPoint{200, 220}));
    EXPECT_EQ(minute.base1, (TPoint{205, 200}));
    EXPECT_EQ(ux::SecondHandTip(g, 45), (TPoint{120, 200}));
}

TEST(ClockFontTest, FontFitsTheRectangle) {
    struct Case {
        TRect rect;
        int sampleWidth, height;
        const char* what;
    };
    const Case cases[] = {
        {Rect(0, 0, 378, 98), 4448, 75, "height bound: 94 x 4 / 5"},
        {Rect(0, 0, 200, 98), 4448, 38, "width bound: 170 x 1000 / 4448"},
        {Rect(0, 0, 30, 98), 4448, 0, "no room across"},
        {Rect(0, 0, 200, 4), 4448, 0, "no room down"},
        {Rect(0, 0, 200, 98), 0, 0, "a sample without width divides by nothing"},
    };
    for (const Case& c : cases) EXPECT_EQ(ux::FittedFontHeight(c.rect, c.sampleWidth), c.height) << c.what;
    EXPECT_EQ(ux::FontSample(true, false, "AM", "PM", 10, 12), "88888888");
    EXPECT_EQ(ux::FontSample(false, true, "vorm.", "PM", 30, 12), "88888 vorm.") << "the wider of the two";
    EXPECT_EQ(ux::FontSample(false, true, "AM", "PM", 12, 12), "88888 PM") << "PM when equally wide";
}

}  // namespace
