#pragma once
// How the probes of the program and of the framework show and hide a window.
#include "platform/framework/Forms.h"

namespace probe {

inline QWidget* ShowForm(TCustomForm* form) {
    form->Show();
    return form->Widget();
}

inline void HideForm(TCustomForm* form) { form->Hide(); }

}  // namespace probe
