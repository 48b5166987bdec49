#pragma once
// The service window "Advanced setup" (TForm9) of the bench electronics, in three
// panels: "Zovi electronics", "Weatherstation" and "Check analog voltages". It holds
// the port-range, weather-station-type and optimised-delay choices that the main
// settings file stores, set from the settings when the window is created; the delay
// tuning and the check buttons come with the rest of the window.
#include "platform/framework/Forms.h"
#include "state/AdvancedSetupControls.h"

class TGroupBox;

class TForm9 : public TForm, public TForm9Controls {
public:
    explicit TForm9(TComponent* AOwner);
    ~TForm9() override;

    TGroupBox* zovipanel = nullptr;
    TGroupBox* weatherpanel = nullptr;
    TGroupBox* voltagepanel = nullptr;

    void FormCreate(TObject* Sender);
};
