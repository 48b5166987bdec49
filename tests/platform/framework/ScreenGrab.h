#pragma once
// What the (offscreen) screen shows of a control, for comparing with its surface.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include "platform/framework/Controls.h"
#include "platform/graphics/Colors.h"

#include <ostream>

inline void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ")-(" << r.Right << ", " << r.Bottom << ")";
}

// A colour as the screen's RGB32 pixel.
inline QRgb Rgb(TColor c) { return qRgb(GetRValue(ColorToRGB(c)), GetGValue(ColorToRGB(c)), GetBValue(ColorToRGB(c))); }

// The screen's pixels in an area of the screen, as RGB32: what the window system holds
// there, read from the root window as the operator sees it (a read of a window itself
// may be answered from the windows under it).
inline QImage GrabScreen(const QRect& area) {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                                       area.height());
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

// The screen's pixels under the control's client area, as RGB32.
inline QImage GrabScreen(const TControl* control) {
    const TPoint origin = control->ClientOrigin();
    return GrabScreen(QRect(origin.x, origin.y, control->ClientWidth(), control->ClientHeight()));
}

// The screen's pixels under a window of the window system, as RGB32.
inline QImage GrabScreen(const QWidget* window) {
    return GrabScreen(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()));
}

// Reads the screen (read() gives the pixels) until look passes on what it read or
// ms have gone, running the program's events between reads: the window manager maps a
// window and the program paints it in their own time. The pixels read last.
template <class Read, class Look>
QImage ScreenOnceItShows(Read read, Look look, int ms = 5000) {
    QElapsedTimer waited;
    waited.start();
    QImage shot = read();
    while (!look(shot) && waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        shot = read();
    }
    return shot;
}
