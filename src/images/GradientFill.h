#pragma once
// Banded colour gradients, the shortening of a text to a pixel width (what the gradient
// title bar paints and how it fits its caption), and text and pictures in the cells of
// grids and lists: aligned, clipped text output, centred pictures, the average character
// size and rotated fonts.
#include <memory>

#include "platform/framework/ControlTypes.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/AnsiString.h"

class TFont;
class TGraphic;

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

// The average width of the letters A..Z a..z in the canvas's font (truncated) and the
// height of that text.
TPoint GetAveCharSize(TCanvas* Canvas);

// The widget family's vertical placement of a text (the charts have one of their own).
namespace ux {
enum TVertAlignment { vaTopJustify, vaCenter, vaBottomJustify };
}  // namespace ux

// Draws Text clipped to ARect on the canvas's brush: left-aligned DX pixels in,
// right-aligned 3 pixels short of the right edge, or centred; DY pixels down. With
// WordWrap the text breaks at words within the rectangle, and a text holding a line end
// breaks there (both right-aligned 1 pixel short of the edge); ARightToLeft reads the text right to left. Window thread, or any
// thread: the off-screen picture it draws through is locked while it is used.
void WriteText(TCanvas* ACanvas, const TRect& ARect, int DX, int DY, const AnsiString& Text, TAlignment Alignment,
               bool WordWrap, bool ARightToLeft = false);
// A grid cell's text: 2 pixels in, and down 2 (top), centred on the height of a "W"
// line (at least 1 down), or at the bottom (at least 2 down). Column and row do not
// change the drawing.
void DrawCellTextEx(TCanvas* Canvas, int ACol, int ARow, const AnsiString& S, const TRect& ARect, TAlignment Align,
                    ux::TVertAlignment VertAlign, bool WordWrap, bool ARightToLeft = false);
// As DrawCellTextEx, wrapping words exactly when the text is centred.
void DrawCellText(TCanvas* Canvas, int ACol, int ARow, const AnsiString& S, const TRect& ARect, TAlignment Align,
                  ux::TVertAlignment VertAlign, bool ARightToLeft = false);
// The picture centred in the cell.
void DrawCellBitmap(TCanvas* Canvas, int ACol, int ARow, TGraphic* Graphic, const TRect& Rect);
// A new font like Font turned by Angle degrees (counter-clockwise); the caller owns it.
// A font named "Default" becomes the framework's default font.
std::unique_ptr<TFont> CreateRotatedFont(TFont* Font, int Angle);
