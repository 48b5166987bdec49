#pragma once
// A rectangle to draw on: its Canvas draws straight onto the parent window's surface
// (clipped to the box); OnPaint redraws it whenever the window repaints that area.
#include "platform/framework/Controls.h"

class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner);

    using TGraphicControl::Canvas;

    TNotifyEvent OnPaint;

protected:
    // Sets the canvas font to Font and the brush colour to Color, then runs OnPaint.
    void Paint() override;
};
