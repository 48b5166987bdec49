#pragma once
// The large 3-D injection map (TForm16, "3D Injection Map"); the plot comes with the link.
#include "platform/framework/Forms.h"

class TForm16 : public TForm {
public:
    explicit TForm16(TComponent* AOwner);
};
