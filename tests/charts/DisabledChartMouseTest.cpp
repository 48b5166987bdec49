// The chart takes no mouse while disabled, or while the panel it lies on is: real
// drags and wheel turns on the X server (run with QT_QPA_PLATFORM=xcb).
#include <string>

#include "support/DisabledMouseCases.h"
#include "charts/XYChart.h"
#include "platform/framework/Panel.h"

namespace {

using disabledmouse::Built;
using disabledmouse::Case;
using disabledmouse::Place;

// A chart that pans with the left button held, and the range it shows.
Built PanningChart(TForm* form, TWinControl* parent, TControl* disabled) {
    auto* chart = Place<TXYChart>(form, parent, 10, 10, 300, 200);
    chart->SetRange(1, 0, 0, 240, 152);
    chart->SetMouseAction(maPan);
    return {chart, disabled ? disabled : chart, Point(150, 100), [chart] {
                return std::to_string(double(chart->GetScalePropsX1()->RangeLow())) + " " +
                       std::to_string(double(chart->GetScalePropsY1()->RangeLow()));
            }};
}

Built ChartCase(TForm* form) { return PanningChart(form, form, nullptr); }

Built ChartOnDisabledPanelCase(TForm* form) {
    auto* panel = Place<TPanel>(form, form, 10, 10, 340, 240);
    return PanningChart(form, panel, panel);
}

class DisabledChartMouse : public disabledmouse::OnForm {};

TEST_P(DisabledChartMouse, OnTheXServerNoClickDragOrWheelReachesItUntilEnabledAgain) {
    Run();
}

INSTANTIATE_TEST_SUITE_P(Charts, DisabledChartMouse,
                         ::testing::Values(Case{"Chart", ChartCase}, Case{"ChartOnDisabledPanel", ChartOnDisabledPanelCase}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
