#pragma once
// Lets the window thread's event loop run while a test waits for ticks.
#include <chrono>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace gvtest {

// Runs events until done() holds (true) or ms have passed (false).
template <class F>
bool PumpUntilDone(F done, int ms = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline void PumpMs(int ms) { PumpUntilDone([] { return false; }, ms); }

}  // namespace gvtest
