#pragma once
// Reading and setting the values of controls that may not be built (a window under
// test builds only the controls it needs): a missing control reads as empty or
// unchecked, and setting it does nothing.
#include "platform/runtime/AnsiString.h"

class TCheckBox;
class TControl;
class TRadioButton;
class TRadioGroup;

namespace fw {

// A control's text (an edit's text, a label's caption); empty for a missing control.
AnsiString TextOf(const TControl* control);
void SetTextOf(TControl* control, const AnsiString& text);
bool CheckedOf(const TCheckBox* box);
void SetCheckedOf(TCheckBox* box, bool checked);
bool CheckedOf(const TRadioButton* button);
void SetCheckedOf(TRadioButton* button, bool checked);
// The chosen item of a group, -1 for a missing group (as for a group with none chosen).
int ItemIndexOf(const TRadioGroup* group);
// The chosen item of a group, `whenMissing` for a missing group.
int ItemIndexOr(const TRadioGroup* group, int whenMissing);
void SetItemIndexOf(TRadioGroup* group, int index);
void SetEnabledOf(TControl* control, bool enabled);

}  // namespace fw
