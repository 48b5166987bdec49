#pragma once
// Bitmap handling of the widget library: pictures and icons from a module's resources,
// one cell cut out of a glyph strip, bitmaps drawn with one colour transparent (scaled
// or not), the greyed (embossed) form of a glyph for disabled buttons, image-list
// pictures drawn greyed, the parent's picture under a see-through control, and small
// pattern and shading routines. Every object returned belongs to the caller.
//
// Wherever a transparent colour is asked for, clNone (0x1FFFFFFF) means no
// transparency (a plain copy) and clDefault (0x20000000) the colour of the bitmap's
// bottom-left pixel; system colours are turned into RGB first.
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/ImageList.h"
#include "platform/runtime/Resources.h"

class TControl;

// --- Resources. A resource is named by a text or by a number (MAKEINTRESOURCE).
// The module's bitmap, or null when it has none (nothing is raised). Module null
// takes the system's predefined bitmaps (OBM_COMBO, the drop-down arrow).
TBitmap* MakeModuleBitmap(HINSTANCE Module, const char* ResID);
// The component library's own bitmaps.
TBitmap* MakeBitmap(const AnsiString& ResName);
TBitmap* MakeBitmapID(unsigned short ResID);
// The module's icon, or null.
TIcon* MakeModuleIcon(HINSTANCE Module, const char* ResID);
TIcon* MakeIcon(const AnsiString& ResName);
TIcon* MakeIconID(unsigned short ResID);
// Raises EResNotFound naming the resource (its name, or its number).
[[noreturn]] void ResourceNotFound(const char* ResID);

// The system's predefined drop-down arrow bitmap.
constexpr unsigned short OBM_COMBO = 32738;

// --- Cells and copies.
// Cell Index of a picture cut into Cols x Rows cells (counted along the rows) into
// Dest, which takes the cell's size. Cols and Rows below 1 count as 1, an index below 0
// as 0; a cell beyond the picture comes out empty (a bitmap) or silver (other pictures).
void AssignBitmapCell(TGraphic* Source, TBitmap* Dest, int Cols, int Rows, int Index);
// Paints onto Dest what the control's parent shows under the control.
void CopyParentImage(TControl* Control, TCanvas* Dest);

// --- Transparent drawing on a device context (the canvas).
// Copies the source rectangle into the destination rectangle (scaled), leaving the
// destination where the source pixel has the transparent RGB colour. No palettes
// exist here: Palette is ignored.
void StretchBltTransparent(HDC DstDC, int DstX, int DstY, int DstW, int DstH, HDC SrcDC, int SrcX, int SrcY,
                           int SrcW, int SrcH, void* Palette, COLORREF TransparentColor);
// The whole bitmap (or its SrcRect) at (X, Y), 1:1.
void DrawTransparentBitmap(HDC DC, TBitmap* Bitmap, int X, int Y, COLORREF TransparentColor);
void DrawTransparentBitmapRect(HDC DC, TBitmap* Bitmap, int X, int Y, int W, int H, const TRect& SrcRect,
                               COLORREF TransparentColor);

// --- Transparent drawing on a canvas. A destination size below 1 takes the bitmap's;
// a source size below 1 takes the whole bitmap. A monochrome bitmap's transparent
// colour is always white.
void StretchBitmapPartTransparent(TCanvas* Dest, TBitmap* Bitmap, TColor TransparentColor, int DstX, int DstY,
                                  int DstW, int DstH, int SrcX, int SrcY, int SrcW, int SrcH);
void StretchBitmapRectTransparent(TCanvas* Dest, int DstX, int DstY, int DstW, int DstH, const TRect& SrcRect,
                                  TBitmap* Bitmap, TColor TransparentColor);
void DrawBitmapRectTransparent(TCanvas* Dest, int DstX, int DstY, const TRect& SrcRect, TBitmap* Bitmap,
                               TColor TransparentColor);
void DrawBitmapTransparent(TCanvas* Dest, int DstX, int DstY, TBitmap* Bitmap, TColor TransparentColor);

// --- Colour changes and greyed pictures (new bitmaps).
// A new bitmap: the bitmap with every pixel of Color in NewColor. (In the library's
// namespace: the gauge widgets have a routine of this name that recolours in place.)
namespace ux {
TBitmap* ChangeBitmapColor(TBitmap* Bitmap, TColor Color, TColor NewColor);
// The colour's red, green and blue (a system colour resolved), as a bitmap's pixels hold them.
inline COLORREF RgbOf(TColor color) { return static_cast<COLORREF>(ColorToRGB(color)) & 0xFFFFFF; }
}
// The embossed form: every pixel of the outline colour (of a monochrome source: every
// black pixel) becomes ShadowColor, the pixel right and below it HighlightColor unless
// it is itself an outline pixel (when DrawHighlight), all others BackColor.
TBitmap* CreateDisabledBitmapEx(TBitmap* FOriginal, TColor OutlineColor, TColor BackColor, TColor HighlightColor,
                                TColor ShadowColor, bool DrawHighlight);
// The same on the button face, with the button's highlight and shadow.
TBitmap* CreateDisabledBitmap(TBitmap* FOriginal, TColor OutlineColor);
// 8 x 8 checkerboard: Color2 where x and y are both even or both odd, Color1 elsewhere.
TBitmap* CreateTwoColorsBrushPattern(TColor Color1, TColor Color2);
// The icon on BackColor, which becomes the bitmap's transparent colour.
TBitmap* CreateBitmapFromIcon(TIcon* Icon, TColor BackColor);
// The bitmap as an icon, its pixels of TransparentColor transparent (clDefault: the
// bitmap's own transparent colour).
TIcon* CreateIconFromBitmap(TBitmap* Bitmap, TColor TransparentColor);

// --- Image lists.
// Picture Index greyed: its opaque pixels in GrayColor, with a HighlightColor copy one
// pixel right and down beneath them (when DrawHighlight); the rest of the canvas stays.
void ImageListDrawDisabled(TCustomImageList* Images, TCanvas* Canvas, int X, int Y, int Index,
                           TColor HighlightColor, TColor GrayColor, bool DrawHighlight);

// --- Shading and palettes.
// Darkens the rectangle with diagonal lines: the pixels where (x + y) mod 4 == 3 (in the
// canvas's device pixels) turn black, the others stay.
void ShadeRect(HDC DC, const TRect& Rect);
// The number of entries of the bitmap's palette (0 for none or a null bitmap), held to
// the 16-bit count a palette can have.
int PaletteEntries(const TBitmap* Bitmap);
// The colour as a palette-relative colour (bit 0x02000000 set).
TColor PaletteColor(TColor Color);
