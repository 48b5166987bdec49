#pragma once
// The colour dialog: Execute lets the user choose Color.
#include "platform/framework/CommonDialog.h"
#include "platform/graphics/Colors.h"

class TColorDialog : public TCommonDialog {
public:
    using TCommonDialog::TCommonDialog;

    bool Execute() override;

    TColor Color() const { return color_; }
    void SetColor(TColor value) { color_ = value; }

private:
    TColor color_ = clBlack;
};
