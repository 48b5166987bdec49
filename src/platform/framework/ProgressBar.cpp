#include "platform/framework/ProgressBar.h"

#include <algorithm>

#include <QDateTime>
#include <QProgressBar>

#include "platform/runtime/Published.h"

const TClassInfo* TProgressBar::ClassInfo() {
    static const TClassInfo* info = [] {
        fw::Publish<TProgressBar, TWinControl>("TProgressBar")
            .Integer("Max", &TProgressBar::Max, &TProgressBar::SetMax, 100)
            .Integer("Min", &TProgressBar::Min, &TProgressBar::SetMin, 0)
            .Integer("Position", &TProgressBar::Position, &TProgressBar::SetPosition, 0)
            .Creatable();
        return GetClass("TProgressBar");
    }();
    return info;
}

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner, new QProgressBar) {
    ClassInfo();  // published before the first bar exists
    auto* bar = static_cast<QProgressBar*>(Widget());
    bar->setTextVisible(false);
    SetBounds(0, 0, 150, 16);
    SetTabStop(false);
    ShowValues();
}

TProgressBar::~TProgressBar() = default;

void TProgressBar::SetMin(int value) {
    min_ = value;
    max_ = std::max(max_, min_);
    position_ = std::clamp(position_, min_, max_);
    ShowValues();
}

void TProgressBar::SetMax(int value) {
    max_ = value;
    min_ = std::min(min_, max_);
    position_ = std::clamp(position_, min_, max_);
    ShowValues();
}

void TProgressBar::SetPosition(int value) {
    position_ = std::clamp(value, min_, max_);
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
