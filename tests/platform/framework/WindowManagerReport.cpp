#include "WindowManagerReport.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "platform/framework/X11Display.h"

// After the framework's headers: Xlib's macros (KeyPress, None, ...) would clash.
#include <X11/Xlib.h>

void ReportMinimisedByWindowManager(QWidget* window) {
    Display* display = fw::detail::X11Display();
    if (display == nullptr || QGuiApplication::platformName() != "xcb") {
        window->windowHandle()->showMinimized();
        return;
    }
    constexpr long kIconicState = 3;
    const long state[2] = {kIconicState, 0};  // the state and no icon window
    const auto wmState = static_cast<Atom>(fw::detail::X11Atom("WM_STATE"));
    XChangeProperty(display, static_cast<Window>(window->winId()), wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XFlush(display);
}
