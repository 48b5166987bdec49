#pragma once
// Drawing routines at the bottom of the chart suite: 3-D and simple frames round a
// rectangle, closed outlines, the 48 data marks (or a character) centred on a point,
// a mark on a small bitmap for legends, and a bitmap sent to the printer.
//
// Marks 1 to 6, 18 and 25 are small pixel patterns on the screen and bitmaps, and
// lines on the printer's canvas. A code of 48 or more is the character of that code.
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "numerics/ZelError.h"
#include "numerics/ZelTypes.h"

// A frame of Style round (Left, Top)..(Right, Bottom), both corners included. The
// 3-D styles draw two rings in the colours of their style; fsSimple one outline in
// SimpleColor; fsNone (and unknown styles) nothing.
void DrawFrame(TCanvas* Canvas, TFrameStyle Style, int Left, int Top, int Right, int Bottom, TColor Highlight,
               TColor Light, TColor Shadow, TColor DarkShadow, TColor SimpleColor);
// A closed outline through the four corners with the current pen.
void DrawRectangle(TCanvas* Canvas, int Left, int Top, int Right, int Bottom);
// Mark MarkType centred on (X, Y) in the pen colour; the brush colour is kept, and an
// open mark leaves the brush style solid.
void DrawMarkOnCanvas(TCanvas* Canvas, unsigned char MarkType, int X, int Y);
// A new square bitmap of 2 Size + 7 pixels (Size held to 0..255) in BackColor with the
// mark in its centre.
std::unique_ptr<TBitmap> CreateMarkAsBitmap(unsigned char MarkType, TColor MarkColor, TColor BackColor, int Size);
// Puts the bitmap on the printer's page at (X, Y) in printer pixels, pixel for pixel.
void PrintBitmap(TBitmap* Bitmap, int X, int Y);
