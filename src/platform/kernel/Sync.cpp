// Critical sections and events over the standard library's mutexes.
#include "platform/kernel/Sync.h"

#include <chrono>

#include "platform/runtime/ThreadLending.h"

bool TCriticalSection::LentToThisThread() const {
    const std::thread::id lender = fw::LendingThread();
    // With no lender the id is the default one, which is also what a free section has in owner_,
    // so the first test keeps those two from matching.
    return lender != std::thread::id() && owner_.load() == lender;
}

void TCriticalSection::Enter() {
    // A recursive mutex also lets its owner through here, so only a thread that doesn't hold it
    // goes on to the lending test.
    if (!mutex_.try_lock()) {
        if (LentToThisThread()) {
            ++lent_;
            return;
        }
        mutex_.lock();
    }
    if (ownDepth_++ == 0) owner_.store(std::this_thread::get_id());
}

bool TCriticalSection::TryEnter() {
    if (!mutex_.try_lock()) {
        if (!LentToThisThread()) return false;
        ++lent_;
        return true;
    }
    if (ownDepth_++ == 0) owner_.store(std::this_thread::get_id());
    return true;
}

void TCriticalSection::Leave() {
    // A borrowed entry never locked mutex_, so it only counts down lent_.
    if (owner_.load() != std::this_thread::get_id() && lent_ > 0) {
        --lent_;
        return;
    }
    // The owner is cleared while the mutex is still held; after unlock this store could wipe the
    // next owner's id.
    if (--ownDepth_ == 0) owner_.store(std::thread::id());
    mutex_.unlock();
}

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
