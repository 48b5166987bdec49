#pragma once
// What the (offscreen) screen shows of a control, for comparing with its surface.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/framework/Controls.h"

#include <ostream>

inline void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}

// The screen's pixels under the control's client area, as RGB32.
inline QImage GrabScreen(const TControl* control) {
    const TPoint origin = control->ClientOrigin();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, origin.x, origin.y,
                                                                       control->ClientWidth(),
                                                                       control->ClientHeight());
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}
