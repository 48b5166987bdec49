#pragma once
// A user's mouse and keys on the X server (xdotool), played to the end: the steps end
// with the pointer put to rest at a point of the program's window, and Play waits until
// that last move has come back as an event. The X server reports in order, so all the
// user did before it has arrived as well. Needs QT_QPA_PLATFORM=xcb and xdotool.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/framework/ControlTypes.h"

namespace xuser {

inline bool CanPlay() {
    return QGuiApplication::platformName() == "xcb" && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// The xdotool steps that move the pointer to a screen point.
inline QStringList MoveTo(TPoint screen) {
    return {"mousemove", QString::number(screen.x), QString::number(screen.y)};
}

// Watches, while it lives, for the pointer's arrival at a screen point: a move there or
// the pointer's entry into a window there, as the program hears it.
class PointerArrival : public QObject {
public:
    explicit PointerArrival(QPoint global) : global_(global) { QCoreApplication::instance()->installEventFilter(this); }
    ~PointerArrival() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool Seen() const { return seen_; }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            if (auto* pointer = dynamic_cast<QSinglePointEvent*>(event))
                seen_ = seen_ || pointer->globalPosition().toPoint() == global_;
        return false;
    }

private:
    QPoint global_;
    bool seen_ = false;
};

// Runs the steps, then moves the pointer to rest (a screen point of the program's window
// away from what the steps touched) and waits until that move has arrived.
inline void Play(const QStringList& steps, TPoint rest, int timeoutMs = 20000) {
    const PointerArrival arrival(QPoint(rest.x, rest.y));
    QProcess user;
    user.start("xdotool", steps + MoveTo(rest));
    QElapsedTimer timer;
    timer.start();
    while ((user.state() != QProcess::NotRunning || !arrival.Seen()) && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!arrival.Seen()) ADD_FAILURE() << "the pointer's last move never came back";
    // Repaints and timers the steps started.
    QTest::qWait(100);
}

}  // namespace xuser
