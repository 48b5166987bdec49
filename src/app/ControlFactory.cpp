/*
 * Builds the controls of a form in code: a builder creates a control, has it named, parented and
 * placed, then gives it its caption, text or state and returns it for further setup. Label and Box
 * can do without a name and then take a numbered one from RunningName. Those numbers come from
 * counters kept in the factory, so the names depend on the order in which the unnamed controls are
 * built.
 */
#include "app/ControlFactory.h"

#include <cstdio>

#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/Label.h"
#include "platform/framework/Panel.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"
#include "widgets/SpinEdit.h"

namespace app {

void ControlFactory::Place(TControl* control, TWinControl* parent, const char* name, int left, int top, int width,
                           int height) {
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
}

// Raises the counter before using it: with "Label" and a counter at 4 the result is "Label5" and
// the counter stays at 5. The pointer leads into the factory's own buffer, which the next call
// overwrites, so the name must be used before then. A name too long for the buffer is cut short.
const char* ControlFactory::RunningName(const char* kind, int& counter) {
    std::snprintf(nameBuffer_, sizeof nameBuffer_, "%s%d", kind, ++counter);
    return nameBuffer_;
}

TLabel* ControlFactory::Label(TWinControl* parent, const char* caption, int left, int top, const char* name) {
    auto* label = new TLabel(owner_);
    // A label with a name of its own leaves the counter alone, so the running numbers count
    // unnamed labels only.
    Place(label, parent, name != nullptr ? name : RunningName("Label", labels_), left, top, 65, 17);
    label->SetCaption(caption);
    return label;
}

TButton* ControlFactory::Button(TWinControl* parent, const char* name, const char* caption, int left, int top,
                                int width, int height) {
    auto* button = Make<TButton>(parent, name, left, top, width, height);
    button->SetCaption(caption);
    return button;
}

// Shared by Check and Radio; T needs SetCaption and SetChecked. The height is fixed, the width is
// the caller's.
template <class T>
T* ControlFactory::Toggle(TWinControl* parent, const char* name, const char* caption, int left, int top, int width,
                          bool checked) {
    T* toggle = Make<T>(parent, name, left, top, width, 19);
    toggle->SetCaption(caption);
    toggle->SetChecked(checked);
    return toggle;
}

TCheckBox* ControlFactory::Check(TWinControl* parent, const char* name, const char* caption, int left, int top,
                                 int width, bool checked) {
    return Toggle<TCheckBox>(parent, name, caption, left, top, width, checked);
}

TRadioButton* ControlFactory::Radio(TWinControl* parent, const char* name, const char* caption, int left, int top,
                                    int width, bool checked) {
    return Toggle<TRadioButton>(parent, name, caption, left, top, width, checked);
}

TEdit* ControlFactory::Edit(TWinControl* parent, const char* name, const char* text, int left, int top, int width) {
    auto* edit = Make<TEdit>(parent, name, left, top, width, 22);
    edit->SetText(text);
    return edit;
}

TUxSpinEdit* ControlFactory::Spin(TWinControl* parent, const char* name, long double value, long double minValue,
                                  long double maxValue, long double increment, int left, int top, int width,
                                  TValueType type, int decimals) {
    auto* spin = Make<TUxSpinEdit>(parent, name, left, top, width, 22);
    // The limits, decimals and type go in before the value, so that a value of 50 in a range of 10
    // to 100 meets that range and not the one the control started with.
    spin->SetMinValue(minValue);
    spin->SetMaxValue(maxValue);
    spin->SetDecimal(decimals);
    spin->SetValueType(type);
    spin->SetIncrement(increment);
    spin->SetValue(value);
    return spin;
}

TRadioGroup* ControlFactory::Group(TWinControl* parent, const char* name, const char* caption,
                                   std::initializer_list<const char*> items, int itemIndex, int columns, int left,
                                   int top, int width, int height) {
    auto* group = Make<TRadioGroup>(parent, name, left, top, width, height);
    group->SetCaption(caption);
    group->SetColumns(columns);
    // The items must be there before one is selected: itemIndex counts them from 0 in the order
    // given, so 2 picks the last of three.
    for (const char* item : items) group->Items()->Add(item);
    group->SetItemIndex(itemIndex);
    return group;
}

TGroupBox* ControlFactory::Box(TWinControl* parent, const char* caption, int left, int top, int width, int height,
                               const char* name) {
    auto* box = new TGroupBox(owner_);
    // Boxes count apart from labels, so an unnamed box never uses up a label's number.
    Place(box, parent, name != nullptr ? name : RunningName("GroupBox", boxes_), left, top, width, height);
    box->SetCaption(caption);
    return box;
}

TPanel* ControlFactory::Panel(TWinControl* parent, const char* name, int left, int top, int width, int height) {
    auto* panel = Make<TPanel>(parent, name, left, top, width, height);
    // Blanked after the naming and placing, so the panel shows no text whatever caption it had by
    // then.
    panel->SetCaption("");
    return panel;
}

}  // namespace app
