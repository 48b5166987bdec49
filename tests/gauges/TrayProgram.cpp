#include "TrayProgram.h"

#include <string>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <X11/Xlib.h>

#include "StandInTray.h"

namespace {

// The program's tray icon window: the top-level window the tray icon names.
Window IconWindow() {
    // internalWinId is 0 while a widget has no native window, and unlike winId it does not create
    // one, so looking changes nothing.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "TGvTrayIcon" && w->internalWinId()) return static_cast<Window>(w->internalWinId());
    return 0;
}

// The icon's window as the X server has it, asked on a connection of the test's own.
gvtest::DockedWindow Lookup(Window icon) {
    // Every early return hands back this default: not docked, empty area.
    gvtest::DockedWindow found;
    if (icon == 0) return found;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return found;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0, y = 0;
    // The order matters: XQueryTree supplies the root that XTranslateCoordinates needs to turn the
    // icon's corner (0, 0) into a screen position.
    if (XQueryTree(display, icon, &root, &parent, &children, &count) &&
        XGetWindowAttributes(display, icon, &attributes) &&
        XTranslateCoordinates(display, icon, root, 0, 0, &x, &y, &child)) {
        // An icon no tray has taken is still a child of the root. IsViewable also demands that all
        // its ancestors are mapped.
        found.docked = parent != root && attributes.map_state == IsViewable;
        found.area = QRect(x, y, attributes.width, attributes.height);
    }
    if (children) XFree(children);
    XCloseDisplay(display);
    return found;
}

bool Shown(Window icon) {
    if (icon == 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XWindowAttributes attributes{};
    const bool shown = XGetWindowAttributes(display, icon, &attributes) && attributes.map_state == IsViewable;
    XCloseDisplay(display);
    return shown;
}

}  // namespace

gvtest::TrayProgram::TrayProgram(Kind kind) : kind_(kind) {}

gvtest::TrayProgram::~TrayProgram() { Kill(); }

std::string gvtest::TrayProgram::Name() const { return kind_ == Kind::StandIn ? "the stand-in tray" : "trayer"; }

bool gvtest::TrayProgram::Installed() const {
    return kind_ == Kind::StandIn || !QStandardPaths::findExecutable("trayer").isEmpty();
}

bool gvtest::TrayProgram::TrayServing() const {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // For default screen 0 the name is _NET_SYSTEM_TRAY_S0; a running tray owns that selection.
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    const bool serving = XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != 0;
    XCloseDisplay(display);
    return serving;
}

bool gvtest::TrayProgram::Start() {
    if (kind_ == Kind::StandIn) {
        standIn_ = std::make_unique<StandInTray>(QPoint(900, 600));
        return standIn_->Serving();
    }
    // A strip at the screen's bottom right, in the panel's colours (not see-through).
    process_.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "120",
                              "--height", "24", "--transparent", "false"});
    return process_.waitForStarted(5000) && WaitFor([this] { return TrayServing(); }, 5000);
}

void gvtest::TrayProgram::Kill() {
    standIn_.reset();
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
}

template <typename Done>
bool gvtest::TrayProgram::WaitFor(Done done, int ms) {
    QElapsedTimer waited;
    waited.start();
    // The condition is tested before the clock, so it is asked at least once even with ms at 0.
    while (!done() && waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (standIn_) standIn_->Pump();
    }
    return done();
}

gvtest::DockedWindow gvtest::TrayProgram::WaitForIcon(int ms) {
    auto whole = [] {
        const DockedWindow icon = Lookup(IconWindow());
        return icon.docked && icon.area.width() > 1;
    };
    WaitFor(whole, ms);
    return Lookup(IconWindow());
}

QImage gvtest::TrayProgram::WaitForPicture(const QRect& area, const std::function<bool(const QImage&)>& look,
                                           int ms) {
    QImage shown;
    // The condition stores each grab in shown, so the returned image is the last one judged, also
    // on a timeout.
    WaitFor([&] { return look(shown = Screen(area)); }, ms);
    return shown;
}

bool gvtest::TrayProgram::WaitForNoIcon(int ms) {
    return WaitFor([] { return !Shown(IconWindow()); }, ms);
}

QImage gvtest::TrayProgram::Screen(const QRect& area) {
    const QPixmap shot =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}
