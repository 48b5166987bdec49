#pragma once
// The zip component's password dialog, built in code: a prompt, a masked edit and
// the buttons OK (always), Cancel, Cancel all and Abort (as asked), side by side.
// Cancel all ends with mrNoToAll: no more password questions in this operation;
// Abort ends the operation.
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "zip/ZipArchiver.h"

class TPasswordDlg : public TForm {
public:
    // Dummy selects the construction without a form resource, as the component calls it.
    TPasswordDlg(TComponent* AOwner, int Dummy, TPasswordButtons Buttons);

    // Shows the dialog modally; the typed text when it closed with OK, else "".
    AnsiString ShowModalPwdDlg(const AnsiString& DlgCaption, const AnsiString& MsgTxt);

    TButton* Btn[4] = {};  // OK, Cancel, Cancel all, Abort; null where not shown
    TEdit* PwdEdit = nullptr;
    TLabel* PwdTxt = nullptr;
};
