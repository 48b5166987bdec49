#pragma once
// The numerical table of the evaluated curves (TForm3, "Numerical graph representation"); its tables come with the evaluation.
#include "platform/framework/Forms.h"

class TForm3 : public TForm {
public:
    explicit TForm3(TComponent* AOwner);
};
