/*
 * Sends one ClientMessage over a short-lived X connection; true tells that the display opened, not
 * that the program has handled the message.
 */
#include "support/WindowManagerMessages.h"

#include <X11/Xlib.h>

namespace testsupport {

bool SendWindowManagerProtocol(unsigned long window, const char* protocol, long stamp) {
    Display* manager = XOpenDisplay(nullptr);
    if (manager == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(manager, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(manager, protocol, False));
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = static_cast<long>(window);
    // With no event mask, the server delivers the event to the client that created the window.
    XSendEvent(manager, window, False, NoEventMask, &event);
    XCloseDisplay(manager);  // flushes the message
    return true;
}

}  // namespace testsupport
