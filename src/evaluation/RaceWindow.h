#pragma once
// The race replay of up to four runs (TForm4, "Race"); its road and bikes come with the evaluation.
#include "platform/framework/Forms.h"

class TForm4 : public TForm {
public:
    explicit TForm4(TComponent* AOwner);
};
