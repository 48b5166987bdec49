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

unsigned long fw::detail::X11Atom(const char* name) {
    Display* display = X11Display();
    return display ? XInternAtom(display, name, False) : 0;
}

int fw::detail::X11InputOpcode() {
    Display* display = X11Display();
    int opcode = -1, event = 0, error = 0;
    if (!display || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return -1;
    return opcode;
}
