#pragma once
// The set-up window of the live test screen (TForm13, "Setup for 1024 Speedo
// screen"). Its panels come with the live test screen.
#include "platform/framework/Forms.h"

class TForm13 : public TForm {
public:
    explicit TForm13(TComponent* AOwner);
};
