#pragma once
// What the (offscreen) screen shows of a control, for comparing with its surface.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/framework/Controls.h"
#include "platform/graphics/Colors.h"

#include <ostream>

inline void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}

// A colour as the screen's RGB32 pixel.
inline QRgb Rgb(TColor c) { return qRgb(GetRValue(ColorToRGB(c)), GetGValue(ColorToRGB(c)), GetBValue(ColorToRGB(c))); }

// The screen's pixels under the control's client area, as RGB32.
inline QImage GrabScreen(const TControl* control) {
    const TPoint origin = control->ClientOrigin();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, origin.x, origin.y,
                                                                       control->ClientWidth(),
                                                                       control->ClientHeight());
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}
