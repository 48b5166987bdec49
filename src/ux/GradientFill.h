#pragma once
// Banded colour gradients and the shortening of a text to a pixel width: what the
// gradient title bar paints and how it fits its caption.
#include "platform/graphics/Canvas.h"
#include "platform/runtime/AnsiString.h"

// Top-to-bottom and bottom-to-top make horizontal bands (the colour changes with y),
// left-to-right and right-to-left vertical ones.
enum TFillDirection { fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft };

// The most colours one gradient has.
constexpr int MaxGradientColors = 255;

// Fills Rect with Colors bands from StartColor to EndColor. With fewer than 2 colours
// the rectangle is a solid StartColor; otherwise the count is kept to 2 ..
// Min(MaxGradientColors, extent), each band is extent / count pixels and band i has,
// per channel, base + MulDiv(i, delta, count - 1): the first band has the colour at the
// rectangle's top (or left) edge, the last the other one exactly. The pixels left over
// at the far edge take the far colour. The reversed directions swap the ends: their
// top (left) band is EndColor. An empty rectangle draws nothing.
void GradientFillRect(TCanvas* Canvas, const TRect& ARect, TColor StartColor, TColor EndColor,
                      TFillDirection Direction, int Colors);

// Text shortened to fit MaxWidth on the canvas's font: while it is too wide, the text's
// first (length - k) characters followed by "..." for k = 2, 3, ...; "..." is the
// shortest result. A text that fits comes back unchanged.
AnsiString MinimizeText(const AnsiString& Text, TCanvas* Canvas, int MaxWidth);
