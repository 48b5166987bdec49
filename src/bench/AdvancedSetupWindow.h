#pragma once
// The service window "Advanced setup" (TForm9) of the bench electronics, in three
// panels:
//
// - "Zovi electronics": the zovi electronics' port range, the test-button delay
//   (delay_100us) as calibrated at start-up and as tuned, by an up-down whose one
//   step is 50 loop counts, and "Use optimized testbutton delay";
// - "Weatherstation": the converter card's port range, the analog recording delay
//   (delay_17us, the converter's settle time) as calibrated and as tuned, by an
//   up-down of loop counts up to twice the calibrated value, a temperature check
//   that reads the station's temperature input with the delay in force (a settle
//   time too short shows as a wrong temperature), "Use optimized delay" and "Type 2
//   weatherstation";
// - "Check analog voltages": reads one of the ten analog channels (converter inputs
//   3..12) and shows its volts, its channel and its raw value.
//
// The delays act at once; the port ranges, the station type and the optimised-delay
// choices are stored by the main settings file from this window's controls and act
// at the next start. Every paint of the window refreshes the delays and repeats the
// temperature check.
#include "platform/framework/Forms.h"
#include "platform/framework/UpDown.h"
#include "state/AdvancedSetupControls.h"

class TButton;
class TEdit;
class TGroupBox;
class TRadioGroup;

class TForm9 : public TForm, public TForm9Controls {
public:
    explicit TForm9(TComponent* AOwner);
    ~TForm9() override;

    TGroupBox* zovipanel = nullptr;
    TGroupBox* weatherpanel = nullptr;
    TGroupBox* voltagepanel = nullptr;
    TEdit* startupbuttondelay_edit = nullptr;  // calibrated delay_100us
    TEdit* waitbutton_edit = nullptr;          // delay_100us in force
    TUpDown* delaybutton_updown = nullptr;     // steps of 50 loop counts
    TButton* form9ok_button = nullptr;
    TEdit* startupdelay_edit = nullptr;        // calibrated delay_17us
    TEdit* wait_edit = nullptr;                // delay_17us in force
    TUpDown* delay_updown = nullptr;           // loop counts
    TEdit* delaytemp_edit = nullptr;           // "Temperature func. check"
    TButton* checkwait_button = nullptr;
    TRadioGroup* checkvoltagesgroup = nullptr; // "Ch. 1" .. "Ch. 10"
    TEdit* advance_channel = nullptr;
    TEdit* checkvoltageedit = nullptr;
    TEdit* advance_digital = nullptr;
    TButton* checkvoltagesbutton = nullptr;

    void FormCreate(TObject* Sender);
    void FormPaint(TObject* Sender);
    void delay_updownClick(TObject* Sender, TUDBtnType Button);
    void checkwait_buttonClick(TObject* Sender);
    void delaybutton_updownClick(TObject* Sender, TUDBtnType Button);
    void checkvoltagesbuttonClick(TObject* Sender);
    void form9ok_buttonClick(TObject* Sender);

private:
    void CheckTemperature();
};

namespace bench {

// Loop counts of one step of the test-button delay's up-down.
inline constexpr int kButtonDelayStep = 50;
// The converter input of an item of "Select Channel" ("Ch. 1" is input 3, "Ch. 10"
// input 12; no item counts as "Ch. 1").
int CheckedChannelInput(int itemIndex);
// Volts of a 12-bit converter value (4095 is 5 V).
double ConverterVolts(int value);

}  // namespace bench
