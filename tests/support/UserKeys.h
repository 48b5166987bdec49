#pragma once
// Keys a user presses on the X server (xdotool), each run once what it pressed has come
// back to the program: a key's release (not a repeat's) marks it as arrived. Needs
// QT_QPA_PLATFORM=xcb and xdotool.
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace userkeys {

inline bool CanRun() {
    return QGuiApplication::platformName() == "xcb" && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// Runs the event loop until seen() holds, for at most ten seconds.
inline bool WaitFor(const std::function<bool()>& seen) {
    QElapsedTimer timer;
    timer.start();
    while (!seen() && timer.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return seen();
}

// Counts the releases of keys other than the modifiers that reach the program (a
// repeat's release, which the X server sends before each repeat, not).
class Releases : public QObject {
public:
    Releases() { QCoreApplication::instance()->installEventFilter(this); }
    ~Releases() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyRelease || !watched->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool modifier = k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta;
        // Qt hands a release on to the parents of a widget that ignored it: counted once.
        if (!modifier && !key->isAutoRepeat() && key->timestamp() != last_) {
            last_ = key->timestamp();
            ++count;
        }
        return false;
    }

private:
    quint64 last_ = 0;
};

// Runs xdotool with these arguments (say {"key", "ctrl+Tab"} or {"keydown", "space",
// "sleep", "1.2", "keyup", "space"}) and returns once `releases` keys have come up in
// the program and what they did has been handled; false when they did not arrive.
inline bool Press(const QStringList& args, int releases = 1) {
    Releases up;
    QProcess user;
    user.start("xdotool", args);
    const bool arrived = WaitFor([&] { return user.state() == QProcess::NotRunning && up.count >= releases; });
    QCoreApplication::processEvents();
    return arrived;
}

}  // namespace userkeys
