#pragma once
// Raised, sunken or shadowed text: the text drawn up to three times, offset in a
// highlight and a shadow colour, then in the font's own colour.
#include "gauges/GvPersistent.h"
#include "platform/graphics/Canvas.h"

enum TGvFont3DStyle { f3dNone, f3dRaised, f3dSunken, f3dShadow };

class TGvFont3D : public TGvPersistent {
public:
    TGvFont3DStyle Style() const { return style_; }
    void SetStyle(TGvFont3DStyle value) { Store(style_, value); }
    TColor HighlightColor() const { return highlightColor_; }
    void SetHighlightColor(TColor value) { Store(highlightColor_, value); }
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor value) { Store(shadowColor_, value); }
    int HighlightDepth() const { return highlightDepth_; }
    void SetHighlightDepth(int value) { Store(highlightDepth_, value); }
    int ShadowDepth() const { return shadowDepth_; }
    void SetShadowDepth(int value) { Store(shadowDepth_, value); }

    // Draws the text into Rect with the DrawText Flags; the font colour ends as it was.
    void Paint(TCanvas* Canvas, const TRect& Rect, const AnsiString& Text, unsigned Flags) const;

    void Assign(TPersistent* Source) override;

private:
    TGvFont3DStyle style_ = f3dNone;
    TColor highlightColor_ = clBtnHighlight;
    TColor shadowColor_ = clBtnShadow;
    int highlightDepth_ = 1;
    int shadowDepth_ = 1;
};
