/*
 * Makes bitmaps and icons from module resources or from each other, and draws pictures with one
 * colour left out. The canvas drawing variants all end in StretchBitmapPartTransparent, which
 * settles default sizes and the key colour; it and the device context variants then go through
 * StretchBltTransparent. Greyed pictures are built from a mask of outline pixels, painted in a
 * shadow colour with an optional highlight one pixel down and right. Functions that return a
 * bitmap or icon pointer hand its ownership to the caller.
 */
#include "images/BitmapUtils.h"

#include <algorithm>
#include <memory>

#include "platform/framework/Controls.h"
#include "platform/graphics/Gdi.h"
#include "platform/runtime/Conversions.h"
#include "images/UxResources.h"

namespace {

AnsiString ResourceName(const char* ResID) {
    // A numeric ID travels as a pointer with a tiny value, so it must be printed as a number;
    // treating it as text would read from that address. ID 101 gives "101".
    if (IS_INTRESOURCE(ResID)) return IntToStr(static_cast<int>(reinterpret_cast<std::uintptr_t>(ResID) & 0xFFFF));
    return AnsiString(ResID);
}

// The drop-down arrow the system draws on combo boxes: a black triangle 7 wide and 4
// high, centred on a 16 x 16 face-coloured picture.
void DrawComboArrow(TBitmap* bitmap) {
    bitmap->SetSize(16, 16);
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(clBtnFace);
    c->FillRect({0, 0, 16, 16});
    // The rows cover x 4 to 10, 5 to 9, 6 to 8 and 7 alone, which is 7, 5, 3 and 1 pixels at y 6
    // to 9.
    for (int row = 0; row < 4; ++row)
        for (int x = 4 + row; x <= 10 - row; ++x) c->SetPixels(x, 6 + row, clBlack);
    bitmap->SetTransparentColor(clBtnFace);
}

// The RGB value (0x00BBGGRR) of a colour, and its order in the bitmaps' pixels (0x00RRGGBB).
std::uint32_t RgbToPixelOrder(COLORREF c) {
    // Swaps red and blue: the COLORREF 0x00332211 becomes 0x00112233. The top byte comes out 0, so
    // callers that write pixels add the opaque alpha themselves.
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           static_cast<std::uint32_t>(GetBValue(c));
}

}  // namespace

// --- Resources ---

void ResourceNotFound(const char* ResID) {
    throw EResNotFound("Resource " + ResourceName(ResID) + " not found");
}

// Without a module only the combo box arrow can be made, since it is drawn and not loaded. An
// Exception raised on the way turns into a null result and the unfinished bitmap is freed, so
// callers have to test for null.
TBitmap* MakeModuleBitmap(HINSTANCE Module, const char* ResID) {
    auto bitmap = std::make_unique<TBitmap>();
    try {
        if (!Module) {
            if (!IS_INTRESOURCE(ResID) || reinterpret_cast<std::uintptr_t>(ResID) != OBM_COMBO) ResourceNotFound(ResID);
            DrawComboArrow(bitmap.get());
        } else if (IS_INTRESOURCE(ResID)) {
            bitmap->LoadFromResourceID(Module, static_cast<int>(reinterpret_cast<std::uintptr_t>(ResID)));
        } else {
            bitmap->LoadFromResourceName(Module, ResID);
        }
    } catch (const Exception&) {
        return nullptr;
    }
    return bitmap.release();
}

TBitmap* MakeBitmap(const AnsiString& ResName) { return MakeModuleBitmap(ux::ResourceModule(), ResName.c_str()); }

// The number is packed into pointer form here and unpacked by the IS_INTRESOURCE branch of
// MakeModuleBitmap.
TBitmap* MakeBitmapID(unsigned short ResID) { return MakeModuleBitmap(ux::ResourceModule(), MAKEINTRESOURCE(ResID)); }

TIcon* MakeModuleIcon(HINSTANCE Module, const char* ResID) {
    if (!Module) return nullptr;
    auto icon = std::make_unique<TIcon>();
    try {
        if (IS_INTRESOURCE(ResID)) {
            TResourceStream stream(Module, static_cast<int>(reinterpret_cast<std::uintptr_t>(ResID)), RT_ICON);
            icon->LoadFromStream(&stream);
        } else {
            TResourceStream stream(Module, AnsiString(ResID), RT_ICON);
            icon->LoadFromStream(&stream);
        }
    } catch (const Exception&) {
        return nullptr;
    }
    // An icon that loaded without an error but holds no picture is also reported as null, and
    // freed.
    return icon->Empty() ? nullptr : icon.release();
}

TIcon* MakeIcon(const AnsiString& ResName) { return MakeModuleIcon(ux::ResourceModule(), ResName.c_str()); }

TIcon* MakeIconID(unsigned short ResID) { return MakeModuleIcon(ux::ResourceModule(), MAKEINTRESOURCE(ResID)); }

// --- Cells and copies ---

void AssignBitmapCell(TGraphic* Source, TBitmap* Dest, int Cols, int Rows, int Index) {
    if (!Source || !Dest) return;
    if (Cols < 1) Cols = 1;
    if (Rows < 1) Rows = 1;
    if (Index < 0) Index = 0;
    // Whole-number division leaves out any remainder: a source 100 wide in 3 columns gives cells
    // of 33, and the last pixel column belongs to none.
    const int cellWidth = Source->Width() / Cols;
    const int cellHeight = Source->Height() / Rows;
    // Cells are numbered row by row: with 4 columns, index 5 is column 1 of row 1.
    const int column = Index % Cols;
    const int row = Index / Cols;
    // Dest is resized and filled before Source is read, so the two must be different objects.
    Dest->SetSize(cellWidth, cellHeight);
    const TRect cell{0, 0, cellWidth, cellHeight};
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        // What lies beyond the source is empty: black, as a copy from outside a bitmap gives.
        Dest->Canvas()->Brush()->SetColor(clBlack);
        Dest->Canvas()->FillRect(cell);
        const TRect from{column * cellWidth, row * cellHeight, (column + 1) * cellWidth, (row + 1) * cellHeight};
        // Only the right and bottom edges need clipping, because Index is at least 0. In a source
        // 32 high with 2 rows, row 2 would run from 32 to 48; it is clipped to 32 to 32, nothing
        // is copied and the cell stays black.
        const TRect inside{from.Left, from.Top, std::min(from.Right, bitmap->Width()), std::min(from.Bottom, bitmap->Height())};
        if (inside.Right > inside.Left && inside.Bottom > inside.Top)
            Dest->Canvas()->CopyRectRop({0, 0, inside.Right - inside.Left, inside.Bottom - inside.Top},
                                        bitmap->Canvas(), inside, SRCCOPY);
        Dest->SetTransparentColor(bitmap->TransparentColor());
    } else {
        Dest->Canvas()->Brush()->SetColor(clSilver);
        Dest->Canvas()->FillRect(cell);
        // Other graphics offer no partial copy here, so the whole picture is drawn shifted until
        // the wanted cell lies at (0, 0) and the bitmap's edges cut off the rest. Column 2 of
        // 16-wide cells gives x = -32.
        const int x = -column * cellWidth;
        const int y = -row * cellHeight;
        Dest->Canvas()->Draw(x, y, Source);
    }
    Dest->SetTransparent(Source->Transparent());
}

void CopyParentImage(TControl* Control, TCanvas* Dest) { CopyParentSurface(Control, Dest); }

// --- Transparent drawing on a device context ---

void StretchBltTransparent(HDC DstDC, int DstX, int DstY, int DstW, int DstH, HDC SrcDC, int SrcX, int SrcY,
                           int SrcW, int SrcH, void* /*Palette*/, COLORREF TransparentColor) {
    // The mask removes flag bits in the top byte, such as the one PaletteColor sets, so that only
    // red, green and blue are compared.
    TransparentBlt(DstDC, DstX, DstY, DstW, DstH, SrcDC, SrcX, SrcY, SrcW, SrcH, TransparentColor & 0xFFFFFF);
}

void DrawTransparentBitmapRect(HDC DC, TBitmap* Bitmap, int X, int Y, int W, int H, const TRect& SrcRect,
                               COLORREF TransparentColor) {
    if (!DC || !Bitmap || Bitmap->Empty()) return;
    StretchBltTransparent(DC, X, Y, W, H, Bitmap->Canvas(), SrcRect.Left, SrcRect.Top, SrcRect.Right - SrcRect.Left,
                          SrcRect.Bottom - SrcRect.Top, nullptr, TransparentColor);
}

void DrawTransparentBitmap(HDC DC, TBitmap* Bitmap, int X, int Y, COLORREF TransparentColor) {
    // The test is needed here as well, because the bitmap's size is read before the called
    // function can check it.
    if (!Bitmap) return;
    DrawTransparentBitmapRect(DC, Bitmap, X, Y, Bitmap->Width(), Bitmap->Height(),
                              {0, 0, Bitmap->Width(), Bitmap->Height()}, TransparentColor);
}

// --- Transparent drawing on a canvas ---

void StretchBitmapPartTransparent(TCanvas* Dest, TBitmap* Bitmap, TColor TransparentColor, int DstX, int DstY,
                                  int DstW, int DstH, int SrcX, int SrcY, int SrcW, int SrcH) {
    if (!Dest || !Bitmap || Bitmap->Empty()) return;
    // A target size below 1 stands for the bitmap's own size. If either source dimension is below
    // 1, the whole source rectangle is replaced, position included.
    if (DstW < 1) DstW = Bitmap->Width();
    if (DstH < 1) DstH = Bitmap->Height();
    if (SrcW < 1 || SrcH < 1) {
        SrcX = 0;
        SrcY = 0;
        SrcW = Bitmap->Width();
        SrcH = Bitmap->Height();
    }
    TCanvas* source = Bitmap->Canvas();
    const TNotifyEvent changing = source->OnChanging;
    source->Lock();
    // The source's change handler is removed while its canvas is used, so reading from the bitmap
    // does not notify its owner of a change.
    source->OnChanging = nullptr;
    // The destructor puts the handler back and then unlocks, on the early return below as well as
    // when a drawing call throws.
    struct Restore {
        TCanvas* canvas;
        TNotifyEvent handler;
        ~Restore() {
            canvas->OnChanging = handler;
            canvas->Unlock();
        }
    } restore{source, changing};
    const TRect destRect{DstX, DstY, DstX + DstW, DstY + DstH};
    const TRect sourceRect{SrcX, SrcY, SrcX + SrcW, SrcY + SrcH};
    // clNone means no transparency: a plain copy that follows the target's copy mode.
    if (TransparentColor == clNone) {
        Dest->CopyRectRop(destRect, source, sourceRect, Dest->CopyMode());
        return;
    }
    // clDefault takes the bottom left pixel as the key, (0, 15) in a 16 x 16 bitmap. For a
    // monochrome bitmap the next line then overrides any colour with white.
    if (TransparentColor == clDefault) TransparentColor = source->Pixels(0, Bitmap->Height() - 1);
    const COLORREF key = Bitmap->Monochrome() ? 0xFFFFFF : ux::RgbOf(TransparentColor);
    StretchBltTransparent(Dest, DstX, DstY, DstW, DstH, source, SrcX, SrcY, SrcW, SrcH, nullptr, key);
}

void StretchBitmapRectTransparent(TCanvas* Dest, int DstX, int DstY, int DstW, int DstH, const TRect& SrcRect,
                                  TBitmap* Bitmap, TColor TransparentColor) {
    StretchBitmapPartTransparent(Dest, Bitmap, TransparentColor, DstX, DstY, DstW, DstH, SrcRect.Left, SrcRect.Top,
                                 SrcRect.Right - SrcRect.Left, SrcRect.Bottom - SrcRect.Top);
}

void DrawBitmapRectTransparent(TCanvas* Dest, int DstX, int DstY, const TRect& SrcRect, TBitmap* Bitmap,
                               TColor TransparentColor) {
    const int w = SrcRect.Right - SrcRect.Left;
    const int h = SrcRect.Bottom - SrcRect.Top;
    // The same size is passed for source and target, so nothing is scaled. A rectangle with zero
    // width and height draws the whole bitmap, as the called function replaces sizes below 1.
    StretchBitmapPartTransparent(Dest, Bitmap, TransparentColor, DstX, DstY, w, h, SrcRect.Left, SrcRect.Top, w, h);
}

void DrawBitmapTransparent(TCanvas* Dest, int DstX, int DstY, TBitmap* Bitmap, TColor TransparentColor) {
    if (!Bitmap) return;
    StretchBitmapPartTransparent(Dest, Bitmap, TransparentColor, DstX, DstY, Bitmap->Width(), Bitmap->Height(), 0, 0,
                                 Bitmap->Width(), Bitmap->Height());
}

// --- Colour changes and greyed pictures ---

TBitmap* ux::ChangeBitmapColor(TBitmap* Bitmap, TColor Color, TColor NewColor) {
    auto result = std::make_unique<TBitmap>();
    result->SetSize(Bitmap->Width(), Bitmap->Height());
    const TRect all{0, 0, Bitmap->Width(), Bitmap->Height()};
    result->Canvas()->Brush()->SetColor(NewColor);
    result->Canvas()->FillRect(all);
    // BrushCopy puts the brush in place of the pixels that match Color, which is why the brush
    // must already hold NewColor.
    result->Canvas()->BrushCopy(all, Bitmap, all, Color);
    return result.release();
}

TBitmap* CreateDisabledBitmapEx(TBitmap* FOriginal, TColor OutlineColor, TColor BackColor, TColor HighlightColor,
                                TColor ShadowColor, bool DrawHighlight) {
    const int w = FOriginal->Width();
    const int h = FOriginal->Height();
    auto result = std::make_unique<TBitmap>();
    result->SetSize(w, h);
    TCanvas* out = result->Canvas();
    out->Brush()->SetColor(BackColor);
    out->FillRect({0, 0, w, h});
    // The outline pixels: those of the outline colour, or the black ones of a monochrome picture.
    const COLORREF outline = FOriginal->Monochrome() ? 0 : ux::RgbOf(OutlineColor);
    // The outline is collected in full before anything is painted, so the highlight test below
    // sees the original picture and not pixels already recoloured.
    std::vector<bool> isOutline(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = FOriginal->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            // Scan lines hold 0x00RRGGBB order in their low bytes; RGB() turns that into a
            // COLORREF that can be compared with outline.
            const COLORREF rgb = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            isOutline[static_cast<std::size_t>(y) * w + x] = (rgb == outline);
        }
    }
    const std::uint32_t highlight = 0xFF000000u | RgbToPixelOrder(ux::RgbOf(HighlightColor));
    const std::uint32_t shadow = 0xFF000000u | RgbToPixelOrder(ux::RgbOf(ShadowColor));
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = result->ScanLine(y);
        for (int x = 0; x < w; ++x) {
            // A single outline pixel at (3, 3) gives shadow at (3, 3) and highlight at (4, 4).
            // Shadow is tested first, so it wins where both would fall, and the remaining pixels
            // keep BackColor.
            if (isOutline[static_cast<std::size_t>(y) * w + x]) row[x] = shadow;
            else if (DrawHighlight && x > 0 && y > 0 && isOutline[static_cast<std::size_t>(y - 1) * w + x - 1])
                row[x] = highlight;
        }
    }
    // The rows were written straight through ScanLine and not by canvas calls, so the painted area
    // is reported separately.
    out->NotifyPainted({0, 0, w, h});
    return result.release();
}

TBitmap* CreateDisabledBitmap(TBitmap* FOriginal, TColor OutlineColor) {
    return CreateDisabledBitmapEx(FOriginal, OutlineColor, clBtnFace, clBtnHighlight, clBtnShadow, true);
}

TBitmap* CreateTwoColorsBrushPattern(TColor Color1, TColor Color2) {
    auto result = std::make_unique<TBitmap>();
    result->SetSize(8, 8);
    TCanvas* c = result->Canvas();
    c->Brush()->SetColor(Color1);
    c->FillRect({0, 0, 8, 8});
    // Color2 goes where x and y are both even or both odd, starting at (0, 0). As the side is an
    // even 8, the checkerboard continues without a seam when the bitmap is tiled.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (x % 2 == y % 2) c->SetPixels(x, y, Color2);
    return result.release();
}

TBitmap* CreateBitmapFromIcon(TIcon* Icon, TColor BackColor) {
    auto result = std::make_unique<TBitmap>();
    result->SetSize(Icon->Width(), Icon->Height());
    result->Canvas()->Brush()->SetColor(BackColor);
    result->Canvas()->FillRect({0, 0, Icon->Width(), Icon->Height()});
    result->Canvas()->Draw(0, 0, Icon);
    // The background becomes the see-through colour, and so does any icon pixel of exactly that
    // colour; BackColor should be one the icon does not use.
    result->SetTransparentColor(BackColor);
    result->SetTransparent(true);
    return result.release();
}

TIcon* CreateIconFromBitmap(TBitmap* Bitmap, TColor TransparentColor) {
    // A temporary image list the size of the bitmap does the conversion: it masks out the key
    // colour on adding and gives the single entry back as an icon. clDefault here means the
    // bitmap's own TransparentColor, not its corner pixel.
    TCustomImageList list(Bitmap->Width(), Bitmap->Height());
    list.AddMasked(Bitmap, TransparentColor == clDefault ? Bitmap->TransparentColor() : TransparentColor);
    auto icon = std::make_unique<TIcon>();
    list.GetIcon(0, icon.get());
    return icon.release();
}

// --- Image lists ---

namespace {

// Paints the black pixels of Mask in Color at (X, Y) of the canvas; the rest stays.
void PaintMaskPixels(TCanvas* Canvas, int X, int Y, TBitmap* Mask, TColor Color) {
    const COLORREF ink = ux::RgbOf(Color);
    // The key must differ from the ink, or the ink itself would be left out: magenta is used
    // unless the ink is magenta, and then green.
    const COLORREF key = ink == 0xFF00FF ? 0x00FF00 : 0xFF00FF;
    TBitmap inked;
    inked.SetSize(Mask->Width(), Mask->Height());
    const std::uint32_t inkPixel = 0xFF000000u | RgbToPixelOrder(ink);
    const std::uint32_t keyPixel = 0xFF000000u | RgbToPixelOrder(key);
    for (int y = 0; y < Mask->Height(); ++y) {
        const std::uint32_t* from = Mask->ScanLine(y);
        std::uint32_t* to = inked.ScanLine(y);
        // The alpha byte is ignored, so black counts as ink whatever its alpha.
        for (int x = 0; x < Mask->Width(); ++x) to[x] = (from[x] & 0x00FFFFFFu) == 0 ? inkPixel : keyPixel;
    }
    TransparentBlt(Canvas, X, Y, Mask->Width(), Mask->Height(), inked.Canvas(), 0, 0, Mask->Width(), Mask->Height(),
                   key);
}

}  // namespace

void ImageListDrawDisabled(TCustomImageList* Images, TCanvas* Canvas, int X, int Y, int Index,
                           TColor HighlightColor, TColor GrayColor, bool DrawHighlight) {
    if (!Images || !Canvas || Index < 0 || Index >= Images->Count()) return;
    TBitmap mask;
    mask.SetSize(Images->Width(), Images->Height());
    // The mask starts out white because black pixels are the ones painted; whatever DrawMask
    // leaves untouched must not count as part of the image.
    mask.Canvas()->Brush()->SetColor(clWhite);
    mask.Canvas()->FillRect({0, 0, Images->Width(), Images->Height()});
    Images->DrawMask(mask.Canvas(), 0, 0, Index);
    // The highlight goes first, one pixel down and right, so that the grey image covers it where
    // they overlap and only its edge shows.
    if (DrawHighlight) PaintMaskPixels(Canvas, X + 1, Y + 1, &mask, HighlightColor);
    PaintMaskPixels(Canvas, X, Y, &mask, GrayColor);
}

// --- Shading and palettes ---

void ShadeRect(HDC DC, const TRect& Rect) {
    if (!DC) return;
    const TPoint o = DC->Origin();
    for (int y = Rect.Top; y < Rect.Bottom; ++y)
        for (int x = Rect.Left; x < Rect.Right; ++x)
            if (((x + o.x + y + o.y) % 4 + 4) % 4 == 3 && DC->Pixels(x, y) != -1) DC->SetPixels(x, y, clBlack);
}

int PaletteEntries(const TBitmap* Bitmap) {
    if (!Bitmap) return 0;
    // A null bitmap gives 0, and the count is capped at 65535.
    return static_cast<int>(std::min<std::size_t>(Bitmap->Palette().size(), 0xFFFF));
}

// System colours are resolved to RGB first, since the flag is meant for plain colour values: red,
// 0x000000FF, becomes 0x020000FF, the form that asks GDI for the nearest palette entry.
TColor PaletteColor(TColor Color) { return static_cast<TColor>(ColorToRGB(Color) | 0x02000000); }
