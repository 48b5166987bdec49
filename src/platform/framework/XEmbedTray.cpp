#include "platform/framework/XEmbedTray.h"

#include <string>
#include <utility>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <QWidget>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include "platform/framework/X11Display.h"

namespace {

constexpr long kSystemTrayRequestDock = 0;
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1;

Atom TraySelection(Display* display) {
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    return XInternAtom(display, selection.c_str(), False);
}

Window TrayOwner(Display* display) { return XGetSelectionOwner(display, TraySelection(display)); }

void RequestDock(Display* display, Window tray, QWidget* icon) {
    // The tray sizes the icon by its hints: the icon's size is its least.
    if (icon->minimumSize().isEmpty()) icon->setMinimumSize(icon->size());
    const auto window = static_cast<Window>(icon->winId());
    const Atom info = XInternAtom(display, "_XEMBED_INFO", False);
    const long infoData[2] = {kXEmbedVersion, kXEmbedMapped};
    XChangeProperty(display, window, info, info, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(infoData), 2);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = tray;
    request.xclient.message_type = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = kSystemTrayRequestDock;
    request.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, tray, False, NoEventMask, &request);
    XFlush(display);
}

// Waits, as a child of the icon, for a tray to announce itself on the root window,
// docks the icon in the first that does and goes.
class TrayStartWatch : public QObject, public QAbstractNativeEventFilter {
public:
    TrayStartWatch(Display* display, QWidget* icon, std::function<void()> docked)
        : QObject(icon), display_(display), icon_(icon), docked_(std::move(docked)),
          manager_(XInternAtom(display, "MANAGER", False)), selection_(TraySelection(display)) {
        // The announcement reaches the clients that follow the root window's structure.
        const Window root = DefaultRootWindow(display);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, root, &attributes) && !(attributes.your_event_mask & StructureNotifyMask))
            XSelectInput(display, root, attributes.your_event_mask | StructureNotifyMask);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TrayStartWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format != 32 || client->type != manager_ || client->data.data32[1] != selection_) return false;
        const auto tray = static_cast<Window>(client->data.data32[2]);
        // After Qt has handled the event: the docking may make windows.
        QMetaObject::invokeMethod(this, [this, tray] { Dock(tray); }, Qt::QueuedConnection);
        return false;
    }

    void GiveWay() {
        done_ = true;
        deleteLater();
    }

private:
    void Dock(Window tray) {
        if (done_) return;
        done_ = true;
        RequestDock(display_, tray, icon_);
        const std::function<void()> docked = std::move(docked_);
        deleteLater();
        if (docked) docked();
    }

    Display* display_;
    QWidget* icon_;
    std::function<void()> docked_;
    Atom manager_;
    Atom selection_;
    bool done_ = false;
};

}  // namespace

bool fw::XEmbedTrayPresent() {
    Display* display = fw::detail::X11Display();
    return display && TrayOwner(display) != 0;
}

bool fw::XEmbedTrayMayStart() { return fw::detail::X11Display() != nullptr; }

bool fw::DockInXEmbedTray(QWidget* Icon, std::function<void()> Docked) {
    Display* display = fw::detail::X11Display();
    if (!display || !Icon) return false;
    for (QObject* child : Icon->children())  // a wait of an earlier request gives way
        if (auto* watch = dynamic_cast<TrayStartWatch*>(child)) watch->GiveWay();
    const Window tray = TrayOwner(display);
    if (tray == 0) {
        new TrayStartWatch(display, Icon, std::move(Docked));
        return true;
    }
    RequestDock(display, tray, Icon);
    if (Docked) Docked();
    return true;
}
