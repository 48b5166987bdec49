#pragma once
// A captioned frame that holds other controls. It paints an etched frame with its
// caption on the top edge; controls aligned in it (Align) stay inside the frame and
// below the caption.
#include "platform/framework/Controls.h"

class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TComponent* AOwner);
    ~TGroupBox() override;

protected:
    void Paint() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void CMTextChanged() override;
    void CMFontChanged() override;
    // Height of a line of the caption's font.
    int CaptionHeight();
};
