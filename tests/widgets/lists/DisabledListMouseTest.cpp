// The family's list boxes take no mouse while disabled: real clicks, drags and wheel
// turns on the X server (run with QT_QPA_PLATFORM=xcb).
#include <string>

#include "support/DisabledMouseCases.h"
#include "platform/framework/Panel.h"
#include "widgets/CheckListBox.h"
#include "widgets/ListBox.h"
#include "platform/runtime/Conversions.h"

namespace {

using disabledmouse::Built;
using disabledmouse::Case;
using disabledmouse::Place;

// Builds the cases for a mouse test shared with other controls: a list of 40 items, a point to
// click, and a function that puts the list's visible state into text. The 40 items are far more
// than 150 pixels can show, so a wheel turn that got through would move the top item. The
// fixture's Run does the rest for each case.
template <class Box>
Box* FilledBox(TForm* form, TWinControl* parent) {
    auto* box = Place<Box>(form, parent, 20, 20, 180, 150);
    for (int i = 0; i < 40; ++i) box->Items()->Add("Channel " + IntToStr(i + 1));
    return box;
}

// A click that got through would change the first number, a scroll the second.
std::string ChosenAndTop(TUxCustomListBox* box) {
    return std::to_string(box->ItemIndex()) + " top " + std::to_string(box->TopIndex());
}

// The item's check box, where a click toggles it.
Built CheckListBoxCase(TForm* form) {
    auto* box = FilledBox<TUxCheckListBox>(form, form);
    const TRect item = box->ItemRect(2);
    return {box, box, Point(item.Left + box->GetCheckWidth() / 2, (item.Top + item.Bottom) / 2), [box] {
                std::string checked;
                for (int i = 0; i < box->Items()->Count(); ++i) checked += box->Checked(i) ? 'x' : '.';
                return checked + " " + ChosenAndTop(box);
            }};
}

Built ListBoxOnDisabledPanelCase(TForm* form) {
    auto* panel = Place<TPanel>(form, form, 10, 10, 300, 220);
    // The box sits on the panel, and the panel is handed over beside it in place of the box
    // itself.
    auto* box = FilledBox<TUxCustomListBox>(form, panel);
    return {box, panel, Point(60, 40), [box] { return ChosenAndTop(box); }};
}

class DisabledListMouse : public disabledmouse::OnForm {};

TEST_P(DisabledListMouse, OnTheXServerNoClickDragOrWheelReachesItUntilEnabledAgain) {
    Run();
}

// The case's name becomes part of the test's name, where gtest takes only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(ListBoxes, DisabledListMouse,
                         ::testing::Values(Case{"CheckListBox", CheckListBoxCase},
                                           Case{"ListBoxOnDisabledPanel", ListBoxOnDisabledPanelCase}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
