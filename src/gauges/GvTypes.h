#pragma once
// Value types, mapping tables and the error class shared by the gauge and button
// widgets.
#include <algorithm>
#include <climits>

#include "platform/graphics/Canvas.h"
#include "platform/runtime/SysUtils.h"

// A widget's own range error ("Value out of range." for the dial's limits).
class EGvException : public Exception {
public:
    using Exception::Exception;
};

enum TGvOrientation { voVertical, voHorizontal };
enum TGvProgressStyle { psBottomLeft, psTopRight };
enum TGvTextAlignment {
    vtaLeft,
    vtaCenter,
    vtaRight,
    vtaTopLeft,
    vtaTop,
    vtaTopRight,
    vtaBottomLeft,
    vtaBottom,
    vtaBottomRight
};
enum TGvImageTextLayout { ImageLeft, ImageRight, ImageTop, ImageBottom };
enum TGvGradDirection { gdUpDown, gdUpDownHalf, gdLeftRight, gdLeftRightHalf, gdChord1, gdChord2 };

// Integer ranges of published properties. Setters hold values inside their range.
using TGvPercentInt = int;  // 0 .. 100
using TGvByteInt = int;     // 0 .. 255
using TGvDegrees = int;     // 0 .. 360
using TGvWordInt = int;     // 0 .. 2147483647
using TGvMaxInt = int;      // 1 .. 2147483647

namespace gv::detail {
inline int ToPercentInt(int v) { return std::clamp(v, 0, 100); }
inline int ToByteInt(int v) { return std::clamp(v, 0, 255); }
inline int ToDegrees(int v) { return std::clamp(v, 0, 360); }
inline int ToWordInt(int v) { return std::max(v, 0); }
inline int ToMaxInt(int v) { return std::max(v, 1); }

// Stores value in field when it differs; true when it did.
template <class T>
bool StoreChanged(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

// Value held within min..max (below min gives min, else above max gives max).
template <class T>
T HeldInRange(T value, T min, T max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// A zone share set through a percent setter: nothing when unchanged; otherwise held
// to 0..100 and, unless the widget is loading, cut so that it and the other zone's
// share make at most 100. True when the field changed.
inline bool StoreZoneShare(int& field, int value, int other, bool loading) {
    value = ToPercentInt(value);
    if (value == field) return false;
    if (!loading && value + other > 100) value = 100 - other;
    field = value;
    return true;
}
}  // namespace gv::detail

// Gradient direction of DrawGradient per orientation (0 top to bottom, 1 left to right).
inline constexpr int cfOrientation[] = {0, 1};
// Style of DrawGradientExt per gradient direction.
inline constexpr int cfGradDirection[] = {1, 5, 2, 6, 3, 4};
// Layout code of CalcImageTextLayout per image/text layout.
inline constexpr int cfImageTextLayout[] = {1, 2, 3, 4};
// DrawText flags per text alignment.
inline constexpr unsigned cfTextAlign[] = {
    DT_VCENTER | DT_LEFT, DT_VCENTER | DT_CENTER, DT_VCENTER | DT_RIGHT,
    DT_TOP | DT_LEFT,     DT_TOP | DT_CENTER,     DT_TOP | DT_RIGHT,
    DT_BOTTOM | DT_LEFT,  DT_BOTTOM | DT_CENTER,  DT_BOTTOM | DT_RIGHT};
