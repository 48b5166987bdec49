#pragma once
// The left-scale values of analog channels 6-10 (TForm11, "Set left scale values"); its edits come with the analog settings file.
#include "platform/framework/Forms.h"

class TForm11 : public TForm {
public:
    explicit TForm11(TComponent* AOwner);
};
