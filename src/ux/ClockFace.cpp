// Digital read-out texts and cells, analog hand positions and the edge colour.
#include "ux/ClockFace.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/DateTime.h"

namespace ux {

// The hour is brought to its 12-hour form just to count its digits; the text itself comes from
// FormatDateTime. For 15:07 with twelveHour on and the other switches off, shownHour is 3,
// digitCount is 4 for "3:07", and the suffix takes what follows.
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
    result.suffix = result.text.SubString(result.digitCount + 1, result.text.Length() - result.digitCount);
    return result;
}

// Cells count from 1 and include the colons. For "12:34:56" digitCount is 8, so hourDigits is 2,
// the minutes are cells 4 and 5 and the seconds 7 and 8. A changed hour returns every cell, colons
// too.
std::vector<int> ChangedDigitCells(const TUxClockTime& shown, const TUxClockTime& now, int digitCount,
                                   bool showSeconds) {
    std::vector<int> cells;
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

// Counts in minute marks of the dial, 0 to 59: 15:40 gives 3 * 5 + 40 / 12 = 18.
int HourHandPosition(int hour, int minute) { return (hour % 12) * 5 + minute / 12; }

TColor LighterShade(TColor color) {
    const COLORREF rgb = static_cast<COLORREF>(ColorToRGB(color));
    int channels[3] = {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)};
    for (int& c : channels) {
        // Each channel is tested before it is raised, so this exit needs a channel that was full
        // from the start: (128, 0, 64) goes on to become (255, 0, 191).
        if (c == 255) return clBtnHighlight;
        if (c == 0) continue;
        c = c == 192 ? 255 : std::min(255, c + 127);
    }
    return static_cast<TColor>(RGB(channels[0], channels[1], channels[2]));
}

}  // namespace ux

namespace ux {

// Mark 0 is at the top and the marks run clockwise because y grows downwards; mark 15 is (8000,
// 0).
TPoint FacePoint(int i) {
    const double a = (i % 60) * 6.0 * 3.14159265358979323846 / 180.0;
    return {static_cast<int>(8000.0 * std::sin(a)), static_cast<int>(-8000.0 * std::cos(a))};
}

// Centres the largest square that fits: a 200 x 100 rectangle gives a square of 100, moved 50 to
// the right.
TRect CircleClock(const TRect& Inner) {
    TRect r = Inner;
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (h < w) {
        r.Left += (w - h) / 2;
        r.Right = r.Left + h;
    } else {
        r.Top += (h - w) / 2;
        r.Bottom = r.Top + w;
    }
    return r;
}

}  // namespace ux
