// The timer component and its worker.
#include "utilities/UxTimer.h"

#include <atomic>
#include <condition_variable>
#include <exception>

#include "platform/framework/Application.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/SysUtils.h"

// What the window thread and the worker both read: the settings the worker follows,
// the handler, and whether the timer still exists.
struct TUxTimer::Shared {
    std::atomic<bool> enabled{true};
    std::atomic<bool> syncEvent{true};
    std::atomic<bool> alive{true};
    std::mutex mutex;  // guards the fields below
    std::condition_variable changed;
    unsigned interval = 1000;
    bool running = false;     // the worker ticks; otherwise it is parked
    unsigned generation = 0;  // bumped by every change the worker must see
    TNotifyEvent onTimer;
};

// Sleeps the interval while the timer runs, then ticks; parked while it does not.
class TTimerThread : public TThread {
public:
    TTimerThread(TUxTimer* owner, std::shared_ptr<TUxTimer::Shared> shared)
        : TThread(true), owner_(owner), shared_(std::move(shared)) {}
    ~TTimerThread() override { Stop(); if (!FreeOnTerminate()) WaitFor(); }

    // Asks the worker to end and wakes it.
    void Stop() {
        Terminate();
        std::lock_guard lock(shared_->mutex);
        shared_->changed.notify_all();
    }

protected:
    void Execute() override {
        std::unique_lock lock(shared_->mutex);
        while (!Terminated()) {
            if (!shared_->running) {
                shared_->changed.wait(lock, [&] { return Terminated() || shared_->running; });
                continue;
            }
            const unsigned generation = shared_->generation;
            const bool woken = shared_->changed.wait_for(lock, std::chrono::milliseconds(shared_->interval), [&] {
                return Terminated() || shared_->generation != generation;
            });
            if (woken || Terminated()) continue;  // a change restarts the sleep
            lock.unlock();
            if (shared_->enabled.load()) Tick();
            lock.lock();
        }
    }

private:
    void Tick() {
        std::exception_ptr failure;
        try {
            if (shared_->syncEvent.load()) {
                const std::shared_ptr<TUxTimer::Shared> shared = shared_;
                TUxTimer* owner = owner_;
                Synchronize([shared, owner] {
                    if (shared->alive.load()) owner->SynchronizedTick();
                });
            } else {
                owner_->Timer();
            }
        } catch (const EAbort&) {
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) Report(failure);
    }

    // The error of a tick goes to the application on the window thread.
    void Report(const std::exception_ptr& failure) {
        try {
            Synchronize([this, failure] {
                try {
                    std::rethrow_exception(failure);
                } catch (...) {
                    Application->HandleException(this);
                }
            });
        } catch (...) {
        }
    }

    TUxTimer* owner_;
    std::shared_ptr<TUxTimer::Shared> shared_;
};

namespace {

const bool kUxTimerPublished = fw::PublishOnFirstUse([] {
    using T = TUxTimer;
    fw::Publish<T, TComponent>("TUxTimer")
        .Boolean("Enabled", &T::Enabled, &T::SetEnabled, true)
        .Integer("Interval", &T::Interval, &T::SetInterval, 1000)
        .Boolean("SyncEvent", &T::SyncEvent, &T::SetSyncEvent, true)
        .Boolean("Threaded", &T::Threaded, &T::SetThreaded, true)
        .Enum("ThreadPriority",
              MakeEnumTypeInfo("TThreadPriority", {"tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher",
                                                   "tpHighest", "tpTimeCritical"}),
              &T::ThreadPriority, &T::SetThreadPriority, tpNormal)
        .InOrder({"Enabled", "Interval", "SyncEvent", "Threaded", "ThreadPriority"})
        .Creatable();
    return true;
});

}  // namespace

TUxTimer::TUxTimer(TComponent* AOwner) : TComponent(AOwner), shared_(std::make_shared<Shared>()) {}

TUxTimer::~TUxTimer() {
    destroying_ = true;
    shared_->enabled = false;
    shared_->alive = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->onTimer = nullptr;
    }
    if (thread_) {
        if (syncTickDepth_ > 0) {
            // Destroyed by its own tick: the worker waits for this very call, so it
            // cannot be joined here; it ends by itself once the call returns.
            thread_->SetFreeOnTerminate(true);
            thread_.release()->Stop();
        } else {
            thread_->Stop();
            thread_->WaitFor();
            thread_.reset();
        }
    }
    ReleaseWindow();
}

bool TUxTimer::Enabled() const { return shared_->enabled.load(); }

void TUxTimer::SetEnabled(bool value) {
    if (value == Enabled()) return;
    shared_->enabled = value;
    UpdateTimer();
}

unsigned TUxTimer::Interval() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->interval;
}

void TUxTimer::SetInterval(unsigned value) {
    {
        std::lock_guard lock(shared_->mutex);
        if (value == shared_->interval) return;
        shared_->interval = value;
    }
    UpdateTimer();
}

bool TUxTimer::SyncEvent() const { return shared_->syncEvent.load(); }
void TUxTimer::SetSyncEvent(bool value) { shared_->syncEvent = value; }

void TUxTimer::SetThreaded(bool value) {
    if (value == threaded_) return;
    threaded_ = value;
    UpdateTimer();
}

void TUxTimer::SetThreadPriority(TThreadPriority value) {
    if (value == priority_) return;
    priority_ = value;
    if (threaded_) UpdateTimer();
}

TNotifyEvent TUxTimer::OnTimer() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->onTimer;
}

void TUxTimer::SetOnTimer(TNotifyEvent value) {
    bool toggled;
    {
        std::lock_guard lock(shared_->mutex);
        toggled = static_cast<bool>(value) != static_cast<bool>(shared_->onTimer);
        shared_->onTimer = std::move(value);
    }
    if (toggled) UpdateTimer();
}

TThread* TUxTimer::WorkerThread() const { return thread_.get(); }

bool TUxTimer::ShouldRun() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->interval != 0 && shared_->enabled.load() && static_cast<bool>(shared_->onTimer);
}

void TUxTimer::UpdateTimer() {
    if (destroying_) return;
    const bool run = ShouldRun();
    if (threaded_) {
        ReleaseWindow();
        if (run && !thread_) thread_ = std::make_unique<TTimerThread>(this, shared_);
        if (thread_) thread_->SetPriority(priority_);
        {
            std::lock_guard lock(shared_->mutex);
            shared_->running = run;
            ++shared_->generation;
            shared_->changed.notify_all();
        }
        if (run && thread_->Suspended()) thread_->Resume();
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->running = false;
        ++shared_->generation;
        shared_->changed.notify_all();
    }
    if (!window_) window_ = AllocateHWnd([this](TMessage& m) { WndProc(m); });
    else KillTimer(window_, 1);
    if (run) SetTimer(window_, 1, Interval());
}

void TUxTimer::ReleaseWindow() {
    if (!window_) return;
    KillTimer(window_, 1);
    DeallocateHWnd(window_);
    window_ = nullptr;
}

void TUxTimer::WndProc(TMessage& Message) {
    if (Message.Msg != WM_TIMER) {
        Message.Result = DefWindowProc(window_, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    try {
        Timer();
    } catch (...) {
        Application->HandleException(this);
    }
}

void TUxTimer::Synchronize(const TThreadMethod& Method) {
    if (IsMainThread()) {
        Method();
        return;
    }
    bool running;
    {
        std::lock_guard lock(shared_->mutex);
        running = shared_->running;
    }
    // A tick of a worker that is being stopped finds nobody to hand over to; its call
    // is dropped rather than run here, off the window thread.
    if (threaded_ && running && thread_ && !thread_->Terminated()) thread_->Synchronize(Method);
}

void TUxTimer::SynchronizedTick() {
    // The tick may destroy the timer; alive tells whether this object still exists.
    const std::shared_ptr<Shared> shared = shared_;
    ++syncTickDepth_;
    try {
        Timer();
    } catch (...) {
        if (shared->alive.load()) --syncTickDepth_;
        throw;
    }
    if (shared->alive.load()) --syncTickDepth_;
}

void TUxTimer::Timer() {
    if (!shared_->enabled.load() || !shared_->alive.load()) return;
    const TNotifyEvent handler = OnTimer();
    if (handler) handler(this);
}
