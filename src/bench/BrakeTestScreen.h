#pragma once
// The live test screen of the brake-controlled tests (TForm17): a borderless
// full-screen window. Its gauges and drawing come with the brake-test loops.
#include "platform/framework/Forms.h"

class TForm17 : public TForm {
public:
    explicit TForm17(TComponent* AOwner);
};
