#include "platform/framework/XEmbedTray.h"

#include <string>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QWidget>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

// Adds the events of a window that this program wants to hear to those it hears already.
void Follow(Display* display, Window window, long events) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) && (attributes.your_event_mask & events) != events)
        XSelectInput(display, window, attributes.your_event_mask | events);
}

void RequestDock(Display* display, Window tray, Window icon) {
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
}

// Keeps an icon in the tray, as a child of the icon: docks it in the tray there is and
// in each tray that announces itself on the root window, shows it once the tray has
// reparented it, and hides it when the tray's window goes.
class TrayDock : public QObject, public QAbstractNativeEventFilter {
public:
    TrayDock(Display* display, QWidget* icon)
        : QObject(icon), display_(display), icon_(icon), manager_(XInternAtom(display, "MANAGER", False)),
          selection_(TraySelection(display)) {
        // The announcement reaches the clients that follow the root window's structure.
        Follow(display, DefaultRootWindow(display), StructureNotifyMask);
        QCoreApplication::instance()->installNativeEventFilter(this);
        if (const Window tray = TrayOwner(display)) DockIn(tray);
    }
    ~TrayDock() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // What the event asks for is done after Qt has handled it: it may make windows.
        switch (event->response_type & 0x7F) {
            case XCB_CLIENT_MESSAGE: {
                const auto* client = static_cast<const xcb_client_message_event_t*>(message);
                if (client->format != 32 || client->type != manager_ || client->data.data32[1] != selection_) break;
                const auto tray = static_cast<Window>(client->data.data32[2]);
                Later([this, tray] { Announced(tray); });
                break;
            }
            case XCB_REPARENT_NOTIFY: {
                const auto* moved = static_cast<const xcb_reparent_notify_event_t*>(message);
                if (!waiting_ || moved->window != IconWindow() || moved->parent == DefaultRootWindow(display_)) break;
                Later([this] { ShowDocked(); });
                break;
            }
            case XCB_EXPOSE: {
                // The picture shows the tray behind the icon as it was read at the last
                // paint; a part covered then (by a menu) was read as the cover or as
                // nothing: bared, it is painted again with what is behind it now.
                const auto* bared = static_cast<const xcb_expose_event_t*>(message);
                if (waiting_ || bared->window != IconWindow() || bared->count != 0) break;
                Later([this] { icon_->update(); });
                break;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto* gone = static_cast<const xcb_destroy_notify_event_t*>(message);
                if (tray_ == 0 || gone->window != tray_) break;
                Later([this] { TrayGone(); });
                break;
            }
            default: break;
        }
        return false;
    }

private:
    template <typename Step>
    void Later(Step step) {
        QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
    }
    Window IconWindow() const { return static_cast<Window>(icon_->internalWinId()); }

    // A tray that has the icon already, or one that went since it announced itself,
    // is not asked.
    void Announced(Window tray) {
        if (tray != tray_ && tray == TrayOwner(display_)) DockIn(tray);
    }
    void DockIn(Window tray) {
        tray_ = tray;
        waiting_ = true;
        // A window already shown would be hidden by the tray as it takes it in, and a
        // tray counts a hidden icon a pixel wide; it shows when the tray has it.
        icon_->hide();
        // A tray that sizes its icons by their hints leaves the icon whole.
        if (icon_->minimumSize().isEmpty()) icon_->setMinimumSize(icon_->size());
        Follow(display_, tray, StructureNotifyMask);  // to hear of the tray's going
        RequestDock(display_, tray, static_cast<Window>(icon_->winId()));
    }
    void ShowDocked() {
        if (!waiting_) return;
        waiting_ = false;
        icon_->show();
        // A tray that maps the icon as it takes it in has it shown before the program
        // does, and the X server tells the program of no part to paint: it is told now.
        XClearArea(display_, IconWindow(), 0, 0, 0, 0, True);
        XFlush(display_);
    }
    void TrayGone() {
        tray_ = 0;
        waiting_ = false;
        icon_->hide();
    }

    Display* display_;
    QWidget* icon_;
    Atom manager_;
    Atom selection_;
    Window tray_ = 0;
    bool waiting_ = false;
};

}  // namespace

bool fw::XEmbedTrayPresent() {
    Display* display = fw::detail::X11Display();
    return display && TrayOwner(display) != 0;
}

bool fw::XEmbedTrayMayStart() { return fw::detail::X11Display() != nullptr; }

namespace {

// The level of a colour channel of a true-colour pixel (0..255), by the channel's mask.
int Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / top);
}

}  // namespace

QImage fw::XEmbedTrayBackground(QWidget* Icon) {
    Display* display = fw::detail::X11Display();
    if (!display || !Icon || !Icon->isVisible() || !Icon->internalWinId()) return {};
    const auto window = static_cast<Window>(Icon->internalWinId());
    const fw::detail::QuietXErrors quiet(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return {};
    if (children) XFree(children);
    XWindowAttributes own{}, tray{};
    if (parent == root || !XGetWindowAttributes(display, window, &own) ||
        !XGetWindowAttributes(display, parent, &tray))
        return {};
    // A background of the parent's takes the parent's depth; the window must be on the
    // screen to be read.
    if (own.map_state != IsViewable || own.depth != tray.depth || own.visual->c_class != TrueColor) return {};
    XSetWindowBackgroundPixmap(display, window, ParentRelative);
    XClearArea(display, window, 0, 0, 0, 0, False);
    XImage* shown = XGetImage(display, window, 0, 0, static_cast<unsigned>(own.width),
                              static_cast<unsigned>(own.height), AllPlanes, ZPixmap);
    if (!shown) return {};
    QImage background(own.width, own.height, QImage::Format_RGB32);
    for (int y = 0; y < own.height; ++y)
        for (int x = 0; x < own.width; ++x) {
            const unsigned long pixel = XGetPixel(shown, x, y);
            background.setPixel(x, y, qRgb(Channel(pixel, own.visual->red_mask), Channel(pixel, own.visual->green_mask),
                                           Channel(pixel, own.visual->blue_mask)));
        }
    XDestroyImage(shown);
    return background;
}

bool fw::DockInXEmbedTray(QWidget* Icon) {
    Display* display = fw::detail::X11Display();
    if (!display || !Icon) return false;
    const QObjectList children = Icon->children();
    for (QObject* child : children)  // an earlier request gives way
        if (auto* dock = dynamic_cast<TrayDock*>(child)) delete dock;
    new TrayDock(display, Icon);
    return true;
}
