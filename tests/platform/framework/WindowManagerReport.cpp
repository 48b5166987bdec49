/*
 * Puts a window into the minimised or maximised state from outside the program's own calls, by one
 * of three routes. Without an X display or on another Qt platform the QWindow changes state
 * directly. On X11 a running window manager gets a client message, and without one the window's
 * state property is written here. Both functions return without waiting for the result, so the
 * caller has to let events be processed before checking it.
 */
#include "WindowManagerReport.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "platform/framework/X11Display.h"

// After the framework's headers: Xlib's macros (KeyPress, None, ...) would clash.
#include <X11/Xlib.h>
#include <X11/Xatom.h>

namespace {

// Whether a window manager runs: it names its own window on the root window.
bool WindowManagerRuns(Display* display) {
    const auto check = static_cast<Atom>(fw::detail::X11Atom("_NET_SUPPORTING_WM_CHECK"));
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property also returns Success, with no items, so the count decides whether a
    // window manager is there.
    const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       count == 1;
    if (data != nullptr) XFree(data);
    return named;
}

}  // namespace

void ReportMinimisedByWindowManager(QWidget* window) {
    Display* display = fw::detail::X11Display();
    // An X display alone is not enough: the widget's id is an X window only when Qt itself runs on
    // xcb.
    if (display == nullptr || QGuiApplication::platformName() != "xcb") {
        window->windowHandle()->showMinimized();
        return;
    }
    constexpr long kIconicState = 3;
    const auto id = static_cast<Window>(window->winId());
    if (WindowManagerRuns(display)) {
        // The window manager minimises the window itself when asked as a task bar asks it.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = static_cast<Atom>(fw::detail::X11Atom("WM_CHANGE_STATE"));
        event.xclient.format = 32;
        event.xclient.data.l[0] = kIconicState;
        // The message goes to the root window with the substructure masks, because that is where a
        // window manager listens for such requests; sent to the window itself it would reach only
        // the program.
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        // Xlib takes format 32 data as an array of long, even where long has 64 bits, so an array
        // of 32-bit integers would be misread.
        const long state[2] = {kIconicState, 0};  // the state and no icon window
        const auto wmState = static_cast<Atom>(fw::detail::X11Atom("WM_STATE"));
        XChangeProperty(display, id, wmState, wmState, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(state),
                        2);
    }
    XFlush(display);
}

void ReportMaximisedByWindowManager(QWidget* window) {
    Display* display = fw::detail::X11Display();
    if (display == nullptr || QGuiApplication::platformName() != "xcb") {
        window->windowHandle()->showMaximized();
        return;
    }
    const auto id = static_cast<Window>(window->winId());
    const auto netState = static_cast<Atom>(fw::detail::X11Atom("_NET_WM_STATE"));
    const auto vertically = static_cast<Atom>(fw::detail::X11Atom("_NET_WM_STATE_MAXIMIZED_VERT"));
    const auto horizontally = static_cast<Atom>(fw::detail::X11Atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    if (WindowManagerRuns(display)) {
        // The window manager maximises the window itself when asked as a task bar asks it.
        constexpr long kAdd = 1;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = netState;
        event.xclient.format = 32;
        event.xclient.data.l[0] = kAdd;
        // One message carries both directions, so the window manager can treat them as a single
        // change.
        event.xclient.data.l[1] = static_cast<long>(vertically);
        event.xclient.data.l[2] = static_cast<long>(horizontally);
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    } else {
        const Atom states[2] = {vertically, horizontally};
        // PropModeReplace drops whatever other states the property held.
        XChangeProperty(display, id, netState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states), 2);
    }
    // Xlib buffers requests; without the flush this one could stay in the program while the test
    // waits for its effect.
    XFlush(display);
}
