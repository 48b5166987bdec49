#pragma once
// The left-scale texts of channels 6-10 (TForm11, "Set left scale values 6-10"): per channel the top
// value, nine texts from the top down, the bottom value and the unit that the result
// graph and its printout draw beside the channel's curve. Its creation, the last of
// the program's windows, loads the analog settings file into all four calibration
// windows; "Save settings" stores them all.
#include "platform/framework/Forms.h"
#include "state/AnalogWindowControls.h"

class TButton;

class TForm11 : public TForm, public TForm11Controls {
public:
    explicit TForm11(TComponent* AOwner);
    ~TForm11() override;

    TButton* Button1 = nullptr;

    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);
};
