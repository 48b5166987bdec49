#pragma once
// The live test screen of the main-window tests (TForm12): a borderless full-screen
// window. Its gauges and drawing come with the acquisition loop.
#include "platform/framework/Forms.h"

class TForm12 : public TForm {
public:
    explicit TForm12(TComponent* AOwner);
};
