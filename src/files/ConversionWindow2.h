#pragma once
// The conversion values of analog channels 6-10 (TForm10); its edits come with the analog settings file.
#include "platform/framework/Forms.h"

class TForm10 : public TForm {
public:
    explicit TForm10(TComponent* AOwner);
};
