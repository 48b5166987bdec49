/*
 * Turns the settings of a step or sweep test into chart points and draws them. The planning
 * functions touch no control, so a plan depends on its settings alone. The preview functions read
 * the page, hand the settings to a planner and pass the resulting ChartPath to Draw. Step settings
 * go through CorrectedStepSettings first; sweep settings are planned as read.
 */
#include "bench/TestSettingsPreview.h"

#include <algorithm>

#include "platform/framework/ControlValues.h"
#include "platform/framework/RadioButton.h"
#include "platform/runtime/Numbers.h"
#include "state/MainWindowControls.h"
#include "widgets/SpinEdit.h"
#include "charts/XYChart.h"

namespace bench {

StepSettings CorrectedStepSettings(StepSettings s) {
    const double minSize = s.rpmSteps ? 250 : 10, minFirst = s.rpmSteps ? 500 : 10;
    s.size = std::max(s.size, minSize);
    s.first = std::max(s.first, minFirst);
    return s;
}

ChartPath PlanStepStaircase(const StepSettings& s) {
    // A size of at least 1 keeps the division for n defined and the loop advancing even for
    // settings that were not corrected.
    const int first = TruncToInt(s.first), size = std::max(TruncToInt(s.size), 1), last = TruncToInt(s.last);
    std::vector<int> steps;
    for (long long v = first; v <= last && static_cast<int>(steps.size()) < kMaxStaircaseSteps; v += size)
        steps.push_back(static_cast<int>(v));
    // First 500, size 250 and last 1200 give n = 700 / 250 = 2: steps 500, 750 and 1000 on an x
    // axis 0..5.
    const long long n = std::min<long long>((static_cast<long long>(last) - first) / size, kMaxStaircaseSteps - 1);
    ChartPath p;
    p.yLow = s.rpmSteps ? first - 1000.0 : 0.0;
    p.yHigh = s.rpmSteps ? last + 1000.0 : 350.0;
    p.xLow = 0;
    p.xHigh = 2.0 * static_cast<double>(n) + 1;
    p.x.push_back(0);
    p.y.push_back(first);
    // The size test is needed too: last 400 with first 500 and size 250 truncates to n = 0
    // although steps is empty.
    for (int j = 0; j <= n && j < static_cast<int>(steps.size()); ++j) {  // n may be negative: no step
        p.x.push_back(2.0 * j), p.y.push_back(steps[j]);
        p.x.push_back(2.0 * j + 1), p.y.push_back(steps[j]);
    }
    return p;
}

ChartPath PlanSweepCurve(const SweepSettings& s) {
    ChartPath p;
    p.xLow = 0, p.xHigh = 351.0;
    p.x.push_back(0), p.y.push_back(0);
    const auto load = [&s](int v) {
        if (!s.roadSimulation) return s.brakeLevel;
        const double a = 0.001 * s.airResistance * v;
        // With an air resistance of 100, speed 100 gives a = 10 and a load of 270 plus the rolling
        // resistance.
        return 2.7 * a * a + s.rollResistance;
    };
    for (int v = 0; v <= 350; ++v) p.x.push_back(v), p.y.push_back(load(v));
    p.yLow = 0;
    // The road load grows with the square of the speed, so its peak is at 350.
    p.yHigh = s.roadSimulation ? load(350) : 100.0;
    return p;
}

}  // namespace bench

namespace {

void Draw(TXYChart* chart, const bench::ChartPath& p) {
    if (chart == nullptr) return;
    TScaleProps* x = chart->GetScalePropsX1();
    TScaleProps* y = chart->GetScalePropsY1();
    x->SetRangeLow(p.xLow);
    x->SetRangeHigh(p.xHigh);
    y->SetRangeLow(p.yLow);
    y->SetRangeHigh(p.yHigh);
    chart->ClearGraf();
    for (std::size_t k = 0; k < p.x.size(); ++k) {
        if (k == 0) chart->MoveTo(p.x[k], p.y[k]);
        else chart->DrawTo(p.x[k], p.y[k]);
    }
    chart->ShowGraf();
}

}  // namespace

void preview_step_staircase() {
    TForm1Controls* f = Form1Controls;
    if (f == nullptr) return;
    bench::StepSettings s;
    s.rpmSteps = fw::CheckedOf(f->rpm_step_radio);
    s.first = ux::SpinValueOf(f->start_rpm_step);
    s.size = ux::SpinValueOf(f->increment_rpm_step);
    s.last = ux::SpinValueOf(f->end_rpm_step);
    const bench::StepSettings c = bench::CorrectedStepSettings(s);
    if (c.size != s.size && f->increment_rpm_step) f->increment_rpm_step->SetValue(c.size);
    if (c.first != s.first && f->start_rpm_step) f->start_rpm_step->SetValue(c.first);
    bench::StepSettings shown = c;
    // The edits are read again after the writes so that the chart follows what they now hold, and
    // the values are corrected once more before planning.
    shown.first = ux::SpinValueOf(f->start_rpm_step);
    shown.size = ux::SpinValueOf(f->increment_rpm_step);
    Draw(f->rpm_step_chart, bench::PlanStepStaircase(bench::CorrectedStepSettings(shown)));
}

void preview_sweep_curve() {
    TForm1Controls* f = Form1Controls;
    if (f == nullptr) return;
    bench::SweepSettings s;
    s.roadSimulation = fw::CheckedOf(f->variable_radio);
    s.rollResistance = ux::SpinValueOf(f->rollresistanceedit);
    s.airResistance = ux::SpinValueOf(f->airresedit);
    s.brakeLevel = ux::SpinValueOf(f->brakeleveledit);
    Draw(f->rpm_step_chart, bench::PlanSweepCurve(s));
}
