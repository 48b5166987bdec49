#pragma once
// A two-layer 3-D bevel drawn around a widget's face: an optional border, an outer
// and an inner layer (each raised, lowered or flat, with an optional black outline
// and a spacing ring in a colour of its own).
#include "gauges/GvPersistent.h"
#include "platform/graphics/Canvas.h"

// Scoped: the plain names bsNone, bsLowered and bsRaised belong to the framework's
// form border and bevel control.
enum class TGvBevelStyle { bsNone, bsLowered, bsRaised };
enum TGvBevelOutlineStyle { osOuter, osInner, osNone };

using TGvBorderWidth = int;  // 0 or more
using TGvBevelWidth = int;   // 1 or more
using TGvBevelSpace = int;   // 0 or more

class TGvBevel : public TGvPersistent {
public:
    TGvBorderWidth BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(TGvBorderWidth value);
    TColor BorderColor() const { return borderColor_; }
    void SetBorderColor(TColor value) { Store(borderColor_, value); }
    TColor InnerShadow() const { return innerShadow_; }
    void SetInnerShadow(TColor value) { Store(innerShadow_, value); }
    TColor InnerHighlight() const { return innerHighlight_; }
    void SetInnerHighlight(TColor value) { Store(innerHighlight_, value); }
    TGvBevelWidth InnerWidth() const { return innerWidth_; }
    void SetInnerWidth(TGvBevelWidth value);
    TGvBevelStyle InnerStyle() const { return innerStyle_; }
    void SetInnerStyle(TGvBevelStyle value) { Store(innerStyle_, value); }
    TGvBevelOutlineStyle InnerOutline() const { return innerOutline_; }
    void SetInnerOutline(TGvBevelOutlineStyle value) { Store(innerOutline_, value); }
    TGvBevelSpace InnerSpace() const { return innerSpace_; }
    void SetInnerSpace(TGvBevelSpace value);
    TColor InnerColor() const { return innerColor_; }
    void SetInnerColor(TColor value) { Store(innerColor_, value); }
    TColor OuterShadow() const { return outerShadow_; }
    void SetOuterShadow(TColor value) { Store(outerShadow_, value); }
    TColor OuterHighlight() const { return outerHighlight_; }
    void SetOuterHighlight(TColor value) { Store(outerHighlight_, value); }
    TGvBevelWidth OuterWidth() const { return outerWidth_; }
    void SetOuterWidth(TGvBevelWidth value);
    TGvBevelStyle OuterStyle() const { return outerStyle_; }
    void SetOuterStyle(TGvBevelStyle value) { Store(outerStyle_, value); }
    TGvBevelOutlineStyle OuterOutline() const { return outerOutline_; }
    void SetOuterOutline(TGvBevelOutlineStyle value) { Store(outerOutline_, value); }
    TGvBevelSpace OuterSpace() const { return outerSpace_; }
    void SetOuterSpace(TGvBevelSpace value);
    TColor OuterColor() const { return outerColor_; }
    void SetOuterColor(TColor value) { Store(outerColor_, value); }
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { Store(visible_, value); }

    // Pixels the bevel takes on each side (0 when invisible).
    int Inset() const;
    // Shrinks Rect by the inset.
    void GetVisibleArea(TRect& Rect) const;
    // Draws the bevel inside Rect, which comes back shrunk to the inside.
    void Paint(TCanvas* Canvas, TRect& Rect) const;

    void Assign(TPersistent* Source) override;

private:
    TGvBorderWidth borderWidth_ = 0;
    TColor borderColor_ = clBtnFace;
    TColor innerShadow_ = clBtnShadow;
    TColor innerHighlight_ = clBtnHighlight;
    TGvBevelWidth innerWidth_ = 1;
    TGvBevelStyle innerStyle_ = TGvBevelStyle::bsLowered;
    TGvBevelOutlineStyle innerOutline_ = osNone;
    TGvBevelSpace innerSpace_ = 1;
    TColor innerColor_ = clBtnFace;
    TColor outerShadow_ = clBtnShadow;
    TColor outerHighlight_ = clBtnHighlight;
    TGvBevelWidth outerWidth_ = 1;
    TGvBevelStyle outerStyle_ = TGvBevelStyle::bsRaised;
    TGvBevelOutlineStyle outerOutline_ = osOuter;
    TGvBevelSpace outerSpace_ = 0;
    TColor outerColor_ = clBtnFace;
    bool visible_ = true;
};
