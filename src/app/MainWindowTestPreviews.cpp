// The "Test settings" page's preview chart and its handlers: the step radios set the
// step edits for rpm or speed steps, and the step and sweep settings redraw the
// staircase or the brake-load curve.
#include "app/MainWindowParts.h"
#include "bench/TestSettingsPreview.h"
#include "charts/XYChart.h"

// The chart starts at top 500, just under the preset panel's lower edge at 492, and ends at 1000
// like the calibration box.
void TForm1::BuildTestPreviewChart() {
    rpm_step_chart = new TXYChart(this);
    rpm_step_chart->SetName("rpm_step_chart");
    rpm_step_chart->SetParent(testsettingsside);
    rpm_step_chart->SetBounds(346, 500, 654, 180);
}

// The values a, b and c are the first step, the step size and the last step. The edits' limits
// stay as built, 0 to 30000, for speed steps too.
void TForm1::SetStepEdits(const char* first, const char* last, double increment, double a, double b, double c) {
    step_first_label->SetCaption(first);
    step_last_label->SetCaption(last);
    for (TUxSpinEdit* e : {start_rpm_step, increment_rpm_step, end_rpm_step}) e->SetIncrement(increment);
    start_rpm_step->SetValue(a);
    increment_rpm_step->SetValue(b);
    end_rpm_step->SetValue(c);
}

// Replaces whatever the edits hold, also the 4000, 1000 and 8000 they are built with. The redraw
// comes last so that it follows the new values.
void TForm1::rpm_step_radioClick(TObject*) {
    SetStepEdits("First Rpm step", "Last Rpm step", 250, 6000, 1000, 10000);
    preview_step_staircase();
}

void TForm1::speed_step_radioClick(TObject*) {
    SetStepEdits("First Speed step", "Last Speed step", 10, 100, 20, 200);
    preview_step_staircase();
}

// Redraws without resetting the edits, unlike the step radios.
void TForm1::update_step_settingsClick(TObject*) { preview_step_staircase(); }
void TForm1::update_sweep_settingsClick(TObject*) { preview_sweep_curve(); }

void TForm1::BindTestPreviewHandlers() {
    rpm_step_radio->OnClick = [this](TObject* Sender) { rpm_step_radioClick(Sender); };
    speed_step_radio->OnClick = [this](TObject* Sender) { speed_step_radioClick(Sender); };
    update_step_settings->OnClick = [this](TObject* Sender) { update_step_settingsClick(Sender); };
    update_sweep_settings->OnClick = [this](TObject* Sender) { update_sweep_settingsClick(Sender); };
    for (TRadioButton* r : {variable_radio, const_brake_radio}) r->OnClick = [](TObject*) { preview_sweep_curve(); };
    // Any change in these three edits redraws the curve at once, without the update button.
    for (TUxSpinEdit* e : {brakeleveledit, rollresistanceedit, airresedit}) e->OnChange = [](TObject*) { preview_sweep_curve(); };
}
