// Digital read-out texts and cells, analog hand positions and the edge colour.
#include "widgets/ClockFace.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/graphics/GraphicsMath.h"
#include "platform/runtime/DateTime.h"

namespace ux {

// Builds the read-out and splits it into digit cells and a suffix. The text itself comes from
// FormatDateTime, which gets the 24-hour time; shownHour only decides how many characters the hour
// takes. For 13:05:09 with twelveHour and no leading zero, shownHour is 1, so digitCount is 4 + 3
// = 7 ("1:05:09") and the suffix starts at character 8.
DigitalText FormatDigitalTime(int hour, int minute, int second, bool twelveHour, bool leadingZero,
                              bool showSeconds) {
    int shownHour = hour;
    if (twelveHour) {
        if (shownHour > 12) shownHour -= 12;
        else if (shownHour == 0) shownHour = 12;
    }
    AnsiString format = leadingZero ? "hh:nn" : "h:nn";
    if (showSeconds) format += ":ss";
    if (twelveHour) format += " ampm";
    DigitalText result;
    result.text = FormatDateTime(format, EncodeTime(hour, minute, second, 0));
    result.digitCount = (shownHour >= 10 || leadingZero) ? 5 : 4;
    if (showSeconds) result.digitCount += 3;
    // The suffix keeps its leading blank, and is empty when the read-out has no AM/PM part.
    result.suffix = result.text.SubString(result.digitCount + 1, result.text.Length() - result.digitCount);
    return result;
}

std::vector<int> ChangedDigitCells(const TUxClockTime& shown, const TUxClockTime& now, int digitCount,
                                   bool showSeconds) {
    std::vector<int> cells;
    // Undoes the count made by FormatDigitalTime: 8 cells with seconds give 8 - 3 - 3 = 2 hour
    // digits, so the minutes are cells 4 and 5 and the seconds 7 and 8. digitCount and showSeconds
    // must therefore belong to the same read-out.
    const int hourDigits = digitCount - (showSeconds ? 3 : 0) - 3;  // 1 or 2
    for (int i = 1; i <= digitCount; ++i) {
        const bool minuteDigit = i == hourDigits + 2 || i == hourDigits + 3;
        const bool secondDigit = showSeconds && (i == hourDigits + 5 || i == hourDigits + 6);
        if (shown.Hour != now.Hour || (minuteDigit && shown.Minute != now.Minute) ||
            (secondDigit && shown.Second != now.Second))
            cells.push_back(i);
    }
    return cells;
}

// Twelve minutes move the hand one step, by integer division: 15:30 gives 3 * 5 + 2 = 17.
int HourHandPosition(int hour, int minute) { return (hour % 12) * 5 + minute / 12; }

TColor LighterShade(TColor color) {
    const COLORREF rgb = static_cast<COLORREF>(ColorToRGB(color));
    int channels[3] = {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
    for (int& c : channels) {
        if (c == 255) return clBtnHighlight;
        if (c == 0) continue;
        c = c == 192 ? 255 : std::min(255, c + 127);
    }
    return static_cast<TColor>(RGB(channels[0], channels[1], channels[2]));
}

}  // namespace ux

namespace ux {

// The product is taken in 64 bits so that it cannot overflow, and max keeps a zero density from
// dividing by zero.
int ScreenAspect::WidthToHeight(int v) const {
    return static_cast<int>(std::int64_t{v} * vertical / std::max(1, horizontal));
}

int ScreenAspect::HeightToWidth(int v) const {
    return static_cast<int>(std::int64_t{v} * horizontal / std::max(1, vertical));
}

ScreenAspect ScreenAspectOf(int PixelsX, int PixelsY, int MillimetresX, int MillimetresY) {
    // Returning the defaults gives 100 in both directions, so lengths are converted unchanged.
    if (PixelsX <= 0 || PixelsY <= 0 || MillimetresX <= 0 || MillimetresY <= 0) return {};
    return {static_cast<int>(std::int64_t{PixelsX} * 100 / MillimetresX),
            static_cast<int>(std::int64_t{PixelsY} * 100 / MillimetresY)};
}

TPoint FacePoint(int i, const ScreenAspect& Aspect) {
    const double a = (i % 60) * 6.0 * 3.14159265358979323846 / 180.0;
    const int y = static_cast<int>(-8000.0 * std::cos(a));
    return {static_cast<int>(8000.0 * std::sin(a)), Aspect.WidthToHeight(y)};
}

TRect CircleClock(const TRect& Inner, const ScreenAspect& Aspect) {
    TRect r = Inner;
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    // The height expressed in pixels across tells which side limits the circle. With square pixels
    // a 200 x 100 rectangle gives 100 < 200, so the left edge moves in by 50 and the width becomes
    // 100.
    const int across = Aspect.HeightToWidth(h);
    if (across < w) {
        r.Left += (w - across) / 2;
        r.Right = r.Left + across;
    } else {
        const int down = Aspect.WidthToHeight(w);
        r.Top += (h - down) / 2;
        r.Bottom = r.Top + down;
    }
    return r;
}

TPoint FaceScaled(const TPoint& Centre, int i, int Length, const ScreenAspect& Aspect) {
    const TPoint p = FacePoint(i, Aspect);
    return {Centre.x + p.x * Length / 8000, Centre.y + p.y * Length / 8000};
}

FaceGeometry AnalogFaceGeometry(const TRect& Face, int ScreenWidth, const ScreenAspect& Aspect) {
    FaceGeometry g;
    g.aspect = Aspect;
    // A face 400 wide on a screen 1000 wide gets marks of 400 * 25 / 1000 = 10. An unknown screen
    // width gives 0, which the minimums below turn into small 2 x 1 marks.
    const int width = ScreenWidth > 0 ? Face.Width() * 25 / ScreenWidth : 0;
    g.markHeight = std::max(1, Aspect.WidthToHeight(width));
    g.markWidth = std::max(2, width);
    g.largeMarks = g.markWidth > 2 && g.markHeight > 1;
    const TRect shrunk = Rect(Face.Left + g.markWidth / 2, Face.Top + g.markHeight / 2, Face.Right - g.markWidth / 2,
                              Face.Bottom - g.markHeight / 2);
    g.radius = shrunk.Width() / 2;
    g.centre = {shrunk.Left + g.radius, shrunk.Top + shrunk.Height() / 2};
    return g;
}

HandOutline FatHand(const FaceGeometry& Face, int Position, bool HourHand) {
    const int r = Face.radius;
    const int w = r * (HourHand ? 7 : 5) / 100, l = r * (HourHand ? 60 : 80) / 100, t = r * (HourHand ? 15 : 20) / 100;
    // A quarter turn on from the hand is the direction across it. The base points lie w to either
    // side of the centre: at radius 100 the hour hand has w = 7, l = 60 and t = 15.
    const TPoint side = FacePoint((Position + 15) % 60, Face.aspect);
    const TPoint c = Face.centre;
    return {{c.x + side.x * w / 8000, c.y + side.y * w / 8000},
            {c.x - side.x * w / 8000, c.y - side.y * w / 8000},
            FaceScaled(c, Position % 60, l, Face.aspect),
            FaceScaled(c, (Position + 30) % 60, t, Face.aspect)};
}

TPoint SecondHandTip(const FaceGeometry& Face, int Position) {
    return FaceScaled(Face.centre, Position % 60, Face.radius * 80 / 100, Face.aspect);
}

int FittedFontHeight(const TRect& Rect, int SampleWidthAt1000) {
    const int height = Rect.Height() - 4, width = Rect.Width() - 30;
    if (height <= 0 || width <= 0 || SampleWidthAt1000 <= 0) return 0;
    using fw::detail::MulDiv;
    // The tighter of the two limits wins. A 230 x 64 rectangle with a sample width of 2000 gives
    // 1000 * 200 / 2000 = 100 by width and 60 * 4 / 5 = 48 by height, so 48.
    return std::min(MulDiv(1000, width, SampleWidthAt1000), MulDiv(height, 4, 5));
}

AnsiString FontSample(bool ShowSeconds, bool TwelveHour, const AnsiString& AmText, const AnsiString& PmText,
                      int AmWidth, int PmWidth) {
    // One "8" stands for each cell, the colon's included. The sample keeps five even when a
    // one-digit hour needs four, so the fitted font does not depend on the hour.
    AnsiString sample = "88888";
    if (ShowSeconds) sample += "888";
    if (TwelveHour) sample += " " + (AmWidth > PmWidth ? AmText : PmText);
    return sample;
}

}  // namespace ux
