#pragma once
// A component that watches the messages of a windowed control without being derived
// from it: BeforeMessage sees each message before the control's own procedure and may
// swallow it (Handled), AfterMessage sees it afterwards with the result set. Several
// hooks may watch one control. Destroying the control, or the hook, detaches it.
#include "platform/framework/Controls.h"

class TUxWindowHook : public TComponent {
public:
    explicit TUxWindowHook(TComponent* AOwner);
    ~TUxWindowHook() override;

    bool Active() const { return active_; }
    void SetActive(bool value);
    TWinControl* WinControl() const { return control_; }
    void SetWinControl(TWinControl* value);

    THookMessageEvent BeforeMessage;
    THookMessageEvent AfterMessage;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void HookControl();
    void UnhookControl();

    bool active_ = true;
    TWinControl* control_ = nullptr;
    THookId hookId_ = 0;
};
