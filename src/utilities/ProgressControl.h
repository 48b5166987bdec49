#pragma once
// Drives any progress-showing control by the names of its published limit and
// position properties, so code such as a file copy can report progress without
// knowing the control's class.
//
//     RegisterProgressControl(GetClass("TGauge"), "MaxValue", "MinValue", "Progress");
//     SetProgressMax(bar, size);  SetProgressValue(bar, copied);
//
// The framework's progress bar (TProgressBar: "Max", "Min", "Position") is known
// from the start. A class registered later wins over an earlier entry for the same
// class or an ancestor, and an entry for a class serves its descendants. Setting a
// value on a control no entry applies to, or whose named property is missing or is
// neither an integer, a floating-point nor a variant property, does nothing.
#include "platform/runtime/Published.h"

class TControl;

// Property names longer than 63 characters are cut to 63.
void RegisterProgressControl(const TClassInfo* AClass, const AnsiString& MaxPropName,
                             const AnsiString& MinPropName, const AnsiString& ProgressPropName);
// Removes every entry for the class or one of its descendants.
void UnRegisterProgressControl(const TClassInfo* AClass);
bool SupportsProgressControl(TControl* Control);

void SetProgressMax(TControl* Control, int MaxValue);
void SetProgressMin(TControl* Control, int MinValue);
void SetProgressValue(TControl* Control, int ProgressValue);
