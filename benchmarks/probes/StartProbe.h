#pragma once
// The protocol between the start-up benchmark and a probe program it starts. The probe
// writes one line "painted" on its standard output when its first window has been
// painted, then waits for one line on its standard input (the benchmark reads the
// probe's memory meanwhile), then shows its other windows one after the other, writes
// one line "show <seconds>" per window's first show, and "done".
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace probe {

// Notes the first paint event any widget receives.
class PaintWatch : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool Painted() const { return painted_; }
    void Reset() { painted_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) painted_ = true;
        return false;
    }

private:
    bool painted_ = false;
};

// Processes events until the window is exposed and something was painted (two seconds
// at most).
inline void WaitForPaint(QWidget* window, PaintWatch& watch) {
    QElapsedTimer waited;
    waited.start();
    auto ready = [&] { return watch.Painted() && window->windowHandle() && window->windowHandle()->isExposed(); };
    while (!ready() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline void ReportPainted() {
    std::cout << "painted" << std::endl;
    std::string go;
    std::getline(std::cin, go);
}

// Shows each window for the first time (show returns its widget), reports the time to
// its first paint, and hides it again.
template <class Window, class Show, class Hide>
void ReportFirstShows(const std::vector<Window*>& windows, PaintWatch& watch, Show show, Hide hide) {
    for (Window* window : windows) {
        watch.Reset();
        QElapsedTimer shown;
        shown.start();
        WaitForPaint(show(window), watch);
        std::cout << "show " << static_cast<double>(shown.nsecsElapsed()) * 1e-9 << std::endl;
        hide(window);
    }
}

inline void ReportDone() { std::cout << "done" << std::endl; }

}  // namespace probe
