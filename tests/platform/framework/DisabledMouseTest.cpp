// The framework's controls take no mouse while disabled, or while the panel they lie on
// is: real clicks, drags and wheel turns on the X server (run with QT_QPA_PLATFORM=xcb).
#include <memory>
#include <string>

#include "support/DisabledMouseCases.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Panel.h"
#include "platform/framework/StringGrid.h"
#include "platform/framework/UpDown.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Strings.h"

namespace {

using disabledmouse::Built;
using disabledmouse::Case;
using disabledmouse::CountsClicks;
using disabledmouse::Place;

// Builders for one parameterized mouse test, each placing a control on the form it is given. A
// builder returns the control to point at, the control whose enabling is switched (the same one,
// except in the panel case), the point to aim at and a function that gives the state a mouse
// action would change. The test runs the shared sequence of its base class once for each builder
// listed at the end. The state functions copy the control's pointer, as the builder's local
// variable is gone when they run.
Built ButtonCase(TForm* form) {
    auto* button = Place<TButton>(form, form, 40, 40, 120, 30);
    return {button, button, Point(60, 15), CountsClicks(button)};
}

Built CheckBoxCase(TForm* form) {
    auto* box = Place<TCheckBox>(form, form, 40, 40, 160, 24);
    box->SetCaption("Weather station");
    return {box, box, Point(8, 12), [box] { return std::to_string(box->Checked()); }};
}

// The point is (222, 106): 30 across and 10 down past three columns of 64 and four rows of 24. The
// state holds the top row beside the selected cell, so a wheel turn that only scrolls shows too.
Built StringGridCase(TForm* form) {
    auto* grid = Place<TStringGrid>(form, form, 20, 20, 330, 200);
    grid->SetColCount(5);
    grid->SetRowCount(30);
    return {grid, grid, Point(64 * 3 + 30, 24 * 4 + 10),
            [grid] { return std::to_string(grid->Col()) + "," + std::to_string(grid->Row()) + " top " +
                            std::to_string(grid->TopRow()); }};
}

Built ListBoxCase(TForm* form) {
    auto* list = Place<TListBox>(form, form, 20, 20, 200, 120);
    // Forty lines in a height of 120 leave the wheel something to scroll.
    for (int i = 0; i < 40; ++i) list->Items()->Add("Run " + IntToStr(i + 1));
    return {list, list, Point(40, 30),
            [list] { return std::to_string(list->ItemIndex()) + " top " + std::to_string(list->TopIndex()); }};
}

// Pointed at the edit field; the wheel goes through the lines. Its handler of the right
// click keeps the field's own menu closed once enabled.
Built ComboBoxCase(TForm* form) {
    auto* combo = Place<TComboBox>(form, form, 40, 40, 160, 24);
    for (const char* line : {"Manual", "Automatic", "Sequential"}) combo->Items()->Add(line);
    // Starting on the first line leaves two more for the wheel to reach.
    combo->SetItemIndex(0);
    combo->OnContextPopup = [](TObject*, TPoint, bool& handled) { handled = true; };
    return {combo, combo, Point(30, 12), [combo] { return std::to_string(combo->ItemIndex()); }};
}

// Pointed at the upper arrow.
Built UpDownCase(TForm* form) {
    // At y 8 of 40 the point is well inside the upper half.
    auto* upDown = Place<TUpDown>(form, form, 40, 40, 20, 40);
    return {upDown, upDown, Point(10, 8), [upDown] { return std::to_string(upDown->Position()); }};
}

// Clicks aim at the middle of the 200 x 120 box and are counted there, while the panel is what
// gets disabled: the box itself is never switched off.
Built GraphicControlOnDisabledPanelCase(TForm* form) {
    auto* panel = Place<TPanel>(form, form, 20, 20, 300, 200);
    auto* box = Place<TPaintBox>(form, panel, 30, 30, 200, 120);
    return {box, panel, Point(100, 60), CountsClicks(box)};
}

class DisabledMouse : public disabledmouse::OnForm {};

TEST_P(DisabledMouse, OnTheXServerNoClickDragOrWheelReachesItUntilEnabledAgain) {
    Run();
}

// A new control needs a builder and an entry here. The entry's name ends the test's name, as in
// Controls/DisabledMouse.../Button, so it must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Controls, DisabledMouse,
                         ::testing::Values(Case{"Button", ButtonCase}, Case{"CheckBox", CheckBoxCase},
                                           Case{"StringGrid", StringGridCase}, Case{"ListBox", ListBoxCase},
                                           Case{"ComboBox", ComboBoxCase}, Case{"UpDown", UpDownCase},
                                           Case{"GraphicControlOnDisabledPanel", GraphicControlOnDisabledPanelCase}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
