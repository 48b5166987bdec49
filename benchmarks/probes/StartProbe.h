#pragma once
// The protocol between the start-up benchmark and a probe program it starts. The probe
// writes one line "painted" on its standard output when its first window has been
// painted, then waits for one line on its standard input (the benchmark reads the
// probe's memory meanwhile): "go", or "go <milliseconds>". Then it finishes what a
// program builds after its first paint (the operator's program: the main window's
// later pages), lets its events run for the milliseconds given as an idle event loop
// would, writes "finished" and waits for one line again (the benchmark reads the
// memory the program holds from then on). Then it shows its other windows one after
// the other, writes one line "show <seconds to its first paint> <seconds until the
// picture is on the screen>" per window's first show, and "done".
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace probe {

// Notes the windows whose widgets have received a paint event.
class PaintWatch : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool Painted(QWidget* window) const { return painted_.count(window) > 0; }
    void Reset() { painted_.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            painted_.insert(static_cast<QWidget*>(watched)->window());
        return false;
    }

private:
    std::set<QWidget*> painted_;
};

// Closes every modal box as soon as it is shown, as an operator pressing Escape would:
// a window whose first show asks the operator something (a box saying there is
// nothing to show yet) is timed to its own first paint after the answer.
class BoxCloser : public QObject {
public:
    BoxCloser() { qApp->installEventFilter(this); }
    ~BoxCloser() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow() && widget->isModal()) QTimer::singleShot(0, widget, [widget] { widget->close(); });
        return false;
    }
};

// Processes events until the window is exposed and something was painted (two seconds
// at most).
inline void WaitForPaint(QWidget* window, PaintWatch& watch) {
    QElapsedTimer waited;
    waited.start();
    auto ready = [&] { return watch.Painted(window) && window->windowHandle() && window->windowHandle()->isExposed(); };
    while (!ready() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// On the X server: waits until the server has handled every request sent so far (the
// window's first picture among them), so that a first show counts until its picture is
// on the screen; off screen there is nothing to wait for.
inline void WaitForWindowSystem() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Writes the line and returns the benchmark's answer.
inline std::string ReportAndWait(const char* line) {
    std::cout << line << std::endl;
    std::string answer;
    std::getline(std::cin, answer);
    return answer;
}

// How long the probe idles once finished, as the benchmark asked after the first paint.
inline int& IdleMilliseconds() {
    static int milliseconds = 0;
    return milliseconds;
}

inline void ReportPainted() {
    const std::string answer = ReportAndWait("painted");
    IdleMilliseconds() = answer.size() > 3 ? std::atoi(answer.c_str() + 3) : 0;
}

// The events of the time asked for after the program's last building step run (timers,
// late layouts and paints), then the program reports that it stands as it will while
// the operator works.
inline void ReportFinished() {
    QElapsedTimer idle;
    idle.start();
    do QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while (idle.elapsed() < IdleMilliseconds());
    ReportAndWait("finished");
}

// Shows each window for the first time (show returns its widget), reports the time to
// its first paint and until its picture is on the screen, and hides it again.
template <class Window, class Show, class Hide>
void ReportFirstShows(const std::vector<Window*>& windows, PaintWatch& watch, Show show, Hide hide) {
    BoxCloser closer;
    for (Window* window : windows) {
        watch.Reset();
        QElapsedTimer shown;
        shown.start();
        WaitForPaint(show(window), watch);
        const double painted = static_cast<double>(shown.nsecsElapsed()) * 1e-9;
        WaitForWindowSystem();
        const double onScreen = static_cast<double>(shown.nsecsElapsed()) * 1e-9;
        std::cout << "show " << painted << ' ' << onScreen << std::endl;
        hide(window);
    }
}

inline void ReportDone() { std::cout << "done" << std::endl; }

}  // namespace probe
