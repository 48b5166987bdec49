#pragma once
// The program's first window: an empty main window of the operator's program that
// stands until the bench's main window is built.
#include "platform/framework/Forms.h"

class TStartWindow : public TForm {
public:
    explicit TStartWindow(TComponent* AOwner);
};

extern TStartWindow* StartWindow;
