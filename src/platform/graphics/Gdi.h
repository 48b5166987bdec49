#pragma once
// The platform's drawing calls that the windows' code makes on a canvas's device
// context (Canvas->Handle()), with the canvas as the device context. They act on
// the canvas's pixels and device state as the canvas's own methods do.
#include <cstdint>

#include "platform/graphics/Canvas.h"

using RECT = TRect;
using LPRECT = TRect*;
using POINT = TPoint;

// GetDeviceCaps indexes.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int ASPECTX = 40;
constexpr int ASPECTY = 42;
constexpr int ASPECTXY = 44;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Region kinds returned by IntersectClipRect.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;

constexpr std::uint32_t CLR_INVALID = 0xFFFFFFFFu;

int BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, std::uint32_t rop);
int StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
               int sourceHeight, std::uint32_t rop);
int PatBlt(HDC dc, int x, int y, int width, int height, std::uint32_t rop);

// Draws with the canvas's pen and brush (Rectangle, Ellipse) or sets one pixel
// (SetPixel returns the colour set, or CLR_INVALID outside the surface).
int Rectangle(HDC dc, int left, int top, int right, int bottom);
int Ellipse(HDC dc, int left, int top, int right, int bottom);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);
int DrawFocusRect(HDC dc, const RECT* rect);

// Text: count -1 takes the text up to its terminating zero. Returns the text height.
int DrawText(HDC dc, const char* text, int count, RECT* rect, unsigned format);

// Device state; each setter returns the previous value.
unsigned SetTextAlign(HDC dc, unsigned align);
unsigned GetTextAlign(HDC dc);
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);

// Saved states, origin and clipping.
int SaveDC(HDC dc);
int RestoreDC(HDC dc, int savedDc);
int SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);

// Resolution and size of the surface: LOGPIXELSX/Y in dots per inch (96 on screen,
// the printer's resolution on the printer), HORZRES/VERTRES in pixels, HORZSIZE/
// VERTSIZE in millimetres, ASPECTX/Y/XY 36/36/51 (square pixels), BITSPIXEL 32
// (1 on a monochrome bitmap), PLANES 1, NUMCOLORS -1.
int GetDeviceCaps(HDC dc, int index);

// Copies (and scales) the source rectangle into the destination rectangle, leaving the
// destination as it was wherever the source pixel has the transparent colour (RGB).
int TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                   int sourceWidth, int sourceHeight, COLORREF transparent);
