#pragma once
// The tick layout of an axis scale, worked out without drawing: which values get a
// long or a short tick, which long ticks get which label, and which values the scale
// records for its owner (the chart places its grid lines there). The scale's drawing
// walks the list in order, so the ticks come in the order they are drawn.
//
// Ranges that are not finite, or whose steps are lost in the magnitude of their ends,
// give no ticks or a bounded number of them; the walks never run away.
#include <string>
#include <vector>

#include "platform/runtime/AnsiString.h"
#include "numerics/ZelTypes.h"

namespace zel {

// The most ticks a scale lays out; a range that would take more stops there.
inline constexpr int kMaxTicks = 5000;

struct ScaleTick {
    double value;
    bool isLong;
    bool labelled;     // a long tick that carries a label (possibly empty)
    bool recorded;     // kept in the scale's tick positions
    AnsiString label;
    AnsiString dateLine;  // a date under a time-of-day label
    bool decade = false;  // a decade of a logarithmic scale: its label goes first where labels crowd
};

struct ScaleTickRequest {
    double rangeLow = 0;
    double rangeHigh = 100;
    int minTicks = 3;
    bool shortTicks = true;
    int decPlaces = -2;
    bool logarithmic = false;
    TFigType labelType = ftNum;
    AnsiString userTickText;
    AnsiString scaleInscript;
};

struct ScaleTickLayout {
    std::vector<ScaleTick> ticks;
    bool logarithmic = false;  // laid out by the logarithmic routine
    bool time = false;         // laid out by the time routine
};

// Labels of the numeric and logarithmic routines are cut to this many characters,
// except linear labels the cut would make read alike and scientific ones (whose end
// is the exponent). Automatic decimals (and the scientific form) take as many digits
// as adjacent ticks need to read differently.
inline constexpr int kMaxLabelLength = 14;

ScaleTickLayout LayOutTicks(const ScaleTickRequest& request);

// Decimal places a label uses when DecPlaces asks for automatic ones (-2, -3): from
// the width of the range (linear) or its ends (logarithmic, -2 only); -1 means the
// scientific form. Other values are returned unchanged.
int EffectiveDecimals(double rangeLow, double rangeHigh, int decPlaces);
int EffectiveLogDecimals(double rangeLow, double rangeHigh, int decPlaces);
// A label's number: fixed point with d >= 0 decimals; d = -1 scientific with a
// two-digit exponent (all "*" when it needs more).
AnsiString ScaleNumberText(double value, int decimals);
// Item n (1-based) of a "|"-separated list; past the last item, the last item.
AnsiString ExtractUserText(const AnsiString& text, int n);
// The inscription around a label: "&" in the inscription stands for the label,
// without it the label follows the inscription; an empty label stays empty.
AnsiString AddScaleInscription(const AnsiString& label, const AnsiString& inscription);
// " hh:mm:ss" (with ".mmm" for steps below a second) of t seconds, "-" for t < 0.
AnsiString ScaleTimeText(double t, bool milliseconds);

}  // namespace zel
