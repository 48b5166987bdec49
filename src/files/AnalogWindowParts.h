#pragma once
// The parts the four calibration windows are built of: a channel's panel of
// conversion values (TForm8, TForm10), a channel's panel of left-scale texts (TForm6,
// TForm11) and the "Save settings" button. Each control is owned by the window, gets
// its name and its design default from the calibration defaults, and is put in its
// place in the window's control record.
#include "files/AnalogSettingsControls.h"
#include "platform/framework/Forms.h"

class TButton;
class TGroupBox;
class TLabel;

namespace files {

// Sizes of the panels, for the windows' layouts.
inline constexpr int kConversionPanelWidth = 144;
inline constexpr int kConversionPanelHeight = 322;
inline constexpr int kLeftScalePanelWidth = 100;
inline constexpr int kLeftScalePanelHeight = 372;
inline constexpr int kPanelGap = 6;
inline constexpr int kWindowMargin = 8;  // from the window's edges to its panels
inline constexpr int kConversionPanelStep = kConversionPanelWidth + kPanelGap;

TLabel* AddLabel(TForm& form, TWinControl* parent, const char* caption, int left, int top, int width = 90);
TEdit* AddEdit(TForm& form, TWinControl* parent, const AnsiString& name, const AnsiString& text, int left, int top,
               int width);
// An edit whose text the analog settings file keeps in one of its text fields: it takes
// no more characters than the field holds, so that what it shows is what is saved and
// what comes back after a restart.
TEdit* AddTextFieldEdit(TForm& form, TWinControl* parent, const AnsiString& name, const AnsiString& text, int left,
                        int top, int width);
TGroupBox* AddPanel(TForm& form, const AnsiString& name, const AnsiString& caption, int left, int top, int width,
                    int height);

// The panel "Channel N" with "* / factor", "Multiply"/"Divide", "+ - factor",
// "Add"/"Subtract", "Time delay" and "Invert", from the top.
void BuildConversionPanel(TForm& form, int channel, int left, int top, const ConversionSlots& slots);
// The panel "Channel N" with "Top value", the nine texts, "Bottom value" and "Text".
void BuildLeftScalePanel(TForm& form, int channel, int left, int top, const LeftScaleSlots& slots);

// "Save settings" at the bottom right of the window's client area.
TButton* AddSaveButton(TForm& form, const char* name);

// The design text of a number field ("1", "0").
AnsiString DesignNumberText(float value);

}  // namespace files
