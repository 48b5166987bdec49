#pragma once
// Arithmetic of the clock's faces: the digital read-out's text and cells, which cells a
// tick changes, and the analog face's hand positions and edge colour.
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/runtime/AnsiString.h"
#include "platform/runtime/Types.h"

// A time of day as the clock shows it; Hour holds the hour modulo 12.
struct TUxClockTime {
    unsigned short Hour = 0;
    unsigned short Minute = 0;
    unsigned short Second = 0;
    bool operator==(const TUxClockTime&) const = default;
};

namespace ux {

// What the digital read-out shows for a time (hour 0..23).
struct DigitalText {
    AnsiString text;    // the whole read-out, "1:05:09" or "12:30:00 AM"
    int digitCount = 0; // characters drawn in cells of one "8" each
    AnsiString suffix;  // the rest (" AM"), drawn after the cells
};
DigitalText FormatDigitalTime(int hour, int minute, int second, bool twelveHour, bool leadingZero, bool showSeconds);

// The cells (1-based character positions) a tick from shown to now redraws: all of them
// when the hour (modulo 12) changed, else the minute digits when the minute changed and
// the second digits when the second did (with seconds shown).
std::vector<int> ChangedDigitCells(const TUxClockTime& shown, const TUxClockTime& now, int digitCount,
                                   bool showSeconds);

// Hands on the 60-step face: minute hand = minute, hour hand = hour * 5 + minute / 12.
int HourHandPosition(int hour, int minute);

// The light edge of the face's hour marks: per channel 255 makes the whole colour
// clBtnHighlight, 0 stays, 192 becomes 255, any other value is raised by 127 but never
// beyond 255 (so a light channel gets lighter, never darker).
TColor LighterShade(TColor color);

}  // namespace ux

namespace ux {

// The screen's pixel densities across and down (pixels per 100 mm), from its size in
// pixels and in millimetres; equal (square pixels) when a millimetre size is unknown
// (0). A length across becomes the same length down by WidthToHeight, and back by
// HeightToWidth (integer arithmetic, truncating).
struct ScreenAspect {
    int horizontal = 100;
    int vertical = 100;
    int WidthToHeight(int v) const;
    int HeightToWidth(int v) const;
};
ScreenAspect ScreenAspectOf(int PixelsX, int PixelsY, int MillimetresX, int MillimetresY);

// Minute mark i of the face (0 at twelve o'clock, clockwise) on a circle of radius
// 8000: x = 8000 sin(6i degrees), y = -8000 cos(6i degrees), truncated towards zero;
// with an aspect, y is then converted to the screen's (WidthToHeight), so that the
// points lie on a circle on the glass.
TPoint FacePoint(int i, const ScreenAspect& Aspect = {});
// The largest circle's rectangle in Inner (a square on the glass), centred along the
// longer side.
TRect CircleClock(const TRect& Inner, const ScreenAspect& Aspect = {});
// Face point i scaled to Length (8000 = the table's radius) from Centre.
TPoint FaceScaled(const TPoint& Centre, int i, int Length, const ScreenAspect& Aspect = {});

// Where the analog face's marks and hands go: marks of Face's width x 25 / the
// screen's width wide and as high on the glass (at least 2 x 1 pixels; "large", with
// minute marks and a 3-D edge, when wider than 2 and taller than 1), on a circle
// shrunk by half a mark; the radius counts pixels across.
struct FaceGeometry {
    int markWidth = 2;
    int markHeight = 1;
    bool largeMarks = false;
    int radius = 0;
    TPoint centre;
    ScreenAspect aspect;
};
FaceGeometry AnalogFaceGeometry(const TRect& Face, int ScreenWidth, const ScreenAspect& Aspect = {});

// The outlined rhombus of a hand at Position (0..59): four lines, from each of the two
// base points to the tip and to the tail's end. The hour hand is 60 % of the radius
// long and 7 % wide with a 15 % tail, the minute hand 80 %, 5 % and 20 %.
struct HandOutline {
    TPoint base1, base2, tip, tail;
};
HandOutline FatHand(const FaceGeometry& Face, int Position, bool HourHand);
// The second hand's tip, 80 % of the radius out.
TPoint SecondHandTip(const FaceGeometry& Face, int Position);

// The font height (pixels, positive) at which the clock's sample text ("88888", plus
// "888" with seconds, plus a blank and the wider AM/PM text with twelve-hour display)
// fits a rectangle: min(1000 x (width - 30) / the sample's width at 1000 pixels,
// (height - 4) x 4 / 5), each rounded to nearest. 0 when the rectangle is too small
// (height <= 4 or width <= 30) or the sample has no width.
int FittedFontHeight(const TRect& Rect, int SampleWidthAt1000);
AnsiString FontSample(bool ShowSeconds, bool TwelveHour, const AnsiString& AmText, const AnsiString& PmText,
                      int AmWidth, int PmWidth);

}  // namespace ux
