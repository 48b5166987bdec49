// The gauge family's buttons take no mouse while disabled, or while the panel they lie
// on is: real clicks, drags and wheel turns on the X server (run with QT_QPA_PLATFORM=xcb).
#include <memory>
#include <string>

#include "support/DisabledMouseCases.h"
#include "gauges/GvHyperButton.h"
#include "gauges/GvPowerButton.h"
#include "gauges/GvShadowButton.h"
#include "platform/framework/Panel.h"

namespace {

using disabledmouse::Built;
using disabledmouse::Case;
using disabledmouse::CountsClicks;
using disabledmouse::Place;

// Builds one button per case and hands it to the shared disabled-mouse scenario, together with the
// button itself or the panel it lies on, a point near the button's middle and a function that
// reads its state as text. Comparing that text shows whether the mouse got through.
Built PowerButtonCase(TForm* form) {
    auto* button = Place<TGvPowerButton>(form, form, 40, 40, 125, 25);
    // Active() turns into "0" or "1". The lambda holds a bare pointer, so it may be called only
    // while the button exists.
    return {button, button, Point(60, 12), [button] { return std::to_string(button->Active()); }};
}

Built PowerButtonOnDisabledPanelCase(TForm* form) {
    auto* panel = Place<TPanel>(form, form, 20, 20, 300, 200);
    auto* button = Place<TGvPowerButton>(form, panel, 40, 40, 125, 25);
    return {button, panel, Point(60, 12), [button] { return std::to_string(button->Active()); }};
}

Built ShadowButtonCase(TForm* form) {
    auto* button = Place<TGvShadowButton>(form, form, 40, 40, 120, 40);
    // The state here is the click count, not a toggle.
    return {button, button, Point(60, 20), CountsClicks(button)};
}

Built HyperButtonOnDisabledPanelCase(TForm* form) {
    auto* panel = Place<TPanel>(form, form, 20, 20, 300, 200);
    auto* button = Place<TGvHyperButton>(form, panel, 40, 40, 100, 25);
    return {button, panel, Point(50, 12), CountsClicks(button)};
}

class GvDisabledMouse : public disabledmouse::OnForm {};

TEST_P(GvDisabledMouse, OnTheXServerNoClickDragOrWheelReachesItUntilEnabledAgain) {
    Run();
}

// The table holds the builder functions uncalled, since they need a form. The names become test
// name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Buttons, GvDisabledMouse,
                         ::testing::Values(Case{"PowerButton", PowerButtonCase},
                                           Case{"PowerButtonOnDisabledPanel", PowerButtonOnDisabledPanelCase},
                                           Case{"ShadowButton", ShadowButtonCase},
                                           Case{"HyperButtonOnDisabledPanel", HyperButtonOnDisabledPanelCase}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
