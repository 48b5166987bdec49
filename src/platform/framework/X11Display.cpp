#include "platform/framework/X11Display.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

_XDisplay* fw::detail::X11Display() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool fw::detail::X11ScreenMillimetres(TPoint& millimetres) {
    Display* display = X11Display();
    if (!display) return false;
    const int screen = DefaultScreen(display);
    millimetres = {XDisplayWidthMM(display, screen), XDisplayHeightMM(display, screen)};
    return true;
}
