#pragma once
// The window "Analog channels 6-10 conversion values" (TForm10): per channel a factor
// that multiplies or divides, an offset that is added or subtracted, a time delay and
// an inversion. Its controls are the live settings; "Save settings" stores all four
// calibration windows in the analog settings file.
#include "platform/framework/Forms.h"
#include "state/AnalogWindowControls.h"

class TButton;

class TForm10 : public TForm, public TForm10Controls {
public:
    explicit TForm10(TComponent* AOwner);
    ~TForm10() override;

    TButton* Button1 = nullptr;

    void Button1Click(TObject* Sender);
};
