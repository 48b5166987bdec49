/*
 * Drives OnTimer from a QTimer: each change of Enabled or Interval, and the end of loading, goes
 * through UpdateTimer, which starts or stops it.
 */
#include "platform/framework/Timer.h"

#include <QTimer>

#include "platform/framework/QtBridge.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), timer_(new QTimer) {
    QObject::connect(timer_, &QTimer::timeout, timer_, [this] { fw::detail::Guarded(this, [this] { Timer(); }); });
    UpdateTimer();
}

TTimer::~TTimer() { delete timer_; }

void TTimer::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    UpdateTimer();
}

void TTimer::SetInterval(unsigned value) {
    if (interval_ == value) return;
    interval_ = value;
    UpdateTimer();
}

void TTimer::Loaded() {
    TComponent::Loaded();
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    if (IsLoading()) return;
    // QTimer with interval 0 would fire on every pass of the event loop, so 0 stops it; start on a
    // running timer begins the interval anew.
    if (enabled_ && interval_ > 0) timer_->start(static_cast<int>(interval_));
    else timer_->stop();
}

void TTimer::Timer() {
    if (OnTimer) OnTimer(this);
}
