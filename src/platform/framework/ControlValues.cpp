/*
 * Each function turns a null pointer into a default result or a no-op and otherwise forwards to
 * the control's own member, so a pointer passed here must be null or point to a live control.
 */
#include "platform/framework/ControlValues.h"

#include "platform/framework/CheckBox.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"

namespace fw {

AnsiString TextOf(const TControl* control) { return control != nullptr ? control->Text() : AnsiString(); }

void SetTextOf(TControl* control, const AnsiString& text) {
    if (control != nullptr) control->SetText(text);
}

bool CheckedOf(const TCheckBox* box) { return box != nullptr && box->Checked(); }

void SetCheckedOf(TCheckBox* box, bool checked) {
    if (box != nullptr) box->SetChecked(checked);
}

bool CheckedOf(const TRadioButton* button) { return button != nullptr && button->Checked(); }

void SetCheckedOf(TRadioButton* button, bool checked) {
    if (button != nullptr) button->SetChecked(checked);
}

int ItemIndexOf(const TRadioGroup* group) { return ItemIndexOr(group, -1); }

// whenMissing stands in only for a null group: ItemIndexOr(group, 0) gives 0 for null, but still
// -1 for an existing group with none chosen.
int ItemIndexOr(const TRadioGroup* group, int whenMissing) {
    return group != nullptr ? group->ItemIndex() : whenMissing;
}

// The index goes on without a range check here.
void SetItemIndexOf(TRadioGroup* group, int index) {
    if (group != nullptr) group->SetItemIndex(index);
}

void SetEnabledOf(TControl* control, bool enabled) {
    if (control != nullptr) control->SetEnabled(enabled);
}

}  // namespace fw
