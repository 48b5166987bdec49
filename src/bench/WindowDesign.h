#pragma once
// The design properties of a window that its construction sets first: name, caption,
// border, placement and client size. Windows whose contents come later carry just
// these.
#include "platform/framework/Forms.h"

namespace bench {

struct WindowDesign {
    const char* name;
    const char* caption;
    TFormBorderStyle border;
    int clientWidth;
    int clientHeight;
    TPosition position = poScreenCenter;
};

// Sets the design on a window that is loading (between BeginLoading and EndLoading).
void ApplyWindowDesign(TCustomForm& form, const WindowDesign& design);

// The live test screens: no border, black, always on top, 1024 x 768.
void ApplyLiveScreenDesign(TCustomForm& form, const char* name);

}  // namespace bench
