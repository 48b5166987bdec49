#pragma once
// The conversion values of analog channels 1-5 (TForm8); its edits come with the analog settings file.
#include "platform/framework/Forms.h"

class TForm8 : public TForm {
public:
    explicit TForm8(TComponent* AOwner);
};
