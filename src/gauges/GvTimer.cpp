// TGvTimer and TGvThread: periodic and repeated user code on the window thread or on
// a worker.
#include "gauges/GvTimer.h"

#include <exception>

#include "gauges/GvPublishedTypes.h"
#include "platform/framework/Application.h"
#include "platform/kernel/Sync.h"

namespace gv {

void GuardedCall(TObject* Sender, const TNotifyEvent& Handler) {
    try {
        if (Handler) Handler(Sender);
    } catch (...) {
        if (IsMainThread()) {
            Application->HandleException(Sender);
            return;
        }
        // The exception is held by pointer so that it can be rethrown on the window thread, where
        // HandleException finds it as the current one. Synchronize returns only after the call has
        // run, so the locals captured by reference are still alive.
        const std::exception_ptr error = std::current_exception();
        TThread::Synchronize(nullptr, [&] {
            try {
                std::rethrow_exception(error);
            } catch (...) {
                Application->HandleException(Sender);
            }
        });
    }
}

}  // namespace gv

// The worker of a ttThread timer: waits Interval on its event, then ticks. The event
// ends a wait early (a new interval, a pause or the end), without a tick.
class TGvTimerThread : public TThread {
public:
    // Starts suspended; UpdateTimer resumes it once interval and priority are set.
    explicit TGvTimerThread(TGvTimer* Timer) : TThread(true), timer_(Timer) {}
    ~TGvTimerThread() override { Stop(); }

    void SetInterval(unsigned value) { interval_.store(value); }
    void Wake() { event_.SetEvent(); }
    // Ends the worker: the wait ends at once, a queued tick is dropped, and the
    // call returns when the worker has gone.
    void Stop() {
        // Terminate must precede the signal, or the worker could wake, see no request and begin
        // another full wait. DestroyTimer calls Stop and the destructor then calls it again.
        Terminate();
        event_.SetEvent();
        WaitFor();
    }
    // Pauses the worker at its wait (never inside a tick).
    void Pause() {
        // A worker already paused is left alone, so no stale signal cuts short its next wait.
        // Otherwise the request precedes the signal, so that the woken worker finds it at
        // CheckSuspended.
        if (Suspended()) return;
        Suspend();
        event_.SetEvent();
    }

protected:
    void Execute() override {
        while (!Terminated()) {
            CheckSuspended();
            if (Terminated()) break;
            // Only a timeout is a tick. With 1000 ms set, a signal after 300 ms leads to a fresh
            // wait with the interval stored by then, not to an early tick.
            if (event_.WaitFor(interval_.load()) != wrTimeout || Terminated()) continue;
            if (timer_->SyncEvent()) {
                Synchronize([this] {
                    if (!Application->Terminated()) timer_->Timer();
                });
            } else {
                timer_->Timer();
            }
        }
    }

private:
    TGvTimer* timer_;
    TEvent event_{false, false};
    std::atomic<unsigned> interval_{1000};
};

namespace {

const bool kTimersPublished = fw::PublishOnFirstUse([] {
    using T = TGvTimer;
    fw::Publish<T, TComponent>("TGvTimer")
        .Boolean("Enabled", &T::Enabled, &T::SetEnabled, true)
        .Integer("Interval", &T::Interval, &T::SetInterval, 1000)
        .Boolean("SyncEvent", &T::SyncEvent, &T::SetSyncEvent, true)
        .Enum("TimerType", MakeEnumTypeInfo("TGvTimerType", {"ttThread", "ttSystem"}), &T::TimerType,
              &T::SetTimerType, ttThread)
        .Enum("Priority", ThreadPriorityTypeInfo(), &T::Priority, &T::SetPriority, tpNormal)
        .InOrder({"Enabled", "Interval", "SyncEvent", "TimerType", "Priority"})
        .Creatable();
    using R = TGvThread;
    fw::Publish<R, TComponent>("TGvThread")
        .Boolean("Enabled", &R::Enabled, &R::SetEnabled, true)
        .Enum("Priority", ThreadPriorityTypeInfo(), &R::Priority, &R::SetPriority, tpNormal)
        .Boolean("SyncEvent", &R::SyncEvent, &R::SetSyncEvent, true)
        .InOrder({"Enabled", "Priority", "SyncEvent"})
        .Creatable();
    return true;
});

}  // namespace

TGvTimer::TGvTimer(TComponent* AOwner) : TGvComponent(AOwner) {}

TGvTimer::~TGvTimer() {
    // The worker goes first: nothing of this timer is touched once it has gone.
    DestroyTimer();
    enabled_.store(false);
    OnTimer = nullptr;
}

// Switching off only clears the flag: the window timer or worker keeps running and Timer drops its
// ticks. Switching on goes through UpdateTimer and starts a full interval.
void TGvTimer::SetEnabled(bool value) {
    if (value == enabled_.load()) return;
    enabled_.store(value);
    if (value) UpdateTimer();
}

void TGvTimer::SetInterval(unsigned value) {
    if (value == interval_) return;
    interval_ = value;
    if (enabled_.load()) UpdateTimer();
}

void TGvTimer::SetTimerType(TGvTimerType value) {
    if (value == timerType_) return;
    // Must run before timerType_ changes, since it picks what to tear down by the old type.
    DestroyTimer();
    timerType_ = value;
    if (enabled_.load()) UpdateTimer();
}

void TGvTimer::SetPriority(TThreadPriority value) {
    if (value == priority_) return;
    priority_ = value;
    if (timerType_ == ttThread && enabled_.load()) UpdateTimer();
}

void TGvTimer::Timer() {
    // The flag is read again because a tick already queued may arrive after the timer was switched
    // off.
    if (enabled_.load() && OnTimer) gv::GuardedCall(this, OnTimer);
}

void TGvTimer::Loaded() {
    TGvComponent::Loaded();
    UpdateTimer();
}

// OnTimer is a plain field, so assigning it arms nothing; the next UpdateTimer call does.
bool TGvTimer::ShouldArm() const { return interval_ != 0 && enabled_.load() && OnTimer; }

void TGvTimer::CreateTimer() {
    if (timerType_ == ttSystem) windowHandle_ = Vi_AllocateHWnd([this](TMessage& m) { WndProc(m); });
    else timerThread_ = std::make_unique<TGvTimerThread>(this);
    created_ = true;
}

void TGvTimer::DestroyTimer() {
    if (!created_) return;
    if (timerType_ == ttSystem) {
        KillTimer(windowHandle_, 1);
        Vi_DeallocateHWnd(windowHandle_);
        windowHandle_ = nullptr;
    } else {
        timerThread_->Stop();
        timerThread_.reset();
    }
    created_ = false;
    armed_ = false;
}

// Creates the mechanism on first need, stops it, and restarts it only if ShouldArm agrees, so
// interval 0 or an empty handler leaves it created but idle. In the designer nothing is created.
void TGvTimer::UpdateTimer() {
    if (ComponentState().Contains(csDesigning)) return;
    if (!created_) CreateTimer();
    armed_ = false;
    if (timerType_ == ttSystem) {
        KillTimer(windowHandle_, 1);
        if (!ShouldArm()) return;
        // armed_ is still false if this throws.
        if (SetTimer(windowHandle_, 1, interval_) == 0) throw EOutOfResources("No timer resources left.");
        armed_ = true;
        return;
    }
    // Pausing also ends the wait in progress, so a change from 60000 to 100 ms takes effect at
    // once rather than after the old minute.
    timerThread_->Pause();
    timerThread_->SetInterval(interval_);
    if (!ShouldArm()) return;
    timerThread_->SetPriority(priority_);
    while (timerThread_->Suspended()) timerThread_->Resume();
    armed_ = true;
}

void TGvTimer::WndProc(TMessage& Message) {
    if (Message.Msg == WM_TIMER) Timer();
    else Message.Result = DefWindowProc(windowHandle_, Message.Msg, Message.WParam, Message.LParam);
}

// The worker of TGvThread: calls its owner's handler over and over while enabled.
class TGvSystemThread : public TThread {
public:
    explicit TGvSystemThread(TGvThread* Owner) : TThread(true), owner_(Owner) {}
    ~TGvSystemThread() override {
        // Execute reads owner_, so the worker must be joined while the owner is still whole.
        Terminate();
        WaitFor();
    }

protected:
    void Execute() override {
        while (!Terminated()) {
            CheckSuspended();
            if (Terminated()) break;
            if (!owner_->Enabled()) {
                // Covers the gap between SetEnabled clearing the flag and the worker being
                // suspended.
                std::this_thread::yield();
                continue;
            }
            if (owner_->SyncEvent()) {
                Synchronize([this] {
                    if (!Application->Terminated()) owner_->ExecuteEvent();
                });
            } else {
                owner_->ExecuteEvent();
            }
        }
    }

private:
    TGvThread* owner_;
};

// The worker is created paused. enabled_ is already true, so SetEnabled(true) on a new object
// returns early; Loaded or UpdateThreadParams starts it.
TGvThread::TGvThread(TComponent* AOwner) : TGvComponent(AOwner), thread_(std::make_unique<TGvSystemThread>(this)) {}

TGvThread::~TGvThread() {
    // Ends and joins the worker before this component's members go.
    thread_.reset();
}

void TGvThread::SetEnabled(bool value) {
    if (value == enabled_.load()) return;
    enabled_.store(value);
    UpdateThreadParams();
}

void TGvThread::SetPriority(TThreadPriority value) {
    if (value == priority_) return;
    priority_ = value;
    UpdateThreadParams();
}

void TGvThread::Loaded() {
    TGvComponent::Loaded();
    UpdateThreadParams();
}

bool TGvThread::Running() const { return !thread_->Suspended(); }

void TGvThread::UpdateThreadParams() {
    if (ComponentState().Contains(csDesigning)) return;
    if (!thread_->Suspended()) thread_->Suspend();
    if (!enabled_.load()) return;
    thread_->SetPriority(priority_);
    while (thread_->Suspended()) thread_->Resume();
}

void TGvThread::ExecuteEvent() {
    // Checked here too, as a synchronized call can run after the flag was cleared.
    if (enabled_.load() && OnExecute) gv::GuardedCall(this, OnExecute);
}
