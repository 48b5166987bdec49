/*
 * Builds a modal password form and returns what was typed together with the button that closed it.
 * The constructor sizes the form by the number of buttons asked for, and RunPasswordDialog creates
 * it, shows it and destroys it.
 */
#include "zip/PasswordDlg.h"

#include <memory>

#include "zip/ZipMessages.h"
#include "zip/ZipUi.h"

namespace {

constexpr int kButtonStep = 124;
constexpr int kButtonWidth = 114;
constexpr int kButtonHeight = 28;

struct ButtonKind {
    TPasswordButton which;
    int captionId;
    TModalResult result;
};
// The order here is the order of the buttons from left to right.
constexpr ButtonKind kButtons[] = {
    {pwbOk, 10152, mrOk},
    {pwbCancel, 10153, mrCancel},
    {pwbCancelAll, 10157, mrNoToAll},
    {pwbAbort, 10158, mrAbort},
};

}  // namespace

TPasswordDlg::TPasswordDlg(TComponent* AOwner, int /*Dummy*/, TPasswordButtons Buttons) : TForm(AOwner) {
    // OK is added whatever the caller asked for, so at least one button is shown.
    Buttons << pwbOk;
    int shown = 0;
    for (const ButtonKind& kind : kButtons) shown += Buttons.Contains(kind.which) ? 1 : 0;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    Font()->SetName("Arial");
    Font()->SetHeight(-12);
    SetWidth(shown * kButtonStep + 35);
    SetHeight(137);

    PwdTxt = new TLabel(this);
    PwdTxt->SetParent(this);
    PwdTxt->SetAutoSize(false);
    PwdTxt->SetBounds(20, 8, 297, 18);

    PwdEdit = new TEdit(this);
    PwdEdit->SetParent(this);
    // Ends level with the last button: for two buttons the field runs from 20 to 258, and the
    // second button from 144 to 258.
    PwdEdit->SetBounds(20, 40, shown * kButtonStep - 10, PwdEdit->Height());
    PwdEdit->SetPasswordChar('*');
    PwdEdit->SetMaxLength(80);

    int position = 0;
    for (const ButtonKind& kind : kButtons) {
        if (!Buttons.Contains(kind.which)) continue;
        auto* button = new TButton(this);
        button->SetParent(this);
        // position grows only for buttons shown, so a kind left out leaves no gap.
        button->SetBounds(20 + kButtonStep * position++, 72, kButtonWidth, kButtonHeight);
        button->SetCaption(LoadZipStr(kind.captionId, ""));
        button->SetModalResult(kind.result);
        button->SetDefault(kind.which == pwbOk);
        button->SetCancel(kind.which == pwbCancel);
        Btn[kind.which] = button;
    }
}

AnsiString TPasswordDlg::ShowModalPwdDlg(const AnsiString& DlgCaption, const AnsiString& MsgTxt) {
    SetCaption(DlgCaption);
    PwdTxt->SetCaption(MsgTxt);
    SetActiveControl(PwdEdit);
    // An empty text can mean a cancelled dialog or OK on an empty field; the modal result tells
    // them apart.
    return ShowModal() == mrOk ? PwdEdit->Text() : AnsiString();
}

namespace zip::detail {

int RunPasswordDialog(TComponent* owner, const AnsiString& caption, const AnsiString& prompt,
                      Set<TPasswordButton> buttons, AnsiString& text) {
    auto dialog = std::make_unique<TPasswordDlg>(owner, 0, buttons);
    text = dialog->ShowModalPwdDlg(caption, prompt);
    return dialog->ModalResult();
}

}  // namespace zip::detail
