#pragma once
// The print settings of the printed reports (TForm5, "Choose number of remarklines to
// print"): how many remark lines each slot's legend prints, and the printer font
// ("Times New Roman", 10 points, until the user changes it with "Change printfont").
// The graphic report asks its print dialog.
#include "platform/framework/Forms.h"

class TButton;
class TFontDialog;
class TPrintDialog;
class TRadioGroup;

class TForm5 : public TForm {
public:
    explicit TForm5(TComponent* AOwner);

    TRadioGroup* prt1 = nullptr;
    TRadioGroup* prt2 = nullptr;
    TRadioGroup* prt3 = nullptr;
    TRadioGroup* prt4 = nullptr;
    TButton* Button1 = nullptr;
    TButton* fontbutton = nullptr;
    TPrintDialog* PrintDialog1 = nullptr;
    TFontDialog* fontdialogudprint = nullptr;

    // The remark-line choice of slot 0..3.
    TRadioGroup* RemarkChoice(int slot) const;

    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void fontbuttonClick(TObject* Sender);
};
