#pragma once
// The window "Set left scale values" (TForm6): the left-scale texts of channels 1-5
// that the result graph and its printout draw beside a channel's curve (top value,
// nine texts from the top down, bottom value, unit), and the lambda scales of the
// high- and low-resolution live screens (eleven values, each drawn at the horizontal
// pixel position beside it). The texts are free text; "Save settings" stores all four
// calibration windows in the analog settings file, 5 characters a text.
#include "platform/framework/Forms.h"
#include "state/AnalogWindowControls.h"

class TButton;

class TForm6 : public TForm, public TForm6Controls {
public:
    explicit TForm6(TComponent* AOwner);
    ~TForm6() override;

    TButton* Button1 = nullptr;

    void Button1Click(TObject* Sender);

private:
    void BuildLambdaScales(int left, int top);
};
