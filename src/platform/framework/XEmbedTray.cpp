#include "platform/framework/XEmbedTray.h"

#include <string>

#include <QWidget>

#include <X11/Xlib.h>

#include "platform/framework/X11Display.h"

namespace {

constexpr long kSystemTrayRequestDock = 0;
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1;

Window TrayOwner(Display* display) {
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False));
}

}  // namespace

bool fw::XEmbedTrayPresent() {
    Display* display = fw::detail::X11Display();
    return display && TrayOwner(display) != 0;
}

bool fw::DockInXEmbedTray(QWidget* Icon) {
    Display* display = fw::detail::X11Display();
    if (!display || !Icon) return false;
    const Window tray = TrayOwner(display);
    if (tray == 0) return false;
    const auto icon = static_cast<Window>(Icon->winId());
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    const long infoData[2] = {kXEmbedVersion, kXEmbedMapped};
    XChangeProperty(display, icon, info, info, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(infoData),
                    2);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = tray;
    request.xclient.message_type = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = kSystemTrayRequestDock;
    request.xclient.data.l[2] = static_cast<long>(icon);
    XSendEvent(display, tray, False, NoEventMask, &request);
    XFlush(display);
    return true;
}
