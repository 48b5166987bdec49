#pragma once
// The window "Analog channels 1-5 conversion values" (TForm8): per channel a factor
// that multiplies or divides, an offset that is added or subtracted, a time delay and
// an inversion, and the lambda bar colour switch points ("Lmb switchpoints:") of the
// high- and low-resolution live screens. Its controls are the live settings; "Save
// settings" stores all four calibration windows in the analog settings file.
#include "platform/framework/Forms.h"
#include "state/AnalogWindowControls.h"

class TButton;

class TForm8 : public TForm, public TForm8Controls {
public:
    explicit TForm8(TComponent* AOwner);
    ~TForm8() override;

    TButton* saveanasettingsbutton = nullptr;

    void saveanasettingsbuttonClick(TObject* Sender);

private:
    void BuildSwitchPoints(int top);
};
