// The buttons of the "Weather" page that set test 1's correction factor and its
// rpm-to-speed ratios by hand, and the load-cell check of the "Test settings" page.
#include "app/MainWindowParts.h"
#include "bench/CardPorts.h"
#include "bench/WeatherCorrection.h"
#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "platform/runtime/Format.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TextNumbers.h"

void TForm1::usecorrection_buttonClick(TObject*) {
    bench::TypedWeather typed;
    typed.humidityPct = state::FieldNumber(fugtedit->Text(), "Humidity");
    typed.temperature = state::FieldNumber(tempedit->Text(), "Temperature");
    typed.pressure = state::FieldNumber(baroedit->Text(), "Pressure");
    typed.standard = corrchoice->ItemIndex();
    typed.fahrenheit = fahrenheitcheck->Checked();
    typed.inchHg = inchhgcheck->Checked();
    const bench::LimitedFactor factor = bench::TypedWeatherFactor(typed);
    if (factor.outOfLimits)
        Application->MessageBox(bench::kCorrectionLimitText, bench::kCorrectionLimitCaption,
                                MB_OK | MB_ICONEXCLAMATION);
    corr_factor[0] = factor.factor;
    correctionedit->SetText(Format("%.3f", corr_factor[0]));
    slot_header_words[0][5] = static_cast<std::int16_t>(typed.standard);
}

void TForm1::factor1_buttonClick(TObject*) {
    corr_factor[0] = 1.0;
    correctionedit->SetText("1");
}

// Each checked run takes the rpm typed for 100 speed units as its ratio; every checked
// box is read before any ratio changes.
void TForm1::userpmdata_buttonClick(TObject*) {
    const TEdit* edits[4] = {rpm100kmtedit, rpm100kmtedit2, rpm100kmtedit3, rpm100kmtedit4};
    const TCheckBox* boxes[4] = {run1box, run2box, run3box, run4box};
    double rpm[4] = {};
    for (int run = 0; run < 4; ++run)
        if (boxes[run]->Checked()) rpm[run] = state::FieldNumber(edits[run]->Text(), Format("The rpm of run %d", run + 1));
    for (int run = 0; run < 4; ++run)
        if (boxes[run]->Checked()) slot_header_values[0][run] = rpm[run] * 0.01;
}

// The load cell's converter value per unit of the weighing cell constant.
void TForm1::vcelle_CheckClick(TObject*) {
    const double constant = state::FieldNumber(moment_edit->Text(), "W.cell const.");
    wcelledit->SetText(Format("%.3f", adc_read(15) / constant));
}

void TForm1::BindDataPageHandlers() {
    usecorrection_button->OnClick = [this](TObject* S) { usecorrection_buttonClick(S); };
    factor1_button->OnClick = [this](TObject* S) { factor1_buttonClick(S); };
    userpmdata_button->OnClick = [this](TObject* S) { userpmdata_buttonClick(S); };
    vcelle_Check->OnClick = [this](TObject* S) { vcelle_CheckClick(S); };
}
