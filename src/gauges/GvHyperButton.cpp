/*
 * Paints a flat button and turns mouse events into clicks. Three flags carry the state:
 * mouseInControl_ for the pointer's place, pressed_ from a left press until a release, and down_
 * for the sunken look, which drops while a held press is dragged outside. The mouse handlers set
 * the flags and call UpdateControlCanvas; Paint reads them, after CalcPaintParams has placed glyph
 * and caption, and hands the finished face to the inherited block copy. Changes of glyph, caption
 * or enabled state lead to the same repaint.
 */
#include "gauges/GvHyperButton.h"

#include "gauges/GvPublishedTypes.h"
#include "gauges/GvUtils.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Canvas.h"

namespace {

const bool kHyperButtonPublished = fw::PublishOnFirstUse([] {
    using B = TGvHyperButton;
    fw::Publish<B, TControl>("TGvHyperButton")
        .Object("Glyph", BitmapClassInfo(), &B::Glyph, &B::SetGlyph)
        .Integer("BorderColor", &B::BorderColor, &B::SetBorderColor)
        .Integer("BorderHighlight", &B::BorderHighlight, &B::SetBorderHighlight)
        .Integer("BorderShadow", &B::BorderShadow, &B::SetBorderShadow)
        .Integer("ColorEnter", &B::ColorEnter, &B::SetColorEnter)
        .Integer("ColorLeave", &B::ColorLeave, &B::SetColorLeave)
        .Integer("Spacing", &B::Spacing, &B::SetSpacing, 5)
        .Integer("Margin", &B::Margin, &B::SetMargin, -1)
        .Enum("Layout", GvImageTextLayoutTypeInfo(), &B::Layout, &B::SetLayout, ImageLeft)
        .Integer("DisabledText", &B::DisabledText, &B::SetDisabledText)
        .Boolean("DisabledAnimate", &B::DisabledAnimate, &B::SetDisabledAnimate, true)
        .Boolean("Transparent", &B::Transparent, &B::SetTransparent, false)
        .String("Caption", &B::Caption, &B::SetCaption)
        .InOrder({"Glyph", "BorderColor", "BorderHighlight", "BorderShadow", "ColorEnter", "ColorLeave", "Layout",
                  "Margin", "Spacing", "DisabledText", "DisabledAnimate", "Transparent", "Anchors", "Constraints",
                  "Caption", "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "ParentFont", "ParentShowHint",
                  "PopupMenu", "ShowHint", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TGvHyperButton::TGvHyperButton(TComponent* AOwner)
    : TGvGraphicImageControl(AOwner), glyph_(std::make_unique<TBitmap>()) {
    SetControlStyle(ControlStyle() << csSetCaption << csOpaque >> csDoubleClicks);
    glyph_->OnChange = [this](TObject*) { UpdateControlCanvas(); };
    SetBounds(Left(), Top(), 100, 25);
}

// The glyph's handler refers to this button, so it is detached before the members go.
TGvHyperButton::~TGvHyperButton() { glyph_->OnChange = nullptr; }

void TGvHyperButton::CalcPaintParams() {
    const TRect r = Rect(1, 1, Width() - 1, Height() - 1);
    const TPoint glyphSize = Point(glyph_->Width(), glyph_->Height());
    TCanvas* b = BitmapCanvas();
    // Assigning the font anew at each paint also undoes the DisabledText colour that Paint puts on
    // the bitmap's font.
    b->Font()->Assign(Font());
    TPoint imagePos;
    CalcImageTextLayout(b, r, Point(1, 1), Caption(), cfImageTextLayout[layout_], margin_, spacing_, glyphSize,
                        imagePos, textBounds_);
    if (glyph_->Empty()) textBounds_ = gv::detail::MovedRect(textBounds_, 0, -1);
    imageRect_ = Bounds(imagePos.x, imagePos.y, glyphSize.x, glyphSize.y);
}

void TGvHyperButton::Paint() {
    CalcPaintParams();
    ClearBitmapCanvas();
    TCanvas* b = BitmapCanvas();
    const bool active = Enabled() || disabledAnimate_;
    const bool hovered = mouseInControl_ && active;
    if (hovered) {
        b->Pen()->SetColor(colorEnter_);
        b->Brush()->SetColor(colorEnter_);
        b->Brush()->SetStyle(bsSolid);
    } else {
        b->Pen()->SetColor(borderColor_);
        b->Brush()->SetColor(colorLeave_);
        // A clear brush keeps the background from ClearBitmapCanvas visible inside the border.
        b->Brush()->SetStyle(bsClear);
    }
    b->Pen()->SetStyle(psSolid);
    b->Pen()->SetWidth(1);
    b->Rectangle(0, 0, Width(), Height());
    TRect r = ClientRect();
    if (hovered || down_) {
        // Swapping the two colours turns the raised edge into a sunken one.
        if (down_) DrawFrame3D(b, r, borderShadow_, borderHighlight_, 1);
        else DrawFrame3D(b, r, borderHighlight_, borderShadow_, 1);
    }
    // The pressed shift works on copies, so imageRect_ and textBounds_ keep the resting positions
    // that ImageRect and TextBounds report.
    TRect image = imageRect_;
    TRect text = textBounds_;
    if (down_) {
        image = gv::detail::MovedRect(image, 1, 1);
        text = gv::detail::MovedRect(text, 1, 1);
    }
    b->Brush()->SetStyle(bsClear);
    if (!Enabled()) b->Font()->SetColor(disabledText_);
    b->DrawText(Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (!glyph_->Empty()) b->BrushCopy(image, glyph_.get(), BitmapRect(glyph_.get()), glyph_->TransparentColor());
    TGvGraphicImageControl::Paint();
}

void TGvHyperButton::MouseEnter() {
    mouseInControl_ = true;
    // Coming back with the button still held sinks the face again, so a release now counts as a
    // click.
    if (pressed_) down_ = true;
    UpdateControlCanvas();
    TGvGraphicImageControl::MouseEnter();
}

void TGvHyperButton::MouseLeave() {
    mouseInControl_ = false;
    if (pressed_) down_ = false;
    UpdateControlCanvas();
    TGvGraphicImageControl::MouseLeave();
}

void TGvHyperButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        pressed_ = true;
        down_ = true;
        UpdateControlCanvas();
    }
    TGvGraphicImageControl::MouseDown(Button, Shift, X, Y);
}

void TGvHyperButton::MouseMove(TShiftState Shift, int X, int Y) {
    // While the button holds the mouse, the window system reports no leaving or
    // entering: the moves tell.
    if (pressed_ && ClientRect().Contains(Point(X, Y)) != mouseInControl_) {
        // mouseInControl_ still holds the old side here, so true means that the pointer has just
        // gone out.
        if (mouseInControl_) MouseLeave();
        else MouseEnter();
    }
    TGvGraphicImageControl::MouseMove(Shift, X, Y);
}

void TGvHyperButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    pressed_ = false;
    // Read before down_ is cleared. A press dragged off the button has already lost down_ in
    // MouseLeave, so letting go outside clicks nothing.
    const bool clicked = down_ && ClientRect().Contains(Point(X, Y));
    if (down_) {
        down_ = false;
        UpdateControlCanvas();
    }
    TGvGraphicImageControl::MouseUp(Button, Shift, X, Y);
    // The qualified call goes past this class's empty Click override, which would do nothing. It
    // comes last, after down_ has been reset and the inherited MouseUp has run.
    if (clicked) TControl::Click();
}

bool TGvHyperButton::CMDialogChar(char CharCode) { return gv::detail::ClickOnAccelerator(this, CharCode); }

void TGvHyperButton::SetParent(TWinControl* AParent) {
    TGvGraphicImageControl::SetParent(AParent);
    // The inherited call comes first so that Follow finds the new parent in place.
    accelerator_.Follow(this, [this](char key) { CMDialogChar(key); });
}

void TGvHyperButton::CMTextChanged() {
    TGvGraphicImageControl::CMTextChanged();
    // A new caption may bring another accelerator key, so it is followed afresh.
    accelerator_.Follow(this, [this](char key) { CMDialogChar(key); });
    UpdateControlCanvas();
}

void TGvHyperButton::CMEnabledChanged() {
    TGvGraphicImageControl::CMEnabledChanged();
    UpdateControlCanvas();
}
