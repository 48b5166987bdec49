#pragma once
// The left-scale values of analog channels 1-5 and the lambda scale (TForm6, "Set left scale values"); its edits come with the analog settings file.
#include "platform/framework/Forms.h"

class TForm6 : public TForm {
public:
    explicit TForm6(TComponent* AOwner);
};
