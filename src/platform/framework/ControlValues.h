#pragma once
// Reading and setting the values of controls that may not be built (a window under
// test builds only the controls it needs): a missing control reads as empty or
// unchecked, and setting it does nothing.
#include "platform/runtime/AnsiString.h"

class TCheckBox;
class TControl;
class TRadioButton;
class TRadioGroup;

namespace files {

AnsiString TextOf(const TControl* control);
void SetTextOf(TControl* control, const AnsiString& text);
bool CheckedOf(const TCheckBox* box);
void SetCheckedOf(TCheckBox* box, bool checked);
bool CheckedOf(const TRadioButton* button);
void SetCheckedOf(TRadioButton* button, bool checked);
// -1 for a missing group.
int ItemIndexOf(const TRadioGroup* group);
void SetItemIndexOf(TRadioGroup* group, int index);
void SetEnabledOf(TControl* control, bool enabled);

}  // namespace files
