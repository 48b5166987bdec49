/*
 * Plays the tray's side of the docking protocol over an Xlib connection of its own, opened by the
 * constructor and closed by the destructor. The constructor puts up the strip, takes the selection
 * and announces it; from then on nothing happens until Pump reads the waiting requests and moves
 * each icon into the next slot. Pump adds to the icon list and the size list together, so one
 * index fits both. Without a display the object stays idle and Serving remains false.
 */
#include "StandInTray.h"

#include <string>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The header keeps the connection as a plain pointer and so needs no Xlib headers; the type comes
// back here.
Display* Dpy(void* display) { return static_cast<Display*>(display); }

constexpr long kRequestDock = 0;

}  // namespace

gvtest::StandInTray::StandInTray(QPoint at) : at_(at) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    display_ = display;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    // Keeps the window manager from moving or framing the strip, so the positions IconCentre works
    // out hold.
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, screen);
    // Room for eight icons; a ninth would start at 176, right at the strip's edge, and be clipped.
    window_ = XCreateWindow(display, RootWindow(display, screen), at.x(), at.y(), 8 * kIconSide, kIconSide, 0,
                            CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window_);
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    const Atom selection = XInternAtom(display, name.c_str(), False);
    XSetSelectionOwner(display, selection, window_, CurrentTime);
    // XSetSelectionOwner reports no refusal, so the owner is read back.
    serving_ = XGetSelectionOwner(display, selection) == window_;
    // The protocol's announcement to the icons that wait for a tray.
    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = RootWindow(display, screen);
    manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(selection);
    manager.xclient.data.l[2] = static_cast<long>(window_);
    XSendEvent(display, RootWindow(display, screen), False, StructureNotifyMask, &manager);
    XSync(display, False);
}

gvtest::StandInTray::~StandInTray() {
    if (!display_) return;
    // As a tray program ends: the X server puts the icons back on the root (they are in
    // the tray's save set), then takes the tray's window and selection away.
    XCloseDisplay(Dpy(display_));
}

void gvtest::StandInTray::Pump() {
    if (!display_) return;
    Display* display = Dpy(display_);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    // XNextEvent blocks on an empty queue, so it is called only while events are pending.
    while (XPending(display) > 0) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != opcode ||
            event.xclient.data.l[1] != kRequestDock)
            continue;
        const auto icon = static_cast<Window>(event.xclient.data.l[2]);
        XSizeHints hints{};
        long supplied = 0;
        // The least size counts only if the flag says the icon supplied it.
        const bool hinted = XGetWMNormalHints(display, icon, &hints, &supplied) && (hints.flags & PMinSize);
        leastSizes_.push_back(hinted ? QSize(hints.min_width, hints.min_height) : QSize(0, 0));
        XAddToSaveSet(display, icon);  // the icon outlives the tray, back on the root
        // The icon is not in the list yet, so Docked gives its own slot: 0 for the first, 22
        // pixels along for the second.
        XReparentWindow(display, icon, window_, Docked() * kIconSide, 0);
        XResizeWindow(display, icon, kIconSide, kIconSide);
        XMapRaised(display, icon);
        icons_.push_back(icon);
    }
    // Waits until the server has carried out the moves, so the icons are in place on return.
    XSync(display, False);
}

QPoint gvtest::StandInTray::IconCentre(int index) const {
    // Icon 1 has its centre at 22 + 11 = 33 across and 11 down from the strip's corner. The index
    // is not checked.
    return at_ + QPoint(index * kIconSide + kIconSide / 2, kIconSide / 2);
}
