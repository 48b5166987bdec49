#include "platform/framework/ProgressBar.h"

#include <algorithm>

#include <QDateTime>
#include <QProgressBar>

#include "platform/runtime/Published.h"

// Published with the framework's other controls (the register publishes them when it
// is first asked).
const TClassInfo* TProgressBar::ClassInfo() {
    static const TClassInfo* info = GetClass("TProgressBar");
    return info;
}

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner, new QProgressBar) {
    auto* bar = static_cast<QProgressBar*>(Widget());
    bar->setTextVisible(false);
    SetBounds(0, 0, 150, 16);
    SetTabStop(false);
    ShowValues();
}

TProgressBar::~TProgressBar() = default;

// While loading, the values are kept as given (a stored form sets them in any order)
// and Loaded holds them to each other.
void TProgressBar::SetMin(int value) {
    min_ = value;
    if (!IsLoading()) {
        max_ = std::max(max_, min_);
        position_ = std::clamp(position_, min_, max_);
    }
    ShowValues();
}

void TProgressBar::SetMax(int value) {
    max_ = value;
    if (!IsLoading()) {
        min_ = std::min(min_, max_);
        position_ = std::clamp(position_, min_, max_);
    }
    ShowValues();
}

void TProgressBar::SetPosition(int value) {
    position_ = IsLoading() ? value : std::clamp(value, min_, max_);
    ShowValues();
}

void TProgressBar::Loaded() {
    TWinControl::Loaded();
    max_ = std::max(max_, min_);
    position_ = std::clamp(position_, min_, max_);
    ShowValues();
}

void TProgressBar::ShowValues() {
    auto* bar = static_cast<QProgressBar*>(Widget());
    bar->setRange(min_, max_);
    bar->setValue(position_);
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (!bar->isVisible()) return;
    if (position_ == min_ || position_ == max_ || now - shownAt_ >= 16) {
        bar->repaint();
        shownAt_ = now;
    } else {
        bar->update();
    }
}
