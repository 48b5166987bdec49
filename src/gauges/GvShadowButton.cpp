/*
 * Draws a button face over a solid shadow and turns mouse presses on that face into clicks. Paint
 * renders through DrawButton into the control's bitmap canvas, and DrawButton leaves the face's
 * rectangle in faceRect_, which the mouse methods use for hit testing. The mouse methods change
 * pressed_ (a press began on the face) and down_ (the pointer is still on it), then ask for a
 * repaint. Changes of caption, font, enabled state, brush or pen lead to the same repaint.
 */
#include "gauges/GvShadowButton.h"

#include "gauges/GvPublishedTypes.h"
#include "gauges/GvUtils.h"
#include "platform/graphics/Canvas.h"

namespace {
// The signs of a shadow's offset per direction.
struct Toward {
    int x;
    int y;
};
// Indexed by TGvShadowDirection, so the rows must keep that enumeration's order: sdBottomRight is
// 3 and gives {1, 1}, right and down.
constexpr Toward kToward[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
}  // namespace

namespace {

// The values passed for Depth, DepthAdjust, Style, Direction and TextAlign repeat the member
// initialisers in the header; change both together.
const bool kShadowButtonPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TGvShadowBrush, TGraphicsObject>("TGvShadowBrush").Integer("Color", &TBrush::Color, &TBrush::SetColor);
    fw::Publish<TGvShadowPen, TGraphicsObject>("TGvShadowPen").Integer("Color", &TPen::Color, &TPen::SetColor);
    using B = TGvShadowButton;
    fw::Publish<B, TControl>("TGvShadowButton")
        .Object("Brush", MakeClassTypeInfo("TGvShadowBrush"), &B::Brush, &B::SetBrush)
        .Object("Pen", MakeClassTypeInfo("TGvShadowPen"), &B::Pen, &B::SetPen)
        .Integer("Depth", &B::Depth, &B::SetDepth, 4)
        .Integer("DepthAdjust", &B::DepthAdjust, &B::SetDepthAdjust, 2)
        .Integer("ShadowColor", &B::ShadowColor, &B::SetShadowColor)
        .Integer("ShadowOutline", &B::ShadowOutline, &B::SetShadowOutline)
        .Enum("Style", MakeEnumTypeInfo("TGvShadowButtonStyle", {"ssRectangle", "ssRoundRect"}), &B::Style,
              &B::SetStyle, ssRoundRect)
        .Enum("Direction",
              MakeEnumTypeInfo("TGvShadowDirection", {"sdTopLeft", "sdTopRight", "sdBottomLeft", "sdBottomRight"}),
              &B::Direction, &B::SetDirection, sdBottomRight)
        .Enum("TextAlign", GvTextAlignmentTypeInfo(), &B::TextAlign, &B::SetTextAlign, vtaCenter)
        .Integer("DisabledTextColor", &B::DisabledTextColor, &B::SetDisabledTextColor)
        .Boolean("Transparent", &B::Transparent, &B::SetTransparent, false)
        .String("Caption", &B::Caption, &B::SetCaption)
        .InOrder({"Brush", "Pen", "Depth", "DepthAdjust", "ShadowColor", "ShadowOutline", "Style", "Direction",
                  "TextAlign", "DisabledTextColor", "Transparent", "Anchors", "BiDiMode", "Constraints", "Caption",
                  "Color", "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "ParentBiDiMode", "ParentColor",
                  "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TGvShadowButton::TGvShadowButton(TComponent* AOwner)
    : TGvGraphicImageControl(AOwner), brush_(std::make_unique<TGvShadowBrush>()),
      pen_(std::make_unique<TGvShadowPen>()) {
    SetControlStyle(ControlStyle() << csOpaque >> csDoubleClicks);
    brush_->OnChange = [this](TObject*) { UpdateControlCanvas(); };
    pen_->OnChange = [this](TObject*) { UpdateControlCanvas(); };
    SetBounds(Left(), Top(), 110, 30);
    Font()->SetColor(clWhite);
    SetColor(clWindow);
    SetParentColor(true);
    SetParentFont(false);
}

// The handlers capture this, and the brush and pen are destroyed only after this body, so they are
// detached first and cannot call into a half-destroyed control.
TGvShadowButton::~TGvShadowButton() {
    brush_->OnChange = nullptr;
    pen_->OnChange = nullptr;
}

// A refused value leaves the old depth in place without an error, so 3 is the smallest depth that
// can be set.
void TGvShadowButton::SetDepth(int Value) {
    if (Value > 2) SetAndRepaint(depth_, Value);
}

void TGvShadowButton::DrawShape(TCanvas* b, const TRect& r) const {
    ::DrawShape(b, style_ == ssRectangle ? stRectangle : stRoundRect, r.Left, r.Top, r.Width(), r.Height());
}

void TGvShadowButton::Paint() {
    ClearBitmapCanvas();
    DrawButton(BitmapCanvas());
    TGvGraphicImageControl::Paint();
}

void TGvShadowButton::DrawButton(TCanvas* b) {
    const int penWidth = pen_->Width();
    // Example with a pen 1 wide, the default 110 by 30 size, depth 4 and sdBottomRight: r starts
    // as (1, 1, 109, 29), the face becomes (1, 1, 105, 25) and the shadow (5, 5, 109, 29), so both
    // stay within the control.
    TRect r = Rect(penWidth, penWidth, Width() - penWidth, Height() - penWidth);
    const Toward t = kToward[direction_];
    // The face gives up Depth pixels on the two sides toward the shadow.
    if (t.x < 0) r.Left += depth_;
    else r.Right -= depth_;
    if (t.y < 0) r.Top += depth_;
    else r.Bottom -= depth_;

    b->Pen()->SetWidth(1);
    b->Pen()->SetColor(shadowOutline_);
    b->Pen()->SetMode(pmCopy);
    b->Pen()->SetStyle(psSolid);
    b->Brush()->SetStyle(bsSolid);
    b->Brush()->SetColor(shadowColor_);
    TRect shadow = gv::detail::MovedRect(r, t.x * depth_, t.y * depth_);
    // Pressed, the shadow draws back while the face advances. With depth 4 and adjust 2 both land
    // on (3, 3, 107, 27) in the example above, so the face covers the shadow entirely.
    if (down_) shadow = gv::detail::MovedRect(shadow, -t.x * depthAdjust_, -t.y * depthAdjust_);
    DrawShape(b, shadow);

    if (down_) r = gv::detail::MovedRect(r, t.x * depthAdjust_, t.y * depthAdjust_);
    // The shadow has to be drawn by now: these assignments replace its brush and pen, and the face
    // must paint over it.
    b->Brush()->Assign(brush_.get());
    b->Pen()->Assign(pen_.get());
    b->Font()->Assign(Font());
    // Must follow the font's Assign, which would otherwise overwrite the disabled colour.
    if (!Enabled()) b->Font()->SetColor(disabledTextColor_);
    DrawShape(b, r);

    TRect text = Rect(r.Left + penWidth, r.Top + penWidth, r.Right - penWidth, r.Bottom - penWidth);
    b->Brush()->SetStyle(bsClear);
    b->DrawText(Caption(), text, DT_SINGLELINE | cfTextAlign[textAlign_]);
    // Stored after the pressed shift, so hit tests follow the face to where it was last drawn.
    faceRect_ = r;
}

void TGvShadowButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGvGraphicImageControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !faceRect_.Contains(Point(X, Y))) return;
    pressed_ = true;
    down_ = true;
    UpdateControlCanvas();
}

void TGvShadowButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGvGraphicImageControl::MouseMove(Shift, X, Y);
    if (!pressed_) return;
    // pressed_ stays set when the pointer leaves the face, so dragging off raises the button and
    // dragging back lowers it again.
    if (gv::detail::StoreChanged(down_, faceRect_.Contains(Point(X, Y)))) UpdateControlCanvas();
}

void TGvShadowButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Taken before the flags are cleared. A release off the face has down_ false already, so it
    // needs neither a repaint nor a click.
    const bool clicked = pressed_ && down_;
    if (clicked) {
        pressed_ = down_ = false;
        UpdateControlCanvas();
    }
    pressed_ = false;
    TGvGraphicImageControl::MouseUp(Button, Shift, X, Y);
    // Click is overridden with an empty body in this class, so the base version is called by name.
    // It comes last, when Down() is already false for an OnClick handler.
    if (clicked) TControl::Click();
}

bool TGvShadowButton::CMDialogChar(char CharCode) { return gv::detail::ClickOnAccelerator(this, CharCode); }

void TGvShadowButton::SetParent(TWinControl* AParent) {
    TGvGraphicImageControl::SetParent(AParent);
    accelerator_.Follow(this, [this](char key) { CMDialogChar(key); });
}

void TGvShadowButton::CMTextChanged() {
    TGvGraphicImageControl::CMTextChanged();
    // The accelerator key comes from the caption, so it is followed anew after a change of text,
    // as after a change of parent.
    accelerator_.Follow(this, [this](char key) { CMDialogChar(key); });
    UpdateControlCanvas();
}

void TGvShadowButton::CMFontChanged() {
    TGvGraphicImageControl::CMFontChanged();
    UpdateControlCanvas();
}

// DrawButton picks the caption's colour by Enabled(), so a change shows only after a repaint.
void TGvShadowButton::CMEnabledChanged() {
    TGvGraphicImageControl::CMEnabledChanged();
    UpdateControlCanvas();
}
