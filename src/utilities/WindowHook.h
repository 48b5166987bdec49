#pragma once
// A component that watches the messages of a windowed control without being derived
// from it: BeforeMessage sees each message (except WM_QUIT) before the control's own
// procedure and may swallow it (Handled); AfterMessage sees each message that was not
// swallowed afterwards, with the result set.
//
// Any number of hooks may watch one control; they share one hook on the control's
// message path and are visited from the one attached last to the one attached first,
// each chain stopping at the first that sets Handled (a before-handler that sets it
// also keeps the message from the control and from every after-handler). Setting
// Active false and true again re-attaches a hook at the end of the chain, so that it
// is visited first. An exception from a handler goes to the application's
// HandleException and the visit goes on. Destroying the control or the hook detaches
// it; the control's path is left as it was when the last hook leaves.
#include <memory>

#include "platform/framework/Controls.h"

namespace ux::detail {
class ControlHook;
}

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

    // In a component stream: "IsForm", true for a hook on its owner form (stored so,
    // without a reference to the form); read back true, it hooks the owner form.
    void DefineProperties(TFiler* Filer) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    virtual void DoBeforeMessage(TMessage& Msg, bool& Handled);
    virtual void DoAfterMessage(TMessage& Msg, bool& Handled);

private:
    friend class ux::detail::ControlHook;
    void HookControl();
    void UnhookControl();
    bool OnItsForm() const;

    bool active_ = true;
    bool destroying_ = false;
    TWinControl* control_ = nullptr;
    std::shared_ptr<ux::detail::ControlHook> attached_;
};
