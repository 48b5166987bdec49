/*
 * Finds the control for each text of a test slot and carries weather between the boxes and the
 * stored mbar, Celsius and percent. TestTextBox checks field and slot, then picks from one of two
 * tables ordered like SlotTextField. WeatherFromBoxes converts typed values to the stored units,
 * and PressureText and TemperatureText convert back, both directions reading the same two unit
 * check boxes. ShowSlotWeather formats a slot's stored weather with them and fills its boxes.
 */
#include "files/TestFileBoxes.h"

#include <cstdio>

#include "platform/framework/CheckBox.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Edit.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/TextNumbers.h"

namespace files {
namespace {

// Pressure boxes show inches of mercury as 29.44 per 1000 mbar.
constexpr double kInchHgPerBar = 29.44;

TControl* HeaderBox(const TForm1Controls& c, SlotTextField field, int slot) {
    struct Row {
        TControl* boxes[4];
    };
    // Indexed by the field's own value, so the rows must follow the order of SlotTextField from 0;
    // TestTextBox has already checked both indexes.
    const Row rows[] = {
        {{c.remarklinebox1a, c.remarklinebox2a, c.remarklinebox3a, c.remarklinebox4a}},
        {{c.remarklinebox1b, c.remarklinebox2b, c.remarklinebox3b, c.remarklinebox4b}},
        {{c.remarklinebox1c, c.remarklinebox2c, c.remarklinebox3c, c.remarklinebox4c}},
        {{c.makebox1, c.makebox2, c.makebox3, c.makebox4}},
        {{c.modelbox1, c.modelbox2, c.modelbox3, c.modelbox4}},
        {{c.ownerbox1, c.ownerbox2, c.ownerbox3, c.ownerbox4}},
    };
    return rows[field].boxes[slot];
}

TControl* EngineBox(const TForm1Controls& c, SlotTextField field) {
    // stCylinders is entry 0, and the 19 entries must keep the enumeration's order: stCylinders +
    // 2 gives stroke_box1.
    TControl* const boxes[] = {c.cyl_box1,    c.bore_box1,  c.stroke_box1,  c.crbox1,      c.cylheadbox1,
                               c.maxrpmbox1,  c.intakebox1, c.exhaustbox1,  c.ivdbox1,     c.evdbox1,
                               c.ivliftbox1,  c.evliftbox1, c.icenterbox1,  c.ecenterbox1, c.ivobox1,
                               c.evobox1,     c.ivcbox1,    c.evcbox1,      c.additionalbox1};
    return boxes[field - stCylinders];
}

}  // namespace

AnsiString FixedText(double value, int decimals) {
    // The largest double has 309 digits before the point; with sign, point and terminator, 88
    // decimals still fit, and snprintf cuts anything longer.
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return AnsiString(text);
}

TControl* TestTextBox(const TForm1Controls& controls, SlotTextField field, int slot) {
    if (slot < 0 || slot >= state::kSlots || field < 0 || field >= kSlotTextFields) return nullptr;
    if (field < stCylinders) return HeaderBox(controls, field, slot);
    return slot == 0 ? EngineBox(controls, field) : nullptr;
}

int TextBoxCopyCount(SlotTextField field) {
    switch (field) {
        case stRemark1:
        case stRemark2:
        case stRemark3: return 66;
        case stMake:
        case stModel: return 20;
        case stOwner: return 22;
        default: return RecordTextWidth(field);
    }
}

TestWeather WeatherFromBoxes(const TForm1Controls& c) {
    TestWeather weather;
    // Boxes left empty (no weather taken) store 0.
    weather.pressure = state::FieldNumber(fw::TextOf(c.baroedit), "Pressure", state::Blank::IsZero);
    weather.temperature = state::FieldNumber(fw::TextOf(c.tempedit), "Temperature", state::Blank::IsZero);
    weather.humidity = state::FieldNumber(fw::TextOf(c.fugtedit), "Humidity", state::Blank::IsZero);
    // An entry of 29.44 becomes 1000 mbar.
    if (fw::CheckedOf(c.inchhgcheck)) weather.pressure = weather.pressure * 1000.0 * (1.0 / kInchHgPerBar);
    // 68 degrees Fahrenheit gives 36 x 5 / 9 = 20 Celsius.
    if (fw::CheckedOf(c.fahrenheitcheck)) weather.temperature = (weather.temperature - 32.0) * 5.0 * (1.0 / 9.0);
    return weather;
}

AnsiString PressureText(const TForm1Controls& c, double mbar) {
    // Rounding loses a little on the way back: 1013 mbar shows as 29.82, which WeatherFromBoxes
    // turns into about 1012.9.
    return fw::CheckedOf(c.inchhgcheck) ? FixedText(mbar * kInchHgPerBar * 0.001, 2) : FixedText(mbar, 0);
}

AnsiString TemperatureText(const TForm1Controls& c, double celsius) {
    return FixedText(fw::CheckedOf(c.fahrenheitcheck) ? celsius * 9.0 * 0.2 + 32.0 : celsius, 0);
}

AnsiString HumidityText(double percent) { return FixedText(percent, 0); }

void ShowSlotWeather(TForm1Controls& c, int slot) {
    if (slot < 0 || slot >= state::kSlots) return;
    TControl* const pressureBoxes[] = {c.barobox1, c.barobox2, c.barobox3, c.barobox4};
    TControl* const temperatureBoxes[] = {c.tempbox1, c.tempbox2, c.tempbox3, c.tempbox4};
    TControl* const humidityBoxes[] = {c.fugtbox1, c.fugtbox2, c.fugtbox3, c.fugtbox4};
    const AnsiString pressure = PressureText(c, slot_pressure[slot]);
    const AnsiString temperature = TemperatureText(c, slot_temperature[slot]);
    const AnsiString humidity = HumidityText(slot_humidity[slot]);
    // These edits are what WeatherFromBoxes reads, so showing slot 0 also replaces the weather it
    // returns next, now rounded to the shown decimals.
    if (slot == 0) {
        fw::SetTextOf(c.baroedit, pressure);
        fw::SetTextOf(c.tempedit, temperature);
        fw::SetTextOf(c.fugtedit, humidity);
    }
    fw::SetTextOf(pressureBoxes[slot], pressure);
    fw::SetTextOf(temperatureBoxes[slot], temperature);
    fw::SetTextOf(humidityBoxes[slot], humidity);
}

}  // namespace files
