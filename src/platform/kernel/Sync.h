#pragma once
// Synchronisation objects for threads: a critical section (a recursive lock) and
// events that threads wait on with a time-out.
//
//     TCriticalSection guard;           TEvent wake(false, false);   // auto-reset
//     guard.Enter(); ... guard.Leave(); if (wake.WaitFor(interval) == wrTimeout) tick();
//                                       wake.SetEvent();             // from another thread
//
// An auto-reset event lets one waiter through per SetEvent and then resets itself; a
// manual-reset event stays signalled until ResetEvent.
#include <condition_variable>
#include <mutex>

#include "platform/kernel/WinTypes.h"

// WaitFor with no time-out.
constexpr DWORD INFINITE = 0xFFFFFFFFu;

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

class TCriticalSection {
public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    bool TryEnter() { return mutex_.try_lock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }

private:
    std::recursive_mutex mutex_;
};

class TEvent {
public:
    TEvent(bool ManualReset, bool InitialState) : manual_(ManualReset), signalled_(InitialState) {}
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    // Waits until the event is signalled or the milliseconds have passed (INFINITE:
    // no limit; 0 only looks). An auto-reset event is reset by the wait it ends.
    TWaitResult WaitFor(DWORD Timeout);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const bool manual_;
    bool signalled_;
};

// A manual-reset event that starts unsignalled.
class TSimpleEvent : public TEvent {
public:
    TSimpleEvent() : TEvent(true, false) {}
};
