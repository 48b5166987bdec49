#pragma once
// TGvShadowButton: a rectangle or rounded rectangle that casts a solid shadow Depth
// pixels toward one of four corners; pressed, the face moves DepthAdjust pixels
// toward its shadow. OnClick fires for a press released on the face and for the
// caption's accelerator.
#include <memory>

#include "gauges/GvAccelerator.h"
#include "gauges/GvGraphicControl.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Pen.h"

enum TGvShadowButtonStyle { ssRectangle, ssRoundRect };
enum TGvShadowDirection { sdTopLeft, sdTopRight, sdBottomLeft, sdBottomRight };

// The face's brush and outline pen, black and lime by default.
class TGvShadowBrush : public TBrush {
public:
    TGvShadowBrush() { SetColor(clBlack); }
};
class TGvShadowPen : public TPen {
public:
    TGvShadowPen() { SetColor(clLime); }
};

class TGvShadowButton : public TGvGraphicImageControl {
public:
    explicit TGvShadowButton(TComponent* AOwner);
    ~TGvShadowButton() override;

    TGvShadowBrush* Brush() const { return brush_.get(); }
    void SetBrush(TBrush* Value) { brush_->Assign(Value); }
    TGvShadowPen* Pen() const { return pen_.get(); }
    void SetPen(TPen* Value) { pen_->Assign(Value); }
    int Depth() const { return depth_; }
    // Values of 2 and below are refused.
    void SetDepth(int Value);
    int DepthAdjust() const { return depthAdjust_; }
    void SetDepthAdjust(int Value) { depthAdjust_ = Value; }
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor Value) { SetAndRepaint(shadowColor_, Value); }
    TColor ShadowOutline() const { return shadowOutline_; }
    void SetShadowOutline(TColor Value) { SetAndRepaint(shadowOutline_, Value); }
    TGvShadowButtonStyle Style() const { return style_; }
    void SetStyle(TGvShadowButtonStyle Value) { SetAndRepaint(style_, Value); }
    TGvShadowDirection Direction() const { return direction_; }
    void SetDirection(TGvShadowDirection Value) { SetAndRepaint(direction_, Value); }
    TGvTextAlignment TextAlign() const { return textAlign_; }
    void SetTextAlign(TGvTextAlignment Value) { SetAndRepaint(textAlign_, Value); }
    TColor DisabledTextColor() const { return disabledTextColor_; }
    void SetDisabledTextColor(TColor Value) { SetAndRepaint(disabledTextColor_, Value); }

    bool Down() const { return down_; }
    // The face as last drawn.
    TRect FaceRect() const { return faceRect_; }

    bool CMDialogChar(char CharCode);
    void SetParent(TWinControl* AParent) override;
    void Click() override {}

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMTextChanged() override;
    void CMFontChanged() override;
    void CMEnabledChanged() override;

private:
    void DrawButton(TCanvas* b);
    void DrawShape(TCanvas* b, const TRect& r) const;

    int depth_ = 4;
    int depthAdjust_ = 2;
    TColor shadowColor_ = clBtnShadow;
    TColor shadowOutline_ = clBtnShadow;
    std::unique_ptr<TGvShadowBrush> brush_;
    std::unique_ptr<TGvShadowPen> pen_;
    TGvShadowButtonStyle style_ = ssRoundRect;
    TGvShadowDirection direction_ = sdBottomRight;
    TGvTextAlignment textAlign_ = vtaCenter;
    TColor disabledTextColor_ = clInactiveCaption;
    bool down_ = false;
    bool pressed_ = false;
    TRect faceRect_;
    gv::detail::Accelerator accelerator_;
};
