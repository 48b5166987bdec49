/*
 * Turns mouse, keyboard and focus input into a few state flags and redraws the whole face from
 * them. Handlers change down_, pressed_, mouseInControl_ or focused_ and then call
 * UpdateControlCanvas; Paint only reads the flags. pressed_ means a press is in progress, down_
 * that the button looks sunken, and a click needs both at release.
 */
#include "gauges/GvDemoButton.h"

#include "gauges/GvPublishedTypes.h"
#include "gauges/GvUtils.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/graphics/Canvas.h"

namespace {
void SetArialBold(TFont* font, TColor color) {
    font->SetName("Arial");
    font->SetSize(12);
    font->SetColor(color);
    font->SetStyle(TFontStyles{fsBold});
}
}  // namespace

namespace {

const bool kDemoButtonPublished = fw::PublishOnFirstUse([] {
    using B = TGvDemoButton;
    // The defaults 2, 1, vtaCenter and false repeat the member initialisers in the class; keep the
    // two in step.
    fw::Publish<B, TWinControl>("TGvDemoButton")
        .Object("FontEnter", FontClassInfo(), &B::FontEnter, &B::SetFontEnter)
        .Object("FontLeave", FontClassInfo(), &B::FontLeave, &B::SetFontLeave)
        .Object("Bitmap", BitmapClassInfo(), &B::Bitmap, &B::SetBitmap)
        .Integer("OutlineColor", &B::OutlineColor, &B::SetOutlineColor)
        .Integer("ShadowColor", &B::ShadowColor, &B::SetShadowColor)
        .Integer("HighlightColor", &B::HighlightColor, &B::SetHighlightColor)
        .Integer("BevelWidth", &B::BevelWidth, &B::SetBevelWidth, 2)
        .Integer("OutlineWidth", &B::OutlineWidth, &B::SetOutlineWidth, 1)
        .Enum("TextAlignment", GvTextAlignmentTypeInfo(), &B::TextAlignment, &B::SetTextAlignment, vtaCenter)
        .Integer("DisabledTextColor", &B::DisabledTextColor, &B::SetDisabledTextColor)
        .Integer("FocusColor", &B::FocusColor, &B::SetFocusColor)
        .Object("Font3D", MakeClassTypeInfo("TGvFont3D"), &B::Font3D, &B::SetFont3D)
        .Boolean("Flat", &B::Flat, &B::SetFlat, false)
        .String("Caption", &B::Caption, &B::SetCaption)
        .InOrder({"FontEnter", "FontLeave", "Bitmap", "OutlineColor", "ShadowColor", "HighlightColor", "BevelWidth",
                  "OutlineWidth", "TextAlignment", "DisabledTextColor", "FocusColor", "Font3D", "Flat", "Anchors",
                  "BiDiMode", "Constraints", "Caption", "Color", "DragCursor", "DragKind", "DragMode", "Enabled",
                  "ParentBiDiMode", "ParentColor", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop",
                  "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TGvDemoButton::TGvDemoButton(TComponent* AOwner)
    : TGvCustomImageControl(AOwner), bitmap_(std::make_unique<TBitmap>()), fontEnter_(std::make_unique<TFont>()),
      fontLeave_(std::make_unique<TFont>()), font3D_(std::make_unique<TGvFont3D>()) {
    // Paint fills the whole client area, hence csOpaque. Without csDoubleClicks the second press
    // of a fast pair arrives as an ordinary press, so quick clicking counts each one.
    SetControlStyle(ControlStyle() << csOpaque >> csDoubleClicks);
    SetArialBold(fontEnter_.get(), clRed);
    SetArialBold(fontLeave_.get(), clBlack);
    // The setters for the bitmap, fonts and 3-D text only assign; the repaint comes from these
    // handlers, which also catch changes made directly on the objects.
    const auto repaint = [this](TObject*) { UpdateControlCanvas(); };
    bitmap_->OnChange = repaint;
    fontEnter_->OnChange = repaint;
    fontLeave_->OnChange = repaint;
    font3D_->OnChange = repaint;
    SetBounds(Left(), Top(), 150, 25);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetTabStop(false);
}

TGvDemoButton::~TGvDemoButton() {
    // The handlers capture this, so they are detached before the members and the base they use are
    // torn down.
    bitmap_->OnChange = nullptr;
    fontEnter_->OnChange = nullptr;
    fontLeave_->OnChange = nullptr;
    font3D_->OnChange = nullptr;
}

void TGvDemoButton::Paint() {
    ClearBitmapCanvas();
    TCanvas* b = BitmapCanvas();
    TRect r = ClientRect();
    // Only the tiles move with the press here; r is reset below so that the outline stays on the
    // control's edge.
    if (down_) r = gv::detail::MovedRect(r, 1, 1);
    if (!bitmap_->Empty()) DrawTiledBitmap(b, r, bitmap_.get());
    r = ClientRect();
    const TColor outline = focused_ ? focusColor_ : outlineColor_;
    DrawFrame3D(b, r, outline, outline, outlineWidth_);
    if (down_) {
        DrawFrame3D(b, r, shadowColor_, highlightColor_, bevelWidth_);
    } else if (flat_ && !mouseInControl_) {
        // Steps in by the bevel's width without drawing it, so the caption area leaves the same
        // margin: at width 2, (1,1,149,24) becomes (3,3,147,22).
        r = Rect(r.Left + bevelWidth_, r.Top + bevelWidth_, r.Right - bevelWidth_, r.Bottom - bevelWidth_);
    } else {
        DrawFrame3D(b, r, highlightColor_, shadowColor_, bevelWidth_);
    }
    // A disabled button uses fontLeave_ even under the mouse. The disabled colour is set after
    // Assign, which would overwrite it, and changes only the canvas's font, not the stored one.
    b->Font()->Assign(mouseInControl_ && Enabled() ? fontEnter_.get() : fontLeave_.get());
    if (!Enabled()) b->Font()->SetColor(disabledTextColor_);
    b->Brush()->SetStyle(bsClear);
    if (down_) r = gv::detail::MovedRect(r, 1, 1);
    font3D_->Paint(b, r, Caption(), DT_SINGLELINE | cfTextAlign[textAlignment_]);
    TGvCustomImageControl::Paint();
}

// --- Mouse ---

void TGvDemoButton::DoMouseDown(int X, int Y) {
    // Space also comes through here with (0, 0), a point inside any client area that is not empty.
    if (!ClientRect().Contains(Point(X, Y))) return;
    pressed_ = true;
    down_ = true;
    // The flags are set before this, so a repaint caused by gaining the focus already shows the
    // button sunken.
    if (TabStop() && CanFocus()) SetFocus();
    UpdateControlCanvas();
}

void TGvDemoButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGvCustomImageControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) DoMouseDown(X, Y);
}

void TGvDemoButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGvCustomImageControl::MouseMove(Shift, X, Y);
    // While a press is held, the button rises when the mouse leaves it and sinks again on return;
    // pressed_ stays set throughout. Moves that do not cross the edge cause no repaint.
    if (pressed_ && gv::detail::StoreChanged(down_, ClientRect().Contains(Point(X, Y)))) UpdateControlCanvas();
}

void TGvDemoButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Taken before the flags are cleared. After a release outside, down_ is already false and
    // MouseMove has redrawn the raised face, so there is neither a repaint nor a click.
    const bool clicked = pressed_ && down_;
    pressed_ = down_ = false;
    if (clicked) UpdateControlCanvas();
    TGvCustomImageControl::MouseUp(Button, Shift, X, Y);
    // Named with its class because Click is overridden here with an empty body; a plain call would
    // do nothing.
    if (clicked) TControl::Click();
}

void TGvDemoButton::MouseEnter() {
    // The base runs OnMouseEnter first, so its handler still sees MouseInControl as false.
    TGvCustomImageControl::MouseEnter();
    mouseInControl_ = true;
    UpdateControlCanvas();
}

void TGvDemoButton::MouseLeave() {
    TGvCustomImageControl::MouseLeave();
    mouseInControl_ = false;
    UpdateControlCanvas();
}

// --- Keyboard and focus ---

void TGvDemoButton::KeyDown(WORD& Key, TShiftState Shift) {
    TGvCustomImageControl::KeyDown(Key, Shift);
    // Repeated key messages from a held Space find down_ set and are ignored. Key is tested after
    // the base call, so a change made to it there counts.
    if (Key == VK_SPACE && !down_) DoMouseDown(0, 0);
}

void TGvDemoButton::KeyUp(WORD& Key, TShiftState Shift) {
    TGvCustomImageControl::KeyUp(Key, Shift);
    if (Key != VK_SPACE) return;
    const bool clicked = pressed_ && down_;
    pressed_ = false;
    // Space released without a press in progress, or with the mouse dragged off the button, does
    // not click.
    if (!clicked) return;
    down_ = false;
    UpdateControlCanvas();
    TControl::Click();
}

bool TGvDemoButton::CMDialogChar(char CharCode) { return gv::detail::ClickOnAccelerator(this, CharCode); }

void TGvDemoButton::DoEnter() {
    TGvCustomImageControl::DoEnter();
    FocusChanged(true);
}

void TGvDemoButton::DoExit() {
    TGvCustomImageControl::DoExit();
    FocusChanged(false);
}

void TGvDemoButton::FocusChanged(bool focused) {
    // Repaints only on a real change, since focus affects nothing but the outline colour.
    if (gv::detail::StoreChanged(focused_, focused)) UpdateControlCanvas();
}

void TGvDemoButton::CMTextChanged() {
    TGvCustomImageControl::CMTextChanged();
    // Follow is called again at each caption change because the accelerator comes from the
    // caption; its key takes the same path as CMDialogChar.
    accelerator_.Follow(this, [this](char key) { CMDialogChar(key); });
    UpdateControlCanvas();
}

void TGvDemoButton::CMEnabledChanged() {
    TGvCustomImageControl::CMEnabledChanged();
    // Paint picks the font and text colour by Enabled, so the face must be composed again.
    UpdateControlCanvas();
}
