#pragma once
// Runs the window thread's event loop while a test waits for workers.
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>

// Until done() holds or two seconds pass; false on the time-out.
template <class F>
bool PumpUntil(F done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000) return false;  // only a failing test waits this long
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// For the given milliseconds.
inline void PumpFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
