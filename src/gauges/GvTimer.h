#pragma once
// TGvTimer raises OnTimer every Interval milliseconds, from a hidden window's timer on
// the window thread (ttSystem) or from a worker thread that waits on an event between
// ticks (ttThread); with SyncEvent (the default) the worker hands each tick to the
// window thread, else the handler runs on the worker and does its own locking.
// TGvThread runs OnExecute over and over on a worker while it is enabled.
//
// Both stop their worker before anything it uses goes away: the destructor ends the
// wait at once, drops a tick still queued for the window thread and joins the worker
// (the join runs queued window-thread calls, so it cannot deadlock). An exception from
// a handler goes to the application's HandleException and the ticks go on.
#include <atomic>
#include <cstdint>
#include <memory>

#include "gauges/GvComponent.h"
#include "platform/runtime/SysUtils.h"
#include "platform/framework/Threads.h"
#include "gauges/GvWindowHandles.h"

enum TGvTimerType : std::uint8_t { ttThread, ttSystem };

class TGvTimerThread;

class TGvTimer : public TGvComponent {
public:
    explicit TGvTimer(TComponent* AOwner);
    ~TGvTimer() override;

    bool Enabled() const { return enabled_.load(); }
    void SetEnabled(bool value);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned value);
    bool SyncEvent() const { return syncEvent_.load(); }
    void SetSyncEvent(bool value) { syncEvent_.store(value); }
    TGvTimerType TimerType() const { return timerType_; }
    void SetTimerType(TGvTimerType value);
    TThreadPriority Priority() const { return priority_; }
    void SetPriority(TThreadPriority value);
    // Assign while the timer is idle or from the window thread with SyncEvent set.
    TNotifyEvent OnTimer;

    // One tick: OnTimer when enabled (exceptions go to the application).
    virtual void Timer();
    void Loaded() override;
    // The mechanism exists (window or worker).
    bool Created() const { return created_; }
    // The window timer or the worker is ticking.
    bool Armed() const { return armed_; }

protected:
    void UpdateTimer();
    void CreateTimer();
    void DestroyTimer();

private:
    void WndProc(TMessage& Message);
    bool ShouldArm() const;

    std::atomic<bool> enabled_{true};
    unsigned interval_ = 1000;
    HWND windowHandle_ = nullptr;
    std::atomic<bool> syncEvent_{true};
    TGvTimerType timerType_ = ttThread;
    std::unique_ptr<TGvTimerThread> timerThread_;
    TThreadPriority priority_ = tpNormal;
    bool created_ = false;
    bool armed_ = false;
};

class TGvSystemThread;

class TGvThread : public TGvComponent {
public:
    explicit TGvThread(TComponent* AOwner);
    ~TGvThread() override;

    bool Enabled() const { return enabled_.load(); }
    void SetEnabled(bool value);
    TThreadPriority Priority() const { return priority_; }
    void SetPriority(TThreadPriority value);
    bool SyncEvent() const { return syncEvent_.load(); }
    void SetSyncEvent(bool value) { syncEvent_.store(value); }
    // Assign before the thread runs (or while it is disabled).
    TNotifyEvent OnExecute;

    void Loaded() override;
    // Pauses the worker, and lets it run again when enabled.
    void UpdateThreadParams();
    // The worker is running (not paused).
    bool Running() const;

private:
    friend class TGvSystemThread;
    void ExecuteEvent();

    std::atomic<bool> enabled_{true};
    std::atomic<bool> syncEvent_{true};
    TThreadPriority priority_ = tpNormal;
    std::unique_ptr<TGvSystemThread> thread_;
};

namespace gv {
// Runs Handler for Sender inside the family's guard: an exception goes to the
// application's HandleException (on the window thread, also from a worker).
void GuardedCall(TObject* Sender, const TNotifyEvent& Handler);
}  // namespace gv
