#pragma once
// Drawing helpers the gauge and button widgets share: percent arithmetic with the
// rounding the segment counts and zone limits depend on, rectangle and colour
// helpers, gradients, 3-D frames, shapes, text effects, dot-matrix patterns, bitmap
// tiling and recolouring, and the layout of an image beside a caption.
//
// None of them keeps state. Bitmaps they make for their own use are freed before
// they return, also when they fail. Step sizes, pitches and tile sizes that would
// never advance (0 or less, an empty bitmap) draw nothing.
#include <cstdint>
#include <memory>
#include <span>

#include "platform/framework/Controls.h"
#include "platform/framework/Shape.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsErrors.h"

using TGvShapeType = TShapeType;

// --- Arithmetic and rectangles ---

// Percent of Total, truncated: Total * (Percent * 0.01) in extended precision, where
// 0.01 lies just below one hundredth, so 60 % of 80 gives 47 and 10 % of 100 gives 9.
int SolveForX(int Percent, int Total);
// Share of Value in Total in whole percent, truncated (extended precision); 0 for a
// zero Total. Takes 64-bit values so that differences of two ranges fit.
int SolveForY(std::int64_t Value, std::int64_t Total);
// trunc(Value / Total * 100) in double precision; 0 for a zero Total.
int Percent(int Value, int Total);
int MinIntVal(int A, int B);
int MaxIntVal(int A, int B);
bool InRange(int Value, int Min, int Max);
// Value below Min becomes Min, else above Max becomes Max.
void AdjustRange(int& Value, int Min, int Max);
bool CompareRect(const TRect& A, const TRect& B);
// (0, 0, width, height) of the bitmap.
TRect BitmapRect(const TBitmap* Bitmap);
// Cell Index of NumGlyphs equal cells side by side (the whole bitmap for one cell).
TRect GlyphRect(const TBitmap* Bitmap, int Index, int NumGlyphs);
// The text before the first Separator, removed from S together with the separator;
// the whole of S (which becomes empty) when it holds no separator.
AnsiString GetStrParam(AnsiString& S, char Separator);
// Width (x) and height (y) of the text as DrawText measures it.
TPoint GetTextSize(TCanvas* Canvas, const AnsiString& Text);

template <class T>
void FreeObject(T*& Object) {
    delete Object;
    Object = nullptr;
}
// Entries 0..High of the array get new empty bitmaps (entries past its end are left out).
void AllocateBitmaps(std::span<TBitmap*> Bitmaps, int High);
// Frees entries 0..High that are set and clears them.
void DeallocateBitmaps(std::span<TBitmap*> Bitmaps, int High);
// The outermost windowed control of the unbroken chain of windowed owners above the
// component (null when its owner is not a windowed control).
TWinControl* GetOwnerControl(TComponent* Component);

// --- Colours ---

// System colours become their RGB value; other values stay.
TColor Color2RGB(TColor Color);
void GetRGB(TColor Color, int& R, int& G, int& B);
// Adds Amount to each channel; a channel that would pass 255 becomes 254, one that
// would drop below 0 becomes 1.
TColor AdjustColor(TColor Color, int Amount);
// An 8 x 8 checkerboard of Color1 (at (0, 0)) and Color2.
std::unique_ptr<TBitmap> CreateDitherPattern(TColor Color1, TColor Color2);
// Every pixel of FromColor becomes ToColor (through a monochrome mask).
void ChangeBitmapColor(TBitmap* Bitmap, TColor FromColor, TColor ToColor);

// --- Painting ---

// Bands from StartColor to EndColor: Direction 0 top to bottom, 1 left to right.
void DrawGradient(TCanvas* Canvas, const TRect& Rect, TColor StartColor, TColor EndColor, int Direction,
                  int Step);
// Styles 1 top to bottom, 2 left to right, 3 and 4 diagonal, 5 and 6 there and back.
void DrawGradientExt(TCanvas* Canvas, const TRect& Rect, TColor StartColor, TColor EndColor, int Style,
                     int Step);
// Width nested one-pixel frames, light top-left and dark bottom-right; Rect comes
// back shrunk by Width on every side. DrawOutline3D leaves the bottom-left corner
// pixel in TopColor.
void DrawFrame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);
void DrawOutline3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);
void DrawShape(TCanvas* Canvas, TGvShapeType Shape, int X, int Y, int W, int H);
// Sizes the bitmap to the rectangle and fills it with Color.
void ClearBitmapCanvas(const TRect& Rect, TBitmap* Bitmap, TColor Color);
// The caption's extent, centred in Client.
void CalcTextBounds(TCanvas* Canvas, const TRect& Client, TRect& TextBounds, const AnsiString& Caption);
// The caption centred in TextBounds; a disabled caption is drawn embossed.
void DrawButtonText(TCanvas* Canvas, const AnsiString& Caption, const TRect& TextBounds, bool Enabled);
// Places an image of ImageSize and the caption in Client: Layout 1 image left of the
// caption, 2 right, 3 above, 4 below; Margin and Spacing -1 mean automatic.
void CalcImageTextLayout(TCanvas* Canvas, const TRect& Client, TPoint Offset, const AnsiString& Caption,
                         int Layout, int Margin, int Spacing, TPoint ImageSize, TPoint& ImagePos,
                         TRect& TextBounds);
void DrawTiledBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap);
// Transparent: the pixels of TransparentColor of SourceRect are left out; otherwise
// the whole bitmap is stretched over Rect.
void DrawBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, const TRect& SourceRect, bool Transparent,
                TColor TransparentColor);

// --- Text effects (the font colour ends as it was) ---

void Draw3DText(TCanvas* Canvas, int X, int Y, const AnsiString& Text, TColor HighlightColor, TColor ShadowColor);
void DrawShadowTextExt(TCanvas* Canvas, int X, int Y, const AnsiString& Text, TColor ShadowColor, int DX, int DY);
void DrawOutlinedText(TCanvas* Canvas, int X, int Y, const AnsiString& Text, TColor OutlineColor, int Width);
// The canvas font turned by Angle degrees (counter-clockwise).
void SetCanvasTextAngle(TCanvas* Canvas, int Angle);
// The text written once turned by Angle degrees; the canvas font stays as it was.
void CanvasTextOutAngle(TCanvas* Canvas, int X, int Y, int Angle, const AnsiString& Text);
// The text (turned by Angle, written at (X, Y)) filled with Bitmap stretched over the
// area from (0, 0) of Rect's size, over what the canvas shows there.
void StretchPaintOnText(TCanvas* Canvas, const TRect& Rect, int X, int Y, const AnsiString& Text, TBitmap* Bitmap,
                        int Angle);

// --- Dot-matrix patterns ---

// Squares of PixelSize in ForeColor, Spacing apart, on BackColor, tiled over Rect.
void DrawRasterPattern(TCanvas* Canvas, const TRect& Rect, TColor ForeColor, TColor BackColor, int PixelSize,
                       int Spacing);
// A raster pattern of Rect's size at (0, 0) whose dots show Bitmap stretched over
// it; the gaps show BackColor.
void StretchPaintOnRasterPattern(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, TColor ForeColor,
                                 TColor BackColor, int PixelSize, int Spacing);
// Each pixel of Source becomes a dot of PixelSize in Dest, Spacing pixels of
// BackColor apart.
void BitmapToLCD(TBitmap* Dest, TBitmap* Source, TColor ForeColor, TColor BackColor, int PixelSize, int Spacing);

namespace gv::detail {
// R moved by (DX, DY).
constexpr TRect MovedRect(const TRect& R, int DX, int DY) { return Rect(R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY); }
// Truncation toward zero of an extended value, with a defined result out of range.
int TruncExtended(long double value);
// Copies what the source canvas shows in area (its logical coordinates, so a
// control's canvas on its parent's surface reads the control's own place) into the
// target bitmap at dest; parts outside the source surface stay as they were.
void CopyCanvasPixels(TCanvas* source, const TRect& area, TBitmap* target, TPoint dest);
// The pixels of target where templ shows from take the colour to (through a
// monochrome mask made from templ and the raster operation that puts the brush under
// white mask pixels).
void MaskRecolour(TBitmap* target, TBitmap* templ, TColor from, TColor to);
// Where mask is black, work takes picture stretched over it; where the mask is
// white, work keeps its own pixels (two inverting copies around an AND).
void MaskedTexture(TBitmap& work, TBitmap& mask, TBitmap* picture);
// The character after the caption's "&" ("&&" is a plain ampersand); 0 when none.
char AccelChar(const AnsiString& Caption);
// Whether the caption marks Key as its accelerator ("&S" in "&Start"; "&&" is a
// plain ampersand), letter case ignored.
bool IsAccel(char Key, const AnsiString& Caption);
}  // namespace gv::detail
