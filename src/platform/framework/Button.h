#pragma once
// A push button (a Qt push button underneath). Clicking it - with the mouse, with
// Space while it has the focus, with Return on its form when it is the Default
// button, with Escape when it is the Cancel button - sets its form's ModalResult to
// the button's ModalResult (when not mrNone) and runs OnClick.
#include "platform/framework/Forms.h"

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;

    bool Default() const { return default_; }
    void SetDefault(bool value);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value);
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult value) { modalResult_ = value; }

    void Click() override;

protected:
    void CMTextChanged() override;
    // CM_DIALOGCHAR: the caption's accelerator clicks the button.
    void WndProc(TMessage& Message) override;

private:
    bool default_ = false;
    bool cancel_ = false;
    TModalResult modalResult_ = mrNone;
};
