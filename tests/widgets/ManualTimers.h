#pragma once
// A clock the test advances by hand, and the step buttons' repeat timers on it: while
// installed, every repeat timer the buttons make ticks only when the test moves the
// clock on, at the exact milliseconds a window timer would.
#include <algorithm>
#include <memory>
#include <vector>

#include "utilities/RepeatTimer.h"

class ManualClock {
public:
    ManualClock() {
        ux::SetRepeatTimerFactory([this](TComponent*) {
            auto timer = std::make_unique<Timer>(this);
            timers_.push_back(timer.get());
            return timer;
        });
    }
    ~ManualClock() { ux::SetRepeatTimerFactory(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    long long Now() const { return now_; }
    int TimerCount() const { return static_cast<int>(timers_.size()); }

    // Moves the clock on by the milliseconds, firing each due tick at its time.
    void Advance(long long milliseconds) {
        const long long end = now_ + milliseconds;
        while (true) {
            Timer* next = nullptr;
            for (Timer* t : timers_)
                if (t->Enabled() && t->due <= end && (!next || t->due < next->due)) next = t;
            if (!next) break;
            now_ = next->due;
            next->due = now_ + std::max(1u, next->Interval());
            if (next->OnTick) next->OnTick();
        }
        now_ = end;
    }

private:
    class Timer : public ux::RepeatTimer {
    public:
        explicit Timer(ManualClock* clock) : clock_(clock) {}
        ~Timer() override {
            auto& list = clock_->timers_;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
        unsigned Interval() const override { return interval_; }
        void SetInterval(unsigned milliseconds) override {
            if (interval_ == milliseconds) return;
            interval_ = milliseconds;
            Restart();
        }
        bool Enabled() const override { return enabled_; }
        void SetEnabled(bool value) override {
            if (enabled_ == value) return;
            enabled_ = value;
            Restart();
        }

        long long due = 0;

    private:
        void Restart() { due = clock_->now_ + std::max(1u, interval_); }

        ManualClock* clock_;
        unsigned interval_ = 1000;
        bool enabled_ = false;
    };

    long long now_ = 0;
    std::vector<Timer*> timers_;
};
