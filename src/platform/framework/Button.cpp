// TButton: the pattern of a control on a ready-made Qt widget. The widget is made in
// the constructor and handed to TWinControl, which owns it; Qt's signals are
// connected with the widget as context (so they end with it) and every call into
// the program goes through the exception guard.
#include "platform/framework/Button.h"

#include <QPushButton>

#include "platform/framework/QtBridge.h"

using namespace fw::detail;

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new QPushButton) {
    SetControlStyle(TControlStyle{csSetCaption, csDoubleClicks});
    auto* button = static_cast<QPushButton*>(Widget());
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, [this] { Guarded(this, [this] { Click(); }); });
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
    ApplyWidgetFont();
}

TButton::~TButton() = default;

void TButton::SetDefault(bool value) {
    default_ = value;
    static_cast<QPushButton*>(Widget())->setDefault(value);
}

void TButton::SetCancel(bool value) { cancel_ = value; }

void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this); form && modalResult_ != mrNone) form->SetModalResult(modalResult_);
    TWinControl::Click();
}

void TButton::CMTextChanged() { static_cast<QPushButton*>(Widget())->setText(QText(Caption())); }

void TButton::WndProc(TMessage& Message) {
    if (Message.Msg == CM_DIALOGCHAR && Enabled() && Showing() &&
        IsAccel(static_cast<WORD>(Message.WParam), Caption())) {
        Click();
        Message.Result = 1;
        return;
    }
    TWinControl::WndProc(Message);
}
