#pragma once
// A timer component that ticks either from a window timer of the window thread or from
// a worker thread of its own (the default), which hands each tick to the window thread
// (SyncEvent, the default) or runs it in the worker.
//
//     auto* timer = new TUxTimer(owner);
//     timer->SetInterval(450);
//     timer->SetOnTimer([this](TObject*) { Tick(); });   // ticks from now on
//
// The timer runs while Interval is not 0, Enabled is set and OnTimer is assigned; the
// worker is parked otherwise. Replacing one handler by another does not restart the
// interval; clearing it stops the ticks.
//
// Destruction ends the worker and waits for it: a tick that was queued for the window
// thread and has not started is dropped, so no tick ever reaches a freed timer. A timer
// destroyed from inside its own synchronised tick leaves its worker to end by itself.
// An exception from a tick goes to the application's HandleException (with the worker
// thread as sender for a tick run in the worker); EAbort is silent; later ticks go on.
#include <memory>
#include <mutex>

#include "platform/framework/Threads.h"
#include "platform/framework/WindowHandles.h"
#include "platform/runtime/Component.h"

class TTimerThread;

class TUxTimer : public TComponent {
public:
    explicit TUxTimer(TComponent* AOwner);
    ~TUxTimer() override;

    bool Enabled() const;
    void SetEnabled(bool value);
    // Milliseconds between ticks; 0 stops the timer.
    unsigned Interval() const;
    void SetInterval(unsigned value);
    // Threaded ticks run on the window thread (true) or in the worker (false).
    bool SyncEvent() const;
    void SetSyncEvent(bool value);
    bool Threaded() const { return threaded_; }
    void SetThreaded(bool value);
    TThreadPriority ThreadPriority() const { return priority_; }
    void SetThreadPriority(TThreadPriority value);
    TNotifyEvent OnTimer() const;
    void SetOnTimer(TNotifyEvent value);

    // Runs Method on the window thread: directly when called there, handed over when
    // called from a tick of the running worker. A call from a worker that is being
    // stopped is dropped, never run off the window thread.
    void Synchronize(const TThreadMethod& Method);

    // The worker thread while one exists (tests ask for its id).
    TThread* WorkerThread() const;

protected:
    // One tick: OnTimer when enabled, assigned and not being destroyed.
    virtual void Timer();

private:
    friend class TTimerThread;
    bool ShouldRun() const;
    void UpdateTimer();
    void WndProc(TMessage& Message);
    void ReleaseWindow();
    // The tick the worker hands to the window thread.
    void SynchronizedTick();

    struct Shared;
    std::shared_ptr<Shared> shared_;
    bool threaded_ = true;
    TThreadPriority priority_ = tpNormal;
    HWND window_ = nullptr;
    std::unique_ptr<TTimerThread> thread_;
    bool destroying_ = false;
    int syncTickDepth_ = 0;
};
