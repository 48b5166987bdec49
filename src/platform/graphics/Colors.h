#pragma once
// Colours as the windows' code writes them.
//
// A TColor is a 32-bit value 0x00BBGGRR (red in the low byte). Three other forms exist:
//   0x800000nn  the system colour with index nn (clBtnFace = 0x8000000F, ...), turned into
//               an RGB value by ColorToRGB through the table of system colours: the
//               classic scheme (so that pictures come out the same on every machine)
//               until the desktop's palette or the program sets others (SetSysColors);
//   clNone      0x1FFFFFFF, "no colour" (no transparency, nothing to fill);
//   clDefault   0x20000000, "the default colour" of whatever asks for one.
#include <cstdint>

#include "platform/runtime/AnsiString.h"

using TColor = std::int32_t;

// RGB value as the platform keeps it: 0x00BBGGRR, the same layout as TColor.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// Named colours.
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

// System colours: 0x80000000 + the platform's colour index.
constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index));
}
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clInactiveCaption = SystemColor(3);
constexpr TColor clMenu = SystemColor(4);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowFrame = SystemColor(6);
constexpr TColor clMenuText = SystemColor(7);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clCaptionText = SystemColor(9);
constexpr TColor clActiveBorder = SystemColor(10);
constexpr TColor clInactiveBorder = SystemColor(11);
constexpr TColor clAppWorkSpace = SystemColor(12);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clInactiveCaptionText = SystemColor(19);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor cl3DDkShadow = SystemColor(21);
constexpr TColor cl3DLight = SystemColor(22);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);
constexpr TColor clHotLight = SystemColor(26);
constexpr TColor clGradientActiveCaption = SystemColor(27);
constexpr TColor clGradientInactiveCaption = SystemColor(28);
constexpr TColor clMenuHighlight = SystemColor(29);
constexpr TColor clMenuBar = SystemColor(30);

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colour index nn as the platform numbers them (COLOR_BTNFACE = 15, ...).
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;

// RGB value of a system colour index as it is in force now; 0 (black) for an index the
// table does not know.
COLORREF GetSysColor(int index);
// Sets Count system colours: Indexes[i] takes Values[i]. Nothing changes and the answer
// is false when an index is unknown. Safe beside readers on other threads; telling the
// windows (WM_SYSCOLORCHANGE) is the caller's part.
bool SetSysColors(int Count, const int* Indexes, const COLORREF* Values);
// The classic scheme's value of a system colour index (0 for an unknown index).
COLORREF ClassicSysColor(int index);
// Number of system colour indexes the table knows (0 to SysColorCount - 1).
constexpr int SysColorCount = 31;

// System colours become their RGB value; every other value is returned as it is.
TColor ColorToRGB(TColor color);

// The value to put into pixels: ColorToRGB without the flag byte (clNone and
// clDefault, which are no pixel colours, come out as their low 24 bits).
COLORREF ColorToPixel(TColor color);

// "clRed", "clBtnFace", ... for a colour of the name table, else "$00BBGGRR"
// (eight upper-case hexadecimal digits).
AnsiString ColorToString(TColor color);

// The colour of a name of the table (letter case ignored), or a number in the
// forms "$00FF00", "0x00FF00" or decimal. Anything else raises EConvertError.
TColor StringToColor(const AnsiString& text);

// Name table look-ups without errors: false when the name or colour is not in the table.
bool IdentToColor(const AnsiString& ident, TColor& color);
bool ColorToIdent(TColor color, AnsiString& ident);
