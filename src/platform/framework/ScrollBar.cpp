// TScrollBar over QScrollBar. Qt's page step is the thumb's length, so a click
// beside the thumb is redirected to step by LargeChange instead.
#include "platform/framework/ScrollBar.h"

#include <algorithm>

#include <QScrollBar>

#include "platform/framework/QtBridge.h"

using namespace fw::detail;

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner, new QScrollBar(Qt::Horizontal)) {
    SetControlStyle(TControlStyle{csFramed, csDoubleClicks});
    QScrollBar* bar = Bar();
    QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int value) { UserMoved(value); });
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value, so the position set here replaces Qt's own page step. From value 50 with LargeChange
    // 10 a click goes to 60, whatever the thumb's length.
    QObject::connect(bar, &QScrollBar::actionTriggered, bar, [this](int action) {
        QScrollBar* b = Bar();
        if (action == QAbstractSlider::SliderPageStepAdd)
            b->setSliderPosition(std::min(b->maximum(), b->value() + largeChange_));
        else if (action == QAbstractSlider::SliderPageStepSub)
            b->setSliderPosition(std::max(b->minimum(), b->value() - largeChange_));
    });
    SetTabStop(true);
    SetBounds(0, 0, 121, 17);
    ApplyRange();
}

TScrollBar::~TScrollBar() = default;

QScrollBar* TScrollBar::Bar() const { return static_cast<QScrollBar*>(Widget()); }

void TScrollBar::SetKind(TScrollBarKind value) {
    if (kind_ == value) return;
    kind_ = value;
    Bar()->setOrientation(value == sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    // Turning the bar swaps its sides, 121 x 17 becoming 17 x 121. While loading, the bounds are
    // left as they are.
    if (!IsLoading()) SetBounds(Left(), Top(), Height(), Width());
}

void TScrollBar::SetParams(int APosition, int AMin, int AMax) {
    // The checks come before any field is written, so a refused call changes nothing. They are
    // skipped while loading, and Loaded settles the position afterwards.
    if (!IsLoading()) {
        if (AMax < AMin || AMax < pageSize_)
            throw EInvalidOperation("Scroll bar property out of range");
        APosition = std::clamp(APosition, AMin, AMax);
    }
    const bool moved = APosition != position_;
    min_ = AMin;
    max_ = AMax;
    position_ = APosition;
    ApplyRange();
    if (moved && !IsLoading()) Change();
}

void TScrollBar::SetPageSize(int value) {
    if (value == pageSize_) return;
    if (!IsLoading() && (value < 0 || value > max_ - min_ + 1))
        throw EInvalidOperation("Scroll bar property out of range");
    pageSize_ = value;
    ApplyRange();
}

void TScrollBar::SetSmallChange(int value) {
    smallChange_ = value;
    Bar()->setSingleStep(value);
}

void TScrollBar::SetLargeChange(int value) { largeChange_ = value; }

void TScrollBar::ApplyRange() {
    // setRange and setValue can emit valueChanged; the counter makes UserMoved ignore that, or
    // position_ would be overwritten with Qt's clamped value.
    ++applying_;
    QScrollBar* bar = Bar();
    // With Max 100 and PageSize 10 Qt's range ends at 91, where the thumb covers 91 to 100.
    const int top = pageSize_ > 0 ? std::max(min_, max_ - pageSize_ + 1) : max_;
    bar->setRange(min_, std::max(min_, top));
    bar->setPageStep(std::max(1, pageSize_));
    bar->setSingleStep(smallChange_);
    bar->setValue(position_);
    --applying_;
}

void TScrollBar::UserMoved(int value) {
    if (applying_ > 0 || value == position_) return;
    position_ = value;
    if (!IsLoading()) Guarded(this, [this] { Change(); });
}

void TScrollBar::Change() {
    if (OnChange) OnChange(this);
}

void TScrollBar::Loaded() {
    TWinControl::Loaded();
    // The upper bound is raised to min_ if needed, since std::clamp requires ordered bounds.
    // OnChange does not run for this correction.
    const int held = std::clamp(position_, min_, std::max(min_, max_));
    if (held != position_) {
        position_ = held;
        ApplyRange();
    }
}
