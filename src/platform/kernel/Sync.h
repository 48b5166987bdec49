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
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/kernel/WinTypes.h"

// WaitFor with no time-out.
constexpr DWORD INFINITE = 0xFFFFFFFFu;

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// Recursive. While the window thread runs a call that a worker holding the section
// handed it (TThread::Synchronize), the worker is blocked and the call may enter the
// section as if it held it (see platform/runtime/ThreadLending.h).
class TCriticalSection {
public:
    void Enter();
    void Leave();
    bool TryEnter();
    void Acquire() { Enter(); }
    void Release() { Leave(); }

private:
    bool LentToThisThread() const;

    std::recursive_mutex mutex_;
    std::atomic<std::thread::id> owner_{};
    int ownDepth_ = 0;  // the owner's nesting
    int lent_ = 0;      // the borrowing call's nesting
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
