/*
 * Answers questions about the X server over the connection Qt already holds, and mutes X errors
 * for a stretch of code. The query functions fetch that connection anew through X11Display and
 * return their failure value when there is none. Pixels per inch come from the desktop's resource
 * text if it names a usable number, otherwise from the screen's measurements.
 */
#include "platform/framework/X11Display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The resource database the desktop keeps on the root window (what xrdb loads), as it
// is now: Xlib's copy is the one of the moment the connection opened.
std::string ResourceDatabase(Display* display) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // XGetWindowProperty counts its length in units of four bytes, so the 1L << 18 below makes 1
    // MiB.
    const Atom name = XInternAtom(display, "RESOURCE_MANAGER", False);
    // The database is text of at most a few kilobytes; 1 MiB of it is ample.
    if (XGetWindowProperty(display, DefaultRootWindow(display), name, 0, 1L << 18, False, XA_STRING, &type,
                           &format, &count, &remaining, &data) != Success)
        return {};
    std::string text;
    if (data && format == 8) text.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return text;
}

// The value of "Xft.dpi:" in the database, rounded; 0 where it is missing or no
// positive number.
int XftDpi(const std::string& database) {
    std::size_t line = 0;
    while (line < database.size()) {
        // A last line without a newline makes find return npos, which min cuts to the size; line
        // then passes the end and the loop stops.
        const std::size_t end = std::min(database.find('\n', line), database.size());
        const std::string entry = database.substr(line, end - line);
        line = end + 1;
        const std::string key = "Xft.dpi:";
        if (entry.compare(0, key.size(), key) != 0) continue;
        const char* value = entry.c_str() + key.size();
        char* rest = nullptr;
        const double dpi = std::strtod(value, &rest);
        // The first matching entry decides, even a bad one: "Xft.dpi: 119.6" gives 120, while text
        // without a number, or one outside 1 to 10000, gives 0.
        if (rest == value || !std::isfinite(dpi) || dpi < 1 || dpi > 10000) return 0;
        return static_cast<int>(std::lround(dpi));
    }
    return 0;
}

}  // namespace

_XDisplay* fw::detail::X11Display() {
    if (!qGuiApp) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

bool fw::detail::X11DetectableAutoRepeat() {
    Display* display = X11Display();
    if (!display) return false;
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);  // answered by the server
    return supported == True;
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
    // The opcode is returned only on success, so a failed query cannot pass on what it left there.
    if (!display || !XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return -1;
    return opcode;
}

bool fw::detail::X11PixelsPerInch(int& pixelsPerInch) {
    Display* display = X11Display();
    if (!display) return false;
    if (const int dpi = XftDpi(ResourceDatabase(display)); dpi > 0) {
        pixelsPerInch = dpi;
        return true;
    }
    const int screen = DefaultScreen(display);
    const int millimetres = XDisplayWidthMM(display, screen);
    // Guards the division below.
    if (millimetres <= 0) return false;
    // 25.4 mm to the inch: 1920 pixels over 508 mm give 96.
    pixelsPerInch = static_cast<int>(std::lround(DisplayWidth(display, screen) * 25.4 / millimetres));
    return pixelsPerInch > 0;
}

namespace {

// Replaces Xlib's default handler, which ends the program; Xlib ignores the value returned.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

fw::detail::QuietXErrors::QuietXErrors(Display* display) : display_(display) {
    // Errors arrive some time after their request. Waiting here hands those of earlier requests to
    // the earlier handler. The display must not be null.
    XSync(display_, False);
    previous_ = reinterpret_cast<void (*)()>(XSetErrorHandler(IgnoreXError));
}

fw::detail::QuietXErrors::~QuietXErrors() {
    // Waits for the errors of requests made during this object's life before the old handler
    // returns. The handler is one for the whole process, so nested objects must end in reverse
    // order.
    XSync(display_, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}
