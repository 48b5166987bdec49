// Critical sections and events over the standard library's mutexes.
#include "platform/kernel/Sync.h"

#include <chrono>

void TEvent::SetEvent() {
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    if (manual_) changed_.notify_all();
    else changed_.notify_one();
}

void TEvent::ResetEvent() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

TWaitResult TEvent::WaitFor(DWORD Timeout) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return signalled_; };
    if (Timeout == INFINITE) changed_.wait(lock, ready);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(Timeout), ready)) return wrTimeout;
    if (!manual_) signalled_ = false;
    return wrSignaled;
}
