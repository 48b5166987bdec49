#pragma once
// A timer that runs OnTimer every Interval milliseconds while Enabled, from the event
// loop (so never while a long loop keeps the program busy). An exception in OnTimer
// goes to the application's HandleException and the timer keeps running.
#include "platform/runtime/Component.h"

class QTimer;

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    unsigned Interval() const { return interval_; }
    // 0 stops the timer.
    void SetInterval(unsigned value);

    TNotifyEvent OnTimer;

protected:
    void Loaded() override;
    // Runs OnTimer.
    virtual void Timer();

private:
    void UpdateTimer();

    bool enabled_ = true;
    unsigned interval_ = 1000;
    QTimer* timer_ = nullptr;
};
