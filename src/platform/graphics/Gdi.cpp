/*
 * Carries platform-style drawing calls over to the canvas that serves as the device context.
 * Corner, width and height arguments become rectangles with exclusive right and bottom edges, and
 * colours are converted between COLORREF and the canvas's own TColor. No state is kept here: text,
 * colour, origin and clip settings live in the canvas, so its own methods see what these calls
 * set. Drawing calls and pixel access answer a null context with 0 or CLR_INVALID, while the calls
 * from SetTextAlign to GetDeviceCaps use the context directly and need a valid one.
 */
#include "platform/graphics/Gdi.h"

#include <cstring>

#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/GraphicsMath.h"

int BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, std::uint32_t rop) {
    // Equal source and destination sizes make the stretch a one-to-one copy.
    return StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

int StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
               int sourceHeight, std::uint32_t rop) {
    if (!dest) return 0;
    // x 10 with width 5 gives the edges 10 and 15, so column 15 is not part of the rectangle.
    dest->CopyRectRop({x, y, x + width, y + height}, source,
                      {sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}, rop);
    return 1;
}

int PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop) {
    if (!dc) return 0;
    dc->PatternBlt({x, y, x + width, y + height}, rop);
    return 1;
}

int Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!dc) return 0;
    dc->Rectangle(left, top, right, bottom);
    return 1;
}

int Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!dc) return 0;
    dc->Ellipse(left, top, right, bottom);
    return 1;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    if (!dc || !dc->ClipRect().Contains({x, y})) return CLR_INVALID;
    // The mask clears the top byte, so the value cannot turn negative as a TColor and is taken as
    // plain colour bits.
    dc->SetPixels(x, y, static_cast<TColor>(color & 0x00FFFFFFu));
    // Reading the pixel back returns what the surface now holds, which can differ from the colour
    // asked for.
    const TColor set = dc->Pixels(x, y);
    return set < 0 ? ColorToPixel(static_cast<TColor>(color)) : static_cast<COLORREF>(set);
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (!dc) return CLR_INVALID;
    // A result of -1 becomes 0xFFFFFFFF in the cast, which is CLR_INVALID.
    return static_cast<COLORREF>(dc->Pixels(x, y));
}

int DrawFocusRect(HDC dc, const RECT* rect) {
    if (!dc || !rect) return 0;
    dc->DrawFocusRect(*rect);
    return 1;
}

int DrawText(HDC dc, const char* text, int count, RECT* rect, unsigned format) {
    if (!dc || !text || !rect) return 0;
    // Every negative count, not just -1, measures the text; otherwise the buffer must hold at
    // least count bytes.
    const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    return dc->DrawText(AnsiString(text, length), *rect, format);
}

unsigned SetTextAlign(HDC dc, unsigned align) {
    const unsigned previous = dc->TextAlign();
    dc->SetTextAlign(align);
    return previous;
}

unsigned GetTextAlign(HDC dc) { return dc->TextAlign(); }

int SetBkMode(HDC dc, int mode) {
    const int previous = dc->BkMode();
    dc->SetBkMode(mode);
    return previous;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    // The old colour is returned converted, so passing it back later stores its 24 colour bits
    // rather than the original TColor.
    const COLORREF previous = ColorToPixel(dc->BkColor());
    dc->SetBkColor(static_cast<TColor>(color & 0x00FFFFFFu));
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    const COLORREF previous = ColorToPixel(dc->TextColor());
    dc->SetTextColor(static_cast<TColor>(color & 0x00FFFFFFu));
    return previous;
}

int SaveDC(HDC dc) { return dc->SaveState(); }

int RestoreDC(HDC dc, int savedDc) { return dc->RestoreState(savedDc) ? 1 : 0; }

int SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    // The old origin must be read before SetOrigin replaces it.
    if (previous) *previous = dc->Origin();
    dc->SetOrigin({x, y});
    return 1;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    dc->IntersectClipRect({left, top, right, bottom});
    // The result describes the clip after the intersection; NULLREGION means that nothing drawn
    // now would show.
    return dc->ClipRect().IsEmpty() ? NULLREGION : SIMPLEREGION;
}

int GetDeviceCaps(HDC dc, int index) {
    switch (index) {
        case LOGPIXELSX: return dc->PixelsPerInchX();
        case LOGPIXELSY: return dc->PixelsPerInchY();
        case HORZRES: return dc->DeviceWidth();
        case VERTRES: return dc->DeviceHeight();
        // Pixels * 25.4 / dpi, with both factors times ten to stay in integers: 1920 pixels at 96
        // dpi give 1920 * 254 / 960 = 508 mm.
        case HORZSIZE: return fw::detail::MulDiv(dc->DeviceWidth(), 254, dc->PixelsPerInchX() * 10);
        case VERTSIZE: return fw::detail::MulDiv(dc->DeviceHeight(), 254, dc->PixelsPerInchY() * 10);
        case ASPECTX:
        case ASPECTY: return 36;
        case ASPECTXY: return 51;
        case BITSPIXEL: return dc->Monochrome() ? 1 : 32;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        default: return 0;
    }
}

int TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   int sourceWidth, int sourceHeight, COLORREF transparent) {
    if (!dest || !source) return 0;
    // COLORREF keeps red in its low byte while the key has it in bits 16 to 23, so red 0x000000FF
    // becomes 0x00FF0000.
    const std::uint32_t key = (static_cast<std::uint32_t>(GetRValue(transparent)) << 16) |
                              (static_cast<std::uint32_t>(GetGValue(transparent)) << 8) | GetBValue(transparent);
    fw::detail::CopyKeyed(*dest, {x, y, x + width, y + height}, *source,
                          {sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}, key, std::nullopt);
    return 1;
}
