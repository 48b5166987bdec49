#include "platform/framework/ButtonControl.h"

#include <QAbstractButton>

#include "platform/framework/QtBridge.h"
#include "platform/framework/WidgetStyle.h"

using namespace fw::detail;

TButtonControl::TButtonControl(TComponent* AOwner, QAbstractButton* button) : TWinControl(AOwner, button) {
    // Clicks come from the widget's own click handling, not from the mouse plumbing.
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
    SetTabStop(true);
    ApplyWidgetFont();
    ApplyWidgetColor();
}

TButtonControl::~TButtonControl() = default;

QAbstractButton* TButtonControl::Button() const { return static_cast<QAbstractButton*>(Widget()); }

void TButtonControl::DispatchUserToggle() {
    Guarded(this, [this] { UserToggled(); });
}

void TButtonControl::SetAlignment(TLeftRight value) {
    if (alignment_ == value) return;
    alignment_ = value;
    ApplyWidgetBiDiMode();
}

// Qt lays a button out right to left with its box on the right.
void TButtonControl::ApplyWidgetBiDiMode() {
    const bool boxRight = (alignment_ == taLeftJustify) != UseRightToLeftAlignment();
    Button()->setLayoutDirection(boxRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TButtonControl::CMTextChanged() { Button()->setText(QText(Caption())); }

void TButtonControl::ApplyWidgetFont() {
    TWinControl::ApplyWidgetFont();
    ApplyTextColor(Widget(), Font()->Color());
}

void TButtonControl::ApplyWidgetColor() { ApplyBackground(Widget(), Color()); }
