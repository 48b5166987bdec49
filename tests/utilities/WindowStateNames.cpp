/*
 * Asks the X server for a window's _NET_WM_STATE over the framework's own connection and returns
 * the atoms' names as a set, which is empty when there is no display, the window is 0 or the
 * property is not set.
 */
#include "WindowStateNames.h"

#include "platform/framework/X11Display.h"

// After the framework's headers: Xlib's macros (KeyPress, None, ...) would clash.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

std::set<std::string> WindowStateNames(std::uint32_t window) {
    Display* display = fw::detail::X11Display();
    std::set<std::string> names;
    if (!display || window == 0) return names;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Waits until the server has handled the requests already sent on this connection, so that the
    // answer takes them into account.
    XSync(display, False);
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                           &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands out items of format 32 as longs, 8 bytes wide on 64-bit Linux, so stepping
        // through them as 32-bit integers would read wrong atoms.
        const auto* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, static_cast<Atom>(atoms[i]));
            if (name == nullptr) continue;
            names.insert(name);
            XFree(name);
        }
    }
    if (data) XFree(data);
    return names;
}
