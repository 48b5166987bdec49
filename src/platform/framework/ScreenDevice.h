#pragma once
// The whole screen as a drawing surface: the X server's root window, drawn on over every
// program's windows. Without an X display (Wayland, the offscreen platform) nothing can
// be read or drawn: ScreenDeviceAvailable answers false, a read gives a null image and
// drawing does nothing.
#include <QImage>

#include "platform/runtime/Types.h"

namespace fw {

bool ScreenDeviceAvailable();
// Size of the root window in pixels (0 x 0 without an X display).
TPoint ScreenDeviceSize();
// The screen's pixels inside the rectangle (clipped to the screen) as an RGB32 image of
// the clipped size; null when nothing is left or there is no display.
QImage ReadScreen(const TRect& area);
// Writes the image's pixels of the rectangle (image coordinates) back to the screen at
// the same place, over the windows there.
void WriteScreen(const QImage& image, const TRect& area);
// Inverts every pixel of the rectangle on the screen.
void InvertScreenRect(const TRect& area);

}  // namespace fw
