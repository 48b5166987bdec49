/*
 * Draws a bevel as nested rings, working from the outside in. Paint hands one rectangle from ring
 * to ring, and each DrawFrame3D call shrinks it, so what is left at the end is the area for the
 * widget's content. Inset adds up the same rings without drawing, and GetVisibleArea uses that
 * sum, so a change to the rings in Paint has to be matched in Inset or content and bevel no longer
 * fit together.
 */
#include "gauges/GvBevel.h"

#include <algorithm>

#include "gauges/GvUtils.h"
#include "platform/runtime/Published.h"

namespace {

// The names stand in the order of the enumerators in GvBevel.h, so that position and value agree;
// keep both lists in step.
const bool kBevelPublished = fw::PublishOnFirstUse([] {
    const TTypeInfo* style = MakeEnumTypeInfo("TGvBevelStyle", {"bsNone", "bsLowered", "bsRaised"});
    const TTypeInfo* outline = MakeEnumTypeInfo("TGvBevelOutlineStyle", {"osOuter", "osInner", "osNone"});
    using B = TGvBevel;
    fw::Publish<B, TPersistent>("TGvBevel")
        .Integer("BorderWidth", &B::BorderWidth, &B::SetBorderWidth, 0)
        .Integer("BorderColor", &B::BorderColor, &B::SetBorderColor)
        .Integer("InnerShadow", &B::InnerShadow, &B::SetInnerShadow)
        .Integer("InnerHighlight", &B::InnerHighlight, &B::SetInnerHighlight)
        .Integer("InnerWidth", &B::InnerWidth, &B::SetInnerWidth, 1)
        .Enum("InnerStyle", style, &B::InnerStyle, &B::SetInnerStyle)
        .Enum("InnerOutline", outline, &B::InnerOutline, &B::SetInnerOutline)
        .Integer("InnerSpace", &B::InnerSpace, &B::SetInnerSpace, 1)
        .Integer("InnerColor", &B::InnerColor, &B::SetInnerColor)
        .Integer("OuterShadow", &B::OuterShadow, &B::SetOuterShadow)
        .Integer("OuterHighlight", &B::OuterHighlight, &B::SetOuterHighlight)
        .Integer("OuterWidth", &B::OuterWidth, &B::SetOuterWidth, 1)
        .Enum("OuterStyle", style, &B::OuterStyle, &B::SetOuterStyle)
        .Enum("OuterOutline", outline, &B::OuterOutline, &B::SetOuterOutline)
        .Integer("OuterSpace", &B::OuterSpace, &B::SetOuterSpace, 0)
        .Integer("OuterColor", &B::OuterColor, &B::SetOuterColor)
        .Boolean("Visible", &B::Visible, &B::SetVisible, true);
    return true;
});

}  // namespace

void TGvBevel::SetBorderWidth(TGvBorderWidth value) { Store(borderWidth_, std::max(0, value)); }
// A width cannot go below 1: a layer is switched off by the style bsNone, not by a width of zero.
// Spaces and the border may be 0.
void TGvBevel::SetInnerWidth(TGvBevelWidth value) { Store(innerWidth_, std::max(1, value)); }
void TGvBevel::SetInnerSpace(TGvBevelSpace value) { Store(innerSpace_, std::max(0, value)); }
void TGvBevel::SetOuterWidth(TGvBevelWidth value) { Store(outerWidth_, std::max(1, value)); }
void TGvBevel::SetOuterSpace(TGvBevelSpace value) { Store(outerSpace_, std::max(0, value)); }

// The starting values give 4: outer outline 1, outer layer 1, inner layer 1 and inner space 1. A
// layer's width counts only when its style is not bsNone, because Layer then draws nothing.
int TGvBevel::Inset() const {
    if (!visible_) return 0;
    return borderWidth_ + (innerOutline_ != osNone ? 1 : 0) + (outerOutline_ != osNone ? 1 : 0) + innerSpace_ +
           outerSpace_ + (innerStyle_ != TGvBevelStyle::bsNone ? innerWidth_ : 0) +
           (outerStyle_ != TGvBevelStyle::bsNone ? outerWidth_ : 0);
}

void TGvBevel::GetVisibleArea(TRect& Rect) const {
    const int inset = Inset();
    // The parameter hides the function of the same name, hence the leading colons. With an inset
    // of 4, (0, 0, 100, 50) becomes (4, 4, 96, 46).
    Rect = ::Rect(Rect.Left + inset, Rect.Top + inset, Rect.Right - inset, Rect.Bottom - inset);
}

namespace {

// Raised and lowered differ only in which colour comes first. For bsNone neither branch runs, and
// r keeps its size.
void Layer(TCanvas* canvas, TRect& r, TGvBevelStyle style, TColor highlight, TColor shadow, int width) {
    if (style == TGvBevelStyle::bsRaised) DrawFrame3D(canvas, r, highlight, shadow, width);
    else if (style == TGvBevelStyle::bsLowered) DrawFrame3D(canvas, r, shadow, highlight, width);
}

}  // namespace

void TGvBevel::Paint(TCanvas* Canvas, TRect& Rect) const {
    if (!visible_) return;
    if (borderWidth_ > 0) DrawFrame3D(Canvas, Rect, borderColor_, borderColor_, borderWidth_);
    // An outline lies outside or inside its layer purely by being drawn before or after it. The
    // two tests exclude each other, so it takes one pixel at most, as Inset assumes.
    if (outerOutline_ == osOuter) DrawFrame3D(Canvas, Rect, clBlack, clBlack, 1);
    Layer(Canvas, Rect, outerStyle_, outerHighlight_, outerShadow_, outerWidth_);
    if (outerOutline_ == osInner) DrawFrame3D(Canvas, Rect, clBlack, clBlack, 1);
    // The same colour on both sides makes a flat ring, which separates the two layers.
    DrawFrame3D(Canvas, Rect, outerColor_, outerColor_, outerSpace_);
    if (innerOutline_ == osOuter) DrawFrame3D(Canvas, Rect, clBlack, clBlack, 1);
    Layer(Canvas, Rect, innerStyle_, innerHighlight_, innerShadow_, innerWidth_);
    if (innerOutline_ == osInner) DrawFrame3D(Canvas, Rect, clBlack, clBlack, 1);
    DrawFrame3D(Canvas, Rect, innerColor_, innerColor_, innerSpace_);
}

void TGvBevel::Assign(TPersistent* Source) {
    // Copies each published property through its setter, so the limits on widths and spaces apply
    // here too. A new property needs a line here as well.
    AssignFrom<TGvBevel>(Source, [this](TGvBevel& s) {
        SetBorderWidth(s.BorderWidth());
        SetBorderColor(s.BorderColor());
        SetInnerShadow(s.InnerShadow());
        SetInnerHighlight(s.InnerHighlight());
        SetInnerWidth(s.InnerWidth());
        SetInnerStyle(s.InnerStyle());
        SetInnerOutline(s.InnerOutline());
        SetInnerSpace(s.InnerSpace());
        SetInnerColor(s.InnerColor());
        SetOuterShadow(s.OuterShadow());
        SetOuterHighlight(s.OuterHighlight());
        SetOuterWidth(s.OuterWidth());
        SetOuterStyle(s.OuterStyle());
        SetOuterOutline(s.OuterOutline());
        SetOuterSpace(s.OuterSpace());
        SetOuterColor(s.OuterColor());
        SetVisible(s.Visible());
    });
}
