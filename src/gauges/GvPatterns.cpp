// Dot-matrix patterns: a raster of square dots, dots showing a picture, and bitmaps
// turned into LCD-style dots.
#include <cstdint>

#include "gauges/GvUtils.h"

namespace gv::detail {

// Lays the picture into work where mask is black and keeps work where it is white, by XOR, AND,
// XOR. Take a work byte 0x0F and a picture byte 0x33: the first XOR gives 0x3C. Under white it
// stays 0x3C and the second XOR brings back 0x0F; under black it becomes 0 and the XOR leaves
// 0x33. Both stretches must use the same rectangle, or the picture would not cancel out.
void MaskedTexture(TBitmap& work, TBitmap& mask, TBitmap* picture) {
    TCanvas* c = work.Canvas();
    const TRect all = Rect(0, 0, work.Width(), work.Height());
    const TCopyMode mode = c->CopyMode();
    c->SetTextColor(clBlack);  // a monochrome mask reads as black and white
    c->SetBkColor(clWhite);
    c->SetCopyMode(SRCINVERT);
    c->StretchDraw(all, picture);
    c->SetCopyMode(SRCAND);
    c->Draw(0, 0, &mask);
    c->SetCopyMode(SRCINVERT);
    c->StretchDraw(all, picture);
    c->SetCopyMode(mode);
}

}  // namespace gv::detail

void DrawRasterPattern(TCanvas* Canvas, const TRect& Rect, TColor ForeColor, TColor BackColor, int PixelSize,
                       int Spacing) {
    const int pitch = PixelSize + Spacing;
    if (pitch <= 0 || PixelSize <= 0 || pitch > 4096) return;
    // A whole number of pitches, so that neighbouring tiles join without a seam. PixelSize 3 and
    // Spacing 1 give pitch 4 and side 80, with dots at 0, 4 up to 76; the one at 80 falls outside
    // the tile.
    const int side = 20 * pitch;
    TBitmap tile;
    tile.SetSize(side, side);
    TCanvas* t = tile.Canvas();
    // The whole tile takes the background, wherever the rectangle lies.
    t->Brush()->SetColor(BackColor);
    t->FillRect(::Rect(0, 0, side, side));
    t->Brush()->SetColor(ForeColor);
    for (int y = 0; y <= side; y += pitch)
        for (int x = 0; x <= side; x += pitch) t->FillRect(Bounds(x, y, PixelSize, PixelSize));
    // The 64-bit counters let the last step pass Right or Bottom without overflow.
    for (std::int64_t x = Rect.Left; x < Rect.Right; x += side)
        for (std::int64_t y = Rect.Top; y < Rect.Bottom; y += side)
            Canvas->Draw(static_cast<int>(x), static_cast<int>(y), &tile);
}

void StretchPaintOnRasterPattern(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap, TColor ForeColor,
                                 TColor BackColor, int PixelSize, int Spacing) {
    const int w = Rect.Width();
    const int h = Rect.Height();
    if (w <= 0 || h <= 0 || !Bitmap || Bitmap->Empty()) return;
    const TRect all = ::Rect(0, 0, w, h);
    TBitmap mask;
    mask.SetSize(w, h);
    // Mask and work get the same raster, so the black mask dots lie exactly on the dots the
    // picture will fill.
    DrawRasterPattern(mask.Canvas(), all, clBlack, clWhite, PixelSize, Spacing);
    TBitmap work;
    work.SetSize(w, h);
    DrawRasterPattern(work.Canvas(), all, ForeColor, BackColor, PixelSize, Spacing);
    gv::detail::MaskedTexture(work, mask, Bitmap);
    Canvas->Draw(0, 0, &work);
}

void BitmapToLCD(TBitmap* Dest, TBitmap* Source, TColor ForeColor, TColor BackColor, int PixelSize, int Spacing) {
    const int pitch = PixelSize + Spacing;
    if (!Dest || !Source || Source->Empty() || pitch <= 0 || PixelSize <= 0) return;
    // Each source pixel becomes a cell of pitch by pitch. The product is taken in 64 bits so that
    // the limit below tests the true size.
    const std::int64_t w = static_cast<std::int64_t>(Source->Width()) * pitch;
    const std::int64_t h = static_cast<std::int64_t>(Source->Height()) * pitch;
    // Thrown before Dest is resized, so a refused picture leaves it unchanged.
    if (w > 32768 || h > 32768) throw EInvalidGraphicOperation("LCD picture too large");
    Dest->SetSize(static_cast<int>(w), static_cast<int>(h));
    const TRect all = Rect(0, 0, static_cast<int>(w), static_cast<int>(h));
    TBitmap mask;
    mask.SetSize(all.Right, all.Bottom);
    DrawRasterPattern(mask.Canvas(), all, clBlack, clWhite, PixelSize, Spacing);
    TBitmap work;
    work.SetSize(all.Right, all.Bottom);
    DrawRasterPattern(work.Canvas(), all, ForeColor, BackColor, PixelSize, Spacing);
    gv::detail::MaskedTexture(work, mask, Source);
    TCanvas* d = Dest->Canvas();
    // Dest may carry another copy mode, which would blend the result with its old pixels.
    const TCopyMode mode = d->CopyMode();
    d->SetCopyMode(SRCCOPY);
    d->Draw(0, 0, &work);
    d->SetCopyMode(mode);
}
