/*
 * Checks one radio button and unchecks its siblings: a user's click and a call from code both end
 * in SetChecked, which updates the widget and the tab stop, then the siblings, and runs Click
 * last.
 */
#include "platform/framework/RadioButton.h"

#include "platform/framework/RadioWidget.h"

using fw::detail::RadioWidget;

TRadioButton::TRadioButton(TComponent* AOwner)
    : TButtonControl(AOwner, new RadioWidget([this] { DispatchUserToggle(); })) {
    SetTabStop(false);
    SetBounds(0, 0, 113, 17);
}

TRadioButton::~TRadioButton() = default;

void TRadioButton::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    static_cast<RadioWidget*>(Button())->SetState(value);
    SetTabStop(value);
    if (!value) return;
    TurnSiblingsOff();
    if (!IsLoading()) Click();
}

void TRadioButton::TurnSiblingsOff() {
    TWinControl* parent = Parent();
    if (!parent) return;
    // A sibling given false returns before its own TurnSiblingsOff, so the calls go one level
    // deep.
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
            sibling->SetChecked(false);
}

void TRadioButton::UserToggled() { SetChecked(true); }
