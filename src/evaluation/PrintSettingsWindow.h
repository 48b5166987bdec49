#pragma once
// The print settings of the graphic report (TForm5); its choices come with the report.
#include "platform/framework/Forms.h"

class TForm5 : public TForm {
public:
    explicit TForm5(TComponent* AOwner);
};
