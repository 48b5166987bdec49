#pragma once
// The pixel value a colour of the program shows as, for picture probes in the tests.
#include <QColor>

#include "platform/graphics/Colors.h"

inline QRgb Rgb(TColor c) { return qRgb(GetRValue(ColorToRGB(c)), GetGValue(ColorToRGB(c)), GetBValue(ColorToRGB(c))); }
