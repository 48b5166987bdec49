/*
 * Publishes the settings of a three-dimensional text effect and paints with them. Paint lays the
 * offset copies down through Pass, chosen by the style, and finishes with the text in the font's
 * own colour. Each Pass recolours the canvas font, so the order of the calls decides both what
 * lies on top and which colour remains.
 */
#include "gauges/GvFont3D.h"

#include "platform/runtime/Published.h"

namespace {

const bool kFont3DPublished = fw::PublishOnFirstUse([] {
    using F = TGvFont3D;
    fw::Publish<F, TPersistent>("TGvFont3D")
        .Enum("Style", MakeEnumTypeInfo("TGvFont3DStyle", {"f3dNone", "f3dRaised", "f3dSunken", "f3dShadow"}),
              &F::Style, &F::SetStyle, f3dNone)
        .Integer("HighlightColor", &F::HighlightColor, &F::SetHighlightColor)
        .Integer("ShadowColor", &F::ShadowColor, &F::SetShadowColor)
        .Integer("HighlightDepth", &F::HighlightDepth, &F::SetHighlightDepth, 1)
        .Integer("ShadowDepth", &F::ShadowDepth, &F::SetShadowDepth, 1);
    return true;
});

}  // namespace

namespace {

void Pass(TCanvas* canvas, const TRect& rect, int offset, const AnsiString& text, unsigned flags, TColor color) {
    canvas->Font()->SetColor(color);
    // A positive offset moves the copy down and right, a negative one up and left. The local
    // rectangle keeps the caller's unchanged, as DrawText may write to its argument.
    TRect r = Rect(rect.Left + offset, rect.Top + offset, rect.Right + offset, rect.Bottom + offset);
    canvas->DrawText(text, r, flags);
}

}  // namespace

void TGvFont3D::Paint(TCanvas* Canvas, const TRect& Rect, const AnsiString& Text, unsigned Flags) const {
    // Read before the first Pass overwrites it.
    const TColor own = Canvas->Font()->Color();
    Canvas->Brush()->SetStyle(bsClear);
    try {
        switch (style_) {
            case f3dNone: break;
            case f3dRaised:
                Pass(Canvas, Rect, shadowDepth_, Text, Flags, shadowColor_);
                Pass(Canvas, Rect, -highlightDepth_, Text, Flags, highlightColor_);
                break;
            case f3dSunken:
                Pass(Canvas, Rect, highlightDepth_, Text, Flags, highlightColor_);
                Pass(Canvas, Rect, -shadowDepth_, Text, Flags, shadowColor_);
                break;
            case f3dShadow: Pass(Canvas, Rect, shadowDepth_, Text, Flags, shadowColor_); break;
        }
        // Drawn last to lie over the copies, this pass also restores the font colour; the handler
        // below does so when a pass throws.
        Pass(Canvas, Rect, 0, Text, Flags, own);
    } catch (...) {
        Canvas->Font()->SetColor(own);
        throw;
    }
}

void TGvFont3D::Assign(TPersistent* Source) {
    AssignFrom<TGvFont3D>(Source, [this](TGvFont3D& s) {
        SetStyle(s.Style());
        SetHighlightColor(s.HighlightColor());
        SetShadowColor(s.ShadowColor());
        SetHighlightDepth(s.HighlightDepth());
        SetShadowDepth(s.ShadowDepth());
    });
}
