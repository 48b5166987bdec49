#pragma once
// The fuel-injection link window (TForm15); the fuel maps and their grid come with the link.
#include "platform/framework/Forms.h"

class TForm15 : public TForm {
public:
    explicit TForm15(TComponent* AOwner);
};
