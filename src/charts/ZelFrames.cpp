/*
 * Draws rectangular outlines with the canvas pen: either a plain box in one colour, or two nested
 * rings whose light and dark edges make the area look raised, lowered, embossed or engraved.
 */
#include "charts/ZelBase.h"

namespace {

struct RingColors {
    TColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};

}  // namespace

void DrawRectangle(TCanvas* Canvas, int Left, int Top, int Right, int Bottom) {
    // Each side leaves its end pixel to the next one, so the Right and Bottom edges are painted
    // too; nothing is filled.
    Canvas->MoveTo(Left, Top);
    Canvas->LineTo(Left, Bottom);
    Canvas->LineTo(Right, Bottom);
    Canvas->LineTo(Right, Top);
    Canvas->LineTo(Left, Top);
}

void DrawFrame(TCanvas* Canvas, TFrameStyle Style, int Left, int Top, int Right, int Bottom, TColor Highlight,
               TColor Light, TColor Shadow, TColor DarkShadow, TColor SimpleColor) {
    RingColors c{};
    switch (Style) {
    case fsSimple:
        Canvas->Pen()->SetColor(SimpleColor);
        DrawRectangle(Canvas, Left, Top, Right, Bottom);
        return;
    case fsLowered: c = {Shadow, Highlight, DarkShadow, Light}; break;
    case fsRaised: c = {Highlight, DarkShadow, Light, Shadow}; break;
    case fsEmbossed: c = {Highlight, Shadow, Shadow, Highlight}; break;
    case fsEngraved: c = {Shadow, Highlight, Highlight, Shadow}; break;
    default: return;
    }
    TPen* pen = Canvas->Pen();
    pen->SetColor(c.outerTopLeft);
    // LineTo stops short of its end pixel, hence Right + 1 here and Left - 1 below. The bottom
    // left pixel is painted twice and ends in the bottom right colour.
    Canvas->MoveTo(Left, Bottom);
    Canvas->LineTo(Left, Top);
    Canvas->LineTo(Right + 1, Top);
    Canvas->MoveTo(Right, Top + 1);
    pen->SetColor(c.outerBottomRight);
    Canvas->LineTo(Right, Bottom);
    Canvas->LineTo(Left - 1, Bottom);
    pen->SetColor(c.innerTopLeft);
    Canvas->MoveTo(Left + 1, Bottom - 1);
    Canvas->LineTo(Left + 1, Top + 1);
    Canvas->LineTo(Right, Top + 1);
    Canvas->MoveTo(Right - 1, Top + 2);
    pen->SetColor(c.innerBottomRight);
    Canvas->LineTo(Right - 1, Bottom - 1);
    Canvas->LineTo(Left, Bottom - 1);
}
