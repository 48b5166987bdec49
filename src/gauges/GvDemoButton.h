#pragma once
// TGvDemoButton: a push button with a window of its own, an optional tiled
// background bitmap, an outline that turns to FocusColor while it has the focus, a
// raised bevel (sunken while pressed; none in Flat style until the mouse comes over
// it), a caption in 3-D text, and separate fonts for the hovered and the normal state.
//
// OnClick fires for a press released inside the button, for Space pressed and
// released while it has the focus (held Space does not repeat) and for the caption's
// accelerator.
#include <memory>

#include "gauges/GvAccelerator.h"
#include "gauges/GvCustomControl.h"
#include "gauges/GvFont3D.h"

class TGvDemoButton : public TGvCustomImageControl {
public:
    explicit TGvDemoButton(TComponent* AOwner);
    ~TGvDemoButton() override;

    TBitmap* Bitmap() const { return bitmap_.get(); }
    void SetBitmap(TBitmap* Value) { bitmap_->Assign(Value); }
    TFont* FontEnter() const { return fontEnter_.get(); }
    void SetFontEnter(TFont* Value) { fontEnter_->Assign(Value); }
    TFont* FontLeave() const { return fontLeave_.get(); }
    void SetFontLeave(TFont* Value) { fontLeave_->Assign(Value); }
    TGvFont3D* Font3D() const { return font3D_.get(); }
    void SetFont3D(TGvFont3D* Value) { font3D_->Assign(Value); }
    TGvByteInt BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(TGvByteInt Value) { SetAndRepaint(bevelWidth_, gv::detail::ToByteInt(Value)); }
    int OutlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(int Value) { SetAndRepaint(outlineWidth_, Value); }
    TColor OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(TColor Value) { SetAndRepaint(outlineColor_, Value); }
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor Value) { SetAndRepaint(shadowColor_, Value); }
    TColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor Value) { SetAndRepaint(highlightColor_, Value); }
    TColor FocusColor() const { return focusColor_; }
    void SetFocusColor(TColor Value) { SetAndRepaint(focusColor_, Value); }
    TGvTextAlignment TextAlignment() const { return textAlignment_; }
    void SetTextAlignment(TGvTextAlignment Value) { SetAndRepaint(textAlignment_, Value); }
    TColor DisabledTextColor() const { return disabledTextColor_; }
    void SetDisabledTextColor(TColor Value) { SetAndRepaint(disabledTextColor_, Value); }
    bool Flat() const { return flat_; }
    void SetFlat(bool Value) { SetAndRepaint(flat_, Value); }

    bool Down() const { return down_; }
    bool MouseInControl() const { return mouseInControl_; }

    bool CMDialogChar(char CharCode);
    void Click() override {}

protected:
    void Paint() override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyUp(WORD& Key, TShiftState Shift) override;
    void DoEnter() override;
    void DoExit() override;
    void CMTextChanged() override;
    void CMEnabledChanged() override;

private:
    void DoMouseDown(int X, int Y);
    void FocusChanged(bool focused);

    std::unique_ptr<TBitmap> bitmap_;
    std::unique_ptr<TFont> fontEnter_;
    std::unique_ptr<TFont> fontLeave_;
    int bevelWidth_ = 2;
    int outlineWidth_ = 1;
    TColor outlineColor_ = clBlack;
    TColor shadowColor_ = clBtnShadow;
    TColor highlightColor_ = clBtnHighlight;
    TColor focusColor_ = clBlue;
    TGvTextAlignment textAlignment_ = vtaCenter;
    TColor disabledTextColor_ = clInactiveCaption;
    std::unique_ptr<TGvFont3D> font3D_;
    bool flat_ = false;
    bool mouseInControl_ = false;
    bool focused_ = false;
    bool down_ = false;
    bool pressed_ = false;
    gv::detail::Accelerator accelerator_;
};
