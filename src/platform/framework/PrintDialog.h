#pragma once
// The print dialog: Execute lets the user choose where the printer prints - a
// printer of the system or a PDF file - and how many copies. On OK the choice is
// made the printer's (Printer()) target.
#include "platform/framework/CommonDialog.h"

class TPrintDialog : public TCommonDialog {
public:
    using TCommonDialog::TCommonDialog;

    bool Execute() override;

    int Copies() const { return copies_; }
    void SetCopies(int value) { copies_ = value; }

private:
    int copies_ = 1;
};
