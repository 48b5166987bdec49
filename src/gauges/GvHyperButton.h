#pragma once
// TGvHyperButton: a flat push button with an optional glyph beside its caption. While
// the mouse is over it the face lights up in ColorEnter with a one-pixel raised
// border; pressed, the border is sunken and glyph and caption move by a pixel. A
// disabled button still lights up when DisabledAnimate is set, with its caption in
// DisabledText. OnClick fires for a press released over the button and for the
// caption's accelerator.
#include <memory>

#include "gauges/GvAccelerator.h"
#include "gauges/GvGraphicControl.h"

class TGvHyperButton : public TGvGraphicImageControl {
public:
    explicit TGvHyperButton(TComponent* AOwner);
    ~TGvHyperButton() override;

    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* Value) { glyph_->Assign(Value); }
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor Value) { SetAndRepaint(borderColor_, Value); }
    TColor BorderHighlight() const { return borderHighlight_; }
    void SetBorderHighlight(TColor Value) { SetAndRepaint(borderHighlight_, Value); }
    TColor BorderShadow() const { return borderShadow_; }
    void SetBorderShadow(TColor Value) { SetAndRepaint(borderShadow_, Value); }
    TColor ColorEnter() const { return colorEnter_; }
    void SetColorEnter(TColor Value) { SetAndRepaint(colorEnter_, Value); }
    TColor ColorLeave() const { return colorLeave_; }
    void SetColorLeave(TColor Value) { SetAndRepaint(colorLeave_, Value); }
    int Spacing() const { return spacing_; }
    void SetSpacing(int Value) { SetAndRepaint(spacing_, Value); }
    int Margin() const { return margin_; }
    void SetMargin(int Value) { SetAndRepaint(margin_, Value); }
    TGvImageTextLayout Layout() const { return layout_; }
    void SetLayout(TGvImageTextLayout Value) { SetAndRepaint(layout_, Value); }
    TColor DisabledText() const { return disabledText_; }
    void SetDisabledText(TColor Value) { SetAndRepaint(disabledText_, Value); }
    bool DisabledAnimate() const { return disabledAnimate_; }
    void SetDisabledAnimate(bool Value) { SetAndRepaint(disabledAnimate_, Value); }

    bool Down() const { return down_; }
    bool MouseInControl() const { return mouseInControl_; }
    TRect ImageRect() const { return imageRect_; }
    TRect TextBounds() const { return textBounds_; }

    // The caption's accelerator: clicks when enabled; true when taken.
    bool CMDialogChar(char CharCode);
    void SetParent(TWinControl* AParent) override;
    void Click() override {}

protected:
    void Paint() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMTextChanged() override;
    void CMEnabledChanged() override;

private:
    void CalcPaintParams();

    std::unique_ptr<TBitmap> glyph_;
    TColor borderColor_ = clGray;
    TColor borderHighlight_ = clWindow;
    TColor borderShadow_ = clBlack;
    TColor colorEnter_ = static_cast<TColor>(0x000ABED8);
    TColor colorLeave_ = clBtnFace;
    int spacing_ = 5;
    int margin_ = -1;
    TGvImageTextLayout layout_ = ImageLeft;
    TColor disabledText_ = clInactiveCaption;
    bool disabledAnimate_ = true;
    TRect imageRect_;
    TRect textBounds_;
    bool mouseInControl_ = false;
    bool pressed_ = false;
    bool down_ = false;
    gv::detail::Accelerator accelerator_;
};
