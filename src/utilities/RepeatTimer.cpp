/*
 * Hands out repeat timers from one of two sources. MakeRepeatTimer asks the installed factory on
 * each call, so a factory change affects only timers made afterwards. Without one it wraps a
 * TTimer, to which the interval and enabled calls go straight through and whose ticks come back as
 * OnTick.
 */
#include "utilities/RepeatTimer.h"

#include "platform/framework/Timer.h"

namespace ux {

namespace {

// The framework's window timer, owned by the component the repeat belongs to.
class FrameworkRepeatTimer : public RepeatTimer {
public:
    explicit FrameworkRepeatTimer(TComponent* owner) : timer_(new TTimer(owner)) {
        timer_->SetEnabled(false);
        timer_->OnTimer = [this](TObject*) {
            // OnTick is looked up at the tick, so it may be set, replaced or left empty after
            // construction.
            if (OnTick) OnTick();
        };
    }
    ~FrameworkRepeatTimer() override { delete timer_; }

    unsigned Interval() const override { return timer_->Interval(); }
    void SetInterval(unsigned milliseconds) override { timer_->SetInterval(milliseconds); }
    bool Enabled() const override { return timer_->Enabled(); }
    void SetEnabled(bool value) override { timer_->SetEnabled(value); }

private:
    TTimer* timer_;
};

RepeatTimerFactory& Factory() {
    static RepeatTimerFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<RepeatTimer> MakeRepeatTimer(TComponent* owner) {
    if (Factory()) return Factory()(owner);
    return std::make_unique<FrameworkRepeatTimer>(owner);
}

void SetRepeatTimerFactory(RepeatTimerFactory factory) { Factory() = std::move(factory); }

}  // namespace ux
