/*
 * Draws a button with an LED and turns mouse and Space presses into toggles. CalcPaintParams
 * places LED and caption and stores their rectangles, which Paint only reads, so a change that
 * moves either must go through it; colour changes just repaint. The input handlers share down_,
 * the drawn state, with pressed_ and spaceDown_ telling what holds it. A completed press clears
 * down_, flips active_ and fires the click last, so handlers see the new state.
 */
#include "gauges/GvPowerButton.h"

#include "gauges/GvPublishedTypes.h"
#include "gauges/GvUtils.h"
#include "platform/framework/Application.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Numbers.h"

namespace {

const bool kPowerButtonPublished = fw::PublishOnFirstUse([] {
    using B = TGvPowerButton;
    fw::Publish<B, TWinControl>("TGvPowerButton")
        .Boolean("Active", &B::Active, &B::SetActive, false)
        .Integer("LedWidth", &B::LedWidth, &B::SetLedWidth, 12)
        .Integer("LedHeight", &B::LedHeight, &B::SetLedHeight, 12)
        .Enum("Layout", GvImageTextLayoutTypeInfo(), &B::Layout, &B::SetLayout, ImageLeft)
        .Integer("Margin", &B::Margin, &B::SetMargin, -1)
        .Integer("Spacing", &B::Spacing, &B::SetSpacing, 5)
        .Object("Palette", MakeClassTypeInfo("TGvPalette"), &B::Palette, &B::SetPalette)
        .Integer("FocusColor", &B::FocusColor, &B::SetFocusColor)
        .Integer("OutlineColor", &B::OutlineColor, &B::SetOutlineColor)
        .Integer("OutlineWidth", &B::OutlineWidth, &B::SetOutlineWidth, 1)
        .Integer("HighlightColor", &B::HighlightColor, &B::SetHighlightColor)
        .Integer("ShadowColor", &B::ShadowColor, &B::SetShadowColor)
        .Integer("BevelWidth", &B::BevelWidth, &B::SetBevelWidth, 2)
        .String("Caption", &B::Caption, &B::SetCaption)
        .InOrder({"Active", "LedWidth", "LedHeight", "Layout", "Margin", "Spacing", "Palette", "FocusColor",
                  "OutlineColor", "OutlineWidth", "HighlightColor", "ShadowColor", "BevelWidth", "Anchors",
                  "Constraints", "Caption", "Color", "DragCursor", "DragKind", "DragMode", "Font", "Enabled",
                  "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop",
                  "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TGvPowerButton::TGvPowerButton(TComponent* AOwner)
    : TGvCustomImageControl(AOwner), palette_(std::make_unique<TGvPalette>()) {
    // csCaptureMouse keeps the moves coming while the button is held, even from outside; MouseMove
    // depends on that.
    SetControlStyle(TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csReplicatable});
    palette_->OnChange = [this](TObject*) { UpdateControlCanvas(); };
    SetBounds(0, 0, 125, 25);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetTabStop(false);
}

// The callback captures this, so it is cut before the members are destroyed.
TGvPowerButton::~TGvPowerButton() { palette_->OnChange = nullptr; }

// --- Properties ---

void TGvPowerButton::SetActive(bool Value) { SetAndRepaint(active_, Value); }
void TGvPowerButton::SetLedWidth(TGvMaxInt Value) { SetAndRelayout(ledWidth_, gv::detail::ToMaxInt(Value)); }
void TGvPowerButton::SetLedHeight(TGvMaxInt Value) { SetAndRelayout(ledHeight_, gv::detail::ToMaxInt(Value)); }
void TGvPowerButton::SetLayout(TGvImageTextLayout Value) { SetAndRelayout(layout_, Value); }
void TGvPowerButton::SetMargin(int Value) { SetAndRelayout(margin_, Value); }
void TGvPowerButton::SetSpacing(int Value) { SetAndRelayout(spacing_, Value); }
void TGvPowerButton::SetFocusColor(TColor Value) { SetAndRepaint(focusColor_, Value); }
void TGvPowerButton::SetOutlineColor(TColor Value) { SetAndRepaint(outlineColor_, Value); }
void TGvPowerButton::SetOutlineWidth(TGvByteInt Value) { SetAndRepaint(outlineWidth_, gv::detail::ToByteInt(Value)); }
void TGvPowerButton::SetHighlightColor(TColor Value) { SetAndRepaint(highlightColor_, Value); }
void TGvPowerButton::SetShadowColor(TColor Value) { SetAndRepaint(shadowColor_, Value); }
void TGvPowerButton::SetBevelWidth(TGvByteInt Value) { SetAndRepaint(bevelWidth_, gv::detail::ToByteInt(Value)); }

// --- Layout and painting ---

void TGvPowerButton::CalcPaintParams(bool Redraw) {
    TCanvas* c = Canvas();
    // The caption is laid out with this canvas, so the button's font must be on it first.
    c->Font()->Assign(Font());
    // With the default widths the inset is 2 + 1 = 3, and a client area of 125 by 25 leaves (3, 3)
    // to (122, 22) for LED and caption.
    const int inset = bevelWidth_ + outlineWidth_;
    const TRect client = Rect(inset, inset, ClientWidth() - inset, ClientHeight() - inset);
    TPoint led;
    CalcImageTextLayout(c, client, Point(0, 0), Caption(), cfImageTextLayout[layout_], margin_, spacing_,
                        Point(ledWidth_, ledHeight_), led, textBounds_);
    ledRect_ = Rect(led.x, led.y, HeldSum(led.x, ledWidth_), HeldSum(led.y, ledHeight_));
    if (Redraw) UpdateControlCanvas();
}

void TGvPowerButton::Paint() {
    ClearBitmapCanvas();
    TCanvas* b = BitmapCanvas();
    TRect r = ClientRect();
    const TColor outline = focused_ ? focusColor_ : outlineColor_;
    // The frames share r and work inwards, each starting where the one before ended.
    DrawFrame3D(b, r, outline, outline, outlineWidth_);
    if (down_) {
        // Sunken: the focus outline gives way to the pressed frame.
        r = ClientRect();
        DrawFrame3D(b, r, outlineColor_, highlightColor_, outlineWidth_);
        DrawFrame3D(b, r, shadowColor_, outlineColor_, bevelWidth_);
    } else {
        DrawFrame3D(b, r, highlightColor_, shadowColor_, bevelWidth_);
    }
    PaintLed(b);
    b->Font()->Assign(Font());
    b->Brush()->SetStyle(bsClear);
    DrawButtonText(b, Caption(), textBounds_, Enabled());
    TGvCustomImageControl::Paint();
}

void TGvPowerButton::PaintLed(TCanvas* ACanvas) {
    // A disabled button fills the LED with its own colour, so neither the lit nor the unlit state
    // shows.
    const TColor color = Enabled() ? palette_->GetColors(active_ ? 1 : 0) : Color();
    // A copy, because the frames shrink it: two of one pixel leave 8 by 8 to fill in a 12 by 12
    // LED. ledRect_ must stay whole for the next paint.
    TRect r = ledRect_;
    DrawFrame3D(ACanvas, r, shadowColor_, highlightColor_, 1);
    DrawFrame3D(ACanvas, r, clBlack, clBlack, 1);
    ACanvas->Brush()->SetColor(color);
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->FillRect(r);
}

// --- Mouse ---

void TGvPowerButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        pressed_ = true;
        down_ = true;
        inside_ = true;
        UpdateControlCanvas();
        // With TabStop off, as the constructor leaves it, a click does not take the focus.
        if (TabStop() && CanFocus()) SetFocus();
    }
    TGvCustomImageControl::MouseDown(Button, Shift, X, Y);
}

void TGvPowerButton::MouseMove(TShiftState Shift, int X, int Y) {
    // While the button holds the mouse, the window system reports no leaving or
    // entering: the moves tell.
    if (pressed_) {
        const bool inside = ClientRect().Contains(Point(X, Y));
        // Both handlers update inside_, so a crossing is acted on once and not at every move.
        if (inside != inside_) {
            if (inside) MouseEnter();
            else MouseLeave();
        }
    }
    TGvCustomImageControl::MouseMove(Shift, X, Y);
}

void TGvPowerButton::MouseEnter() {
    inside_ = true;
    // Lowers the face only for a press that began here; plain hovering leaves it up.
    if (pressed_) down_ = true;
    UpdateControlCanvas();
    TGvCustomImageControl::MouseEnter();
}

void TGvPowerButton::MouseLeave() {
    inside_ = false;
    // MouseUp reads down_, so raising the face here is what cancels a press released outside. A
    // face held down by Space stays down.
    if (pressed_) down_ = false;
    UpdateControlCanvas();
    TGvCustomImageControl::MouseLeave();
}

void TGvPowerButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    pressed_ = false;
    // Kept before down_ is cleared, as the click below still has to know whether the press
    // completed.
    const bool completed = down_;
    if (completed) {
        down_ = false;
        // The flipped value always differs, so the repaint it causes shows the raised face as
        // well.
        SetActive(!active_);
    }
    TGvCustomImageControl::MouseUp(Button, Shift, X, Y);
    // Called on TControl directly because this class overrides Click with an empty body, which
    // keeps other callers of Click from firing OnClick.
    if (completed) TControl::Click();
}

// --- Keyboard and focus ---

void TGvPowerButton::KeyDown(WORD& Key, TShiftState Shift) {
    // The base runs first and gets Key by reference, so a Key it changes is no longer taken for
    // Space.
    TGvCustomImageControl::KeyDown(Key, Shift);
    if (Key != VK_SPACE) return;
    // Key repeat only sets the same flags again; the toggle waits for KeyUp, so a held Space
    // counts once.
    spaceDown_ = true;
    down_ = true;
    UpdateControlCanvas();
}

void TGvPowerButton::KeyUp(WORD& Key, TShiftState Shift) {
    TGvCustomImageControl::KeyUp(Key, Shift);
    // Only a Space that went down here: one pressed elsewhere and released after
    // the focus came here is no press of this button.
    if (Key != VK_SPACE || !spaceDown_) return;
    spaceDown_ = false;
    down_ = false;
    SetActive(!active_);
    TControl::Click();
}

bool TGvPowerButton::CMDialogChar(char CharCode) { return gv::detail::ClickOnAccelerator(this, CharCode); }

void TGvPowerButton::DoEnter() {
    TGvCustomImageControl::DoEnter();
    FocusChanged(true);
}

void TGvPowerButton::DoExit() {
    TGvCustomImageControl::DoExit();
    // Forgets a Space still held when the focus goes, so its release toggles nothing.
    spaceDown_ = false;
    // A face held by the mouse stays down, since the mouse handlers still have to finish that
    // press.
    if (down_ && !pressed_) down_ = false;
    FocusChanged(false);
}

void TGvPowerButton::FocusChanged(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    UpdateControlCanvas();
}

// --- Notifications ---

void TGvPowerButton::BoundsChanged(const TRect& old) {
    TGvCustomImageControl::BoundsChanged(old);
    // A pure move needs no new layout, because the stored rectangles are relative to the button.
    if (old.Width() != Width() || old.Height() != Height()) CalcPaintParams(true);
}

void TGvPowerButton::CMFontChanged() {
    TGvCustomImageControl::CMFontChanged();
    CalcPaintParams(true);
}

void TGvPowerButton::CMTextChanged() {
    TGvCustomImageControl::CMTextChanged();
    CalcPaintParams(true);
    // The accelerator letter is part of the caption, so it is followed anew with each text change.
    UpdateAccelerator();
}

void TGvPowerButton::CMEnabledChanged() {
    // Enabling changes only how caption and LED are drawn, not their places, so a repaint is
    // enough.
    TGvCustomImageControl::CMEnabledChanged();
    UpdateControlCanvas();
}

void TGvPowerButton::UpdateAccelerator() {
    // Keys go through CMDialogChar, so both ways in share one rule for the click.
    accelerator_.Follow(this, [this](char key) { CMDialogChar(key); });
}
