#pragma once
// TGvPowerButton: a push button with a small rectangular LED beside its caption.
// Each completed press toggles Active, which switches the LED between the Low
// (off) and High (on) colour of its palette, and fires OnClick; handlers read
// Active for the new state.
//
// A press completes when the left button goes down on the button and a button is
// released while the face is down: dragging out of the pressed button raises the
// face (a release there toggles nothing), dragging back in lowers it again. With the
// focus, a press and release of Space toggles and clicks too; the caption's
// accelerator (Alt + the letter after "&") clicks without toggling.
#include <memory>

#include "gauges/GvAccelerator.h"
#include "gauges/GvCustomControl.h"
#include "gauges/GvPalette.h"

class TGvPowerButton : public TGvCustomImageControl {
public:
    explicit TGvPowerButton(TComponent* AOwner);
    ~TGvPowerButton() override;

    bool Active() const { return active_; }
    // Changes the state without OnClick.
    void SetActive(bool Value);
    TGvMaxInt LedWidth() const { return ledWidth_; }
    void SetLedWidth(TGvMaxInt Value);
    TGvMaxInt LedHeight() const { return ledHeight_; }
    void SetLedHeight(TGvMaxInt Value);
    TGvImageTextLayout Layout() const { return layout_; }
    void SetLayout(TGvImageTextLayout Value);
    // -1: automatic.
    int Margin() const { return margin_; }
    void SetMargin(int Value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int Value);
    TGvPalette* Palette() const { return palette_.get(); }
    void SetPalette(TGvPalette* Value) { palette_->Assign(Value); }
    TColor FocusColor() const { return focusColor_; }
    void SetFocusColor(TColor Value);
    TColor OutlineColor() const { return outlineColor_; }
    void SetOutlineColor(TColor Value);
    TGvByteInt OutlineWidth() const { return outlineWidth_; }
    // Repaints; caption and LED keep their places until the next size, font or
    // caption change.
    void SetOutlineWidth(TGvByteInt Value);
    TColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor Value);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor Value);
    TGvByteInt BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(TGvByteInt Value);

    // Where the LED and the caption are drawn.
    TRect LedRect() const { return ledRect_; }
    TRect TextBounds() const { return textBounds_; }
    // The face is drawn pressed.
    bool Down() const { return down_; }

    // Draws the LED into the canvas.
    void PaintLed(TCanvas* ACanvas);
    // Places LED and caption anew; repaints when Redraw is set.
    void CalcPaintParams(bool Redraw);

    // A character typed for the window: the caption's accelerator clicks (without
    // toggling) when the button is enabled. True when the character was taken.
    bool CMDialogChar(char CharCode);

    // OnClick comes only from a completed press, Space and the accelerator.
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
    void BoundsChanged(const TRect& old) override;
    void CMFontChanged() override;
    void CMTextChanged() override;
    void CMEnabledChanged() override;

private:
    template <class T>
    void SetAndRelayout(T& field, const T& value) {
        if (gv::detail::StoreChanged(field, value)) CalcPaintParams(true);
    }
    void FocusChanged(bool focused);
    void UpdateAccelerator();

    bool active_ = false;
    int ledWidth_ = 12;
    int ledHeight_ = 12;
    std::unique_ptr<TGvPalette> palette_;
    int bevelWidth_ = 2;
    TColor highlightColor_ = clBtnHighlight;
    TColor shadowColor_ = clBtnShadow;
    TColor outlineColor_ = clBlack;
    int outlineWidth_ = 1;
    int spacing_ = 5;
    int margin_ = -1;
    TGvImageTextLayout layout_ = ImageLeft;
    bool focused_ = false;
    TColor focusColor_ = clBlue;
    bool pressed_ = false;     // the left button went down here and is held
    bool down_ = false;        // the face is drawn pressed
    bool inside_ = false;      // the mouse was last seen over the button
    bool spaceDown_ = false;   // Space went down while the button had the focus
    TRect textBounds_;
    TRect ledRect_;
    gv::detail::Accelerator accelerator_;
};
