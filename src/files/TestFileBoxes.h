#pragma once
// The main window's boxes that show a test slot: the header texts of each slot, the
// engine texts of slot 0 (red), and each slot's weather, with the weather units the
// operator chose (inches of mercury, degrees Fahrenheit). Boxes that are not built
// read as empty and take no text (see platform/framework/ControlValues.h).
#include "files/TestFileRecord.h"
#include "platform/runtime/AnsiString.h"

class TControl;
struct TForm1Controls;

namespace files {

// The box of a header text (remark lines, make, model, owner) of a slot 0..3, or of
// an engine text of slot 0 (null for the engine texts of slots 1..3).
TControl* TestTextBox(const TForm1Controls& controls, SlotTextField field, int slot);

// How many bytes of a box's text go into its slot-0 field: 66 of a remark line, 20 of
// the make and the model, 22 of the owner, the whole field of an engine text.
int TextBoxCopyCount(SlotTextField field);

// The weather as the save takes it from baroedit, tempedit and fugtedit: each box's
// leading number (0 when it has none), pressure converted from inches of mercury
// when inchhgcheck is checked (x 1000 / 29.44), temperature from degrees Fahrenheit
// when fahrenheitcheck is checked ((t - 32) x 5 / 9).
struct TestWeather {
    double pressure = 0.0;     // mbar
    double temperature = 0.0;  // degrees Celsius
    double humidity = 0.0;     // percent
};
TestWeather WeatherFromBoxes(const TForm1Controls& controls);

// The value with that many decimals, as the boxes show numbers ("%.3f" and so on).
AnsiString FixedText(double value, int decimals);

// The texts the weather boxes show for stored values: pressure "%.0f" mbar or
// "%.2f" inches of mercury, temperature "%.0f" Celsius or Fahrenheit, humidity
// "%.0f", by the unit boxes' choices.
AnsiString PressureText(const TForm1Controls& controls, double mbar);
AnsiString TemperatureText(const TForm1Controls& controls, double celsius);
AnsiString HumidityText(double percent);

// Puts a slot's weather into its boxes: slot 0 into baroedit and barobox1 (and the
// temperature and humidity pairs), slots 1..3 into their barobox, tempbox, fugtbox.
void ShowSlotWeather(TForm1Controls& controls, int slot);

}  // namespace files
