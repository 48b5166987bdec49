#pragma once
// Base of the standard dialogs (open, save, print, font, colour): a non-visual
// component whose Execute shows the dialog modally and returns true when the user
// confirmed it. Every dialog passes through the modal layer (ModalAnswers.h).
#include "platform/runtime/Component.h"

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

    virtual bool Execute() = 0;

    // The dialog's window title; empty gives the dialog's usual one.
    const AnsiString& Title() const { return title_; }
    void SetTitle(const AnsiString& value) { title_ = value; }

    TNotifyEvent OnShow;
    TNotifyEvent OnClose;

private:
    AnsiString title_;
};
