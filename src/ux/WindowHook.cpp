// Message hooks on a control's message path.
#include "ux/WindowHook.h"

TUxWindowHook::TUxWindowHook(TComponent* AOwner) : TComponent(AOwner) {}

// Switching off removes the hook while the control is still known; clearing the control then
// withdraws the free notification.
TUxWindowHook::~TUxWindowHook() {
    SetActive(false);
    SetWinControl(nullptr);
}

void TUxWindowHook::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    if (value) HookControl();
    else UnhookControl();
}

// The hook number belongs to the old control, so it is given back before control_ changes.
void TUxWindowHook::SetWinControl(TWinControl* value) {
    if (value == control_) return;
    UnhookControl();
    if (control_) control_->RemoveFreeNotification(this);
    control_ = value;
    if (control_) control_->FreeNotification(this);
    if (active_) HookControl();
}

void TUxWindowHook::HookControl() {
    // A hookId_ of 0 means not attached; the test keeps one object from hooking twice.
    if (!control_ || hookId_ != 0) return;
    // The events are looked up at each message, so handlers may be set or changed after the hook
    // is attached.
    hookId_ = control_->HookWindow(
        [this](TMessage& m, bool& handled) {
            if (BeforeMessage) BeforeMessage(m, handled);
        },
        [this](TMessage& m, bool& handled) {
            if (AfterMessage) AfterMessage(m, handled);
        });
}

void TUxWindowHook::UnhookControl() {
    if (control_ && hookId_ != 0) control_->UnhookWindow(hookId_);
    hookId_ = 0;
}

void TUxWindowHook::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == control_) {
        hookId_ = 0;  // the control's hooks go with it
        control_ = nullptr;
    }
}
