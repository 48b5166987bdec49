#pragma once
// The timer behind the auto-repeat of the step buttons. It ticks every Interval
// milliseconds while enabled; a new interval, and enabling, start the count afresh.
//
// By default it is the framework's TTimer, so ticks come through the event loop. A
// test installs a factory of timers that it drives by hand (a clock it advances), so
// the repeat delays are checked without waiting in real time.
#include <functional>
#include <memory>

class TComponent;

namespace ux {

class RepeatTimer {
public:
    virtual ~RepeatTimer() = default;
    virtual unsigned Interval() const = 0;
    virtual void SetInterval(unsigned milliseconds) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool value) = 0;

    std::function<void()> OnTick;
};

using RepeatTimerFactory = std::function<std::unique_ptr<RepeatTimer>(TComponent* owner)>;

// A new timer for the owner (disabled, interval 1000 ms).
std::unique_ptr<RepeatTimer> MakeRepeatTimer(TComponent* owner);
// Replaces where new timers come from; an empty factory returns to the framework's timer.
void SetRepeatTimerFactory(RepeatTimerFactory factory);

}  // namespace ux
