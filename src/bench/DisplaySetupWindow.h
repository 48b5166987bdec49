#pragma once
// The set-up window of the live test screen (TForm13, "Setup for 1024 Speedo
// screen"): for channels 2-5 and 7-10 a name and the choice of dial or column, the
// four dials' ranges and colour bands, and the four columns' eleven scale labels and
// colour bands. Showing the window fills it from the display settings; "Close"
// stores it in them. "Save" (the settings file) and "Lambda Table" (the lambda
// table window) are bound by the program, which sees those windows.
#include <cstdint>

#include "platform/framework/Forms.h"
#include "state/DisplaySettings.h"

class TButton;
class TEdit;
class TGroupBox;
class TRadioGroup;

class TForm13 : public TForm {
public:
    explicit TForm13(TComponent* AOwner);

    struct ChannelControls {
        TGroupBox* panel;        // "Channel 2" .. "Channel 10"
        TEdit* name;             // db_name2 .. db_name10
        TRadioGroup* indicator;  // indicator2 .. indicator10: "Use Dial n" / "Use Column n"
    };
    struct DialEdits {
        TGroupBox* panel;  // "Dial 1" .. "Dial 4"
        TEdit* min;        // d1_0 .. d4_0, "Min. Value"
        TEdit* max;        // d1_10 .. d4_10, "Max. Value"
        TEdit* green;      // dial1_green .. dial4_green, "% Green"
        TEdit* blue;       // dial1_blue .. dial4_blue, "% Blue"
    };
    struct BarEdits {
        TGroupBox* panel;                             // "Bar 1" .. "Bar 4"
        TEdit* labels[state::kColumnLabels];  // b1_0 ("Max.") .. b1_10 ("Min."), top to bottom
        TEdit* green;                         // bar1_green .. bar4_green, "% Green"
        TEdit* blue;                          // bar1_blue .. bar4_blue, "% Blue"
    };

    // In the order of the display settings: channels 2, 3, 4, 5, 7, 8, 9, 10.
    ChannelControls channels[state::kDisplayNames] = {};
    DialEdits dials[4] = {};
    BarEdits bars[4] = {};
    TButton* setup1024save = nullptr;     // "Save"
    TButton* setup1024ok = nullptr;       // "Close"
    TButton* lmb_table_button = nullptr;  // "Lambda Table"

    void FormShow(TObject* Sender);
    void setup1024okClick(TObject* Sender);

private:
    void BuildChannelPanel(int k);
    void BuildDialPanel(int dial);
    void BuildBarPanel(int bar);
    void BuildButtons();
};

namespace bench {

// Fills the window from a layout held as the display settings hold it (76 values,
// eight 10-byte names), and reads the window back into one: each edit a whole number
// and each dial's "Min. Value" not above its "Max. Value", as a test start takes them
// (EConvertError naming the box otherwise), each name cut to its 10 bytes and
// zero-padded.
void ShowLayout(TForm13& form, const std::int32_t* values, const char (*names)[state::kDisplayNameLength]);
void ReadLayout(const TForm13& form, std::int32_t* values, char (*names)[state::kDisplayNameLength]);

}  // namespace bench

// The display settings into the window, and the window into the display settings.
void display_to_setup_form();
void setup_form_to_display();
