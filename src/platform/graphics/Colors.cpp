#include "platform/graphics/Colors.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/runtime/SysUtils.h"

namespace {

// The classic desktop scheme: grey 3-D faces, navy captions and selections, white
// windows with black text. Fixed so that every machine draws the same pixels.
constexpr std::array<COLORREF, SysColorCount> kSystemColors = {
    RGB(192, 192, 192),  //  0 scroll bar
    RGB(0, 128, 128),    //  1 desktop background
    RGB(0, 0, 128),      //  2 active caption
    RGB(128, 128, 128),  //  3 inactive caption
    RGB(192, 192, 192),  //  4 menu
    RGB(255, 255, 255),  //  5 window
    RGB(0, 0, 0),        //  6 window frame
    RGB(0, 0, 0),        //  7 menu text
    RGB(0, 0, 0),        //  8 window text
    RGB(255, 255, 255),  //  9 caption text
    RGB(192, 192, 192),  // 10 active border
    RGB(192, 192, 192),  // 11 inactive border
    RGB(128, 128, 128),  // 12 application workspace
    RGB(0, 0, 128),      // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(192, 192, 192),  // 15 button face
    RGB(128, 128, 128),  // 16 button shadow
    RGB(128, 128, 128),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(192, 192, 192),  // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(0, 0, 0),        // 21 3-D dark shadow
    RGB(192, 192, 192),  // 22 3-D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(0, 0, 0),        // 25 (unused index)
    RGB(0, 0, 128),      // 26 hot-tracked item
    RGB(16, 132, 208),   // 27 gradient of the active caption
    RGB(181, 181, 181),  // 28 gradient of the inactive caption
    RGB(0, 0, 128),      // 29 menu highlight
    RGB(192, 192, 192),  // 30 menu bar
};

struct ColorName {
    TColor color;
    const char* name;
};

constexpr ColorName kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

bool IsSystemColor(TColor color) { return color < 0; }

// Parses the whole text as a number; false when anything is left over or out of range.
bool ParseColorNumber(const std::string& text, TColor& value) {
    std::string digits = text;
    int base = 10;
    if (!digits.empty() && digits[0] == '$') {
        digits.erase(0, 1);
        base = 16;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.erase(0, 2);
        base = 16;
    }
    if (digits.empty() || digits.size() > 11) return false;
    for (char c : digits)
        if (c == ' ' || c == '+' || (c == '-' && base == 16)) return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(digits.c_str(), &end, base);
    if (errno != 0 || end == digits.c_str() || *end != '\0') return false;
    if (parsed < INT32_MIN || parsed > static_cast<long long>(UINT32_MAX)) return false;
    value = static_cast<TColor>(static_cast<std::uint32_t>(parsed));
    return true;
}

// The system colours in force: the classic scheme until the desktop's palette (or the
// program) sets others. Worker threads read them while pictures are prepared.
struct SysColorTable {
    SysColorTable() {
        for (std::size_t i = 0; i < colors.size(); ++i) colors[i].store(kSystemColors[i]);
    }
    std::array<std::atomic<COLORREF>, kSystemColors.size()> colors;
};

std::array<std::atomic<COLORREF>, kSystemColors.size()>& CurrentSysColors() {
    static SysColorTable table;
    return table.colors;
}

bool KnownSysColor(int index) { return index >= 0 && index < static_cast<int>(kSystemColors.size()); }

}  // namespace

COLORREF GetSysColor(int index) {
    if (!KnownSysColor(index)) return 0;
    return CurrentSysColors()[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}

bool SetSysColors(int Count, const int* Indexes, const COLORREF* Values) {
    if (Count < 0 || (Count > 0 && (!Indexes || !Values))) return false;
    for (int i = 0; i < Count; ++i)
        if (!KnownSysColor(Indexes[i])) return false;
    for (int i = 0; i < Count; ++i)
        CurrentSysColors()[static_cast<std::size_t>(Indexes[i])].store(Values[i] & 0x00FFFFFFu,
                                                                       std::memory_order_relaxed);
    return true;
}

COLORREF ClassicSysColor(int index) {
    return KnownSysColor(index) ? kSystemColors[static_cast<std::size_t>(index)] : 0;
}

TColor ColorToRGB(TColor color) {
    if (IsSystemColor(color)) return static_cast<TColor>(GetSysColor(color & 0xFF));
    return color;
}

COLORREF ColorToPixel(TColor color) {
    return static_cast<COLORREF>(ColorToRGB(color)) & 0x00FFFFFFu;
}

bool ColorToIdent(TColor color, AnsiString& ident) {
    for (const ColorName& entry : kColorNames) {
        if (entry.color == color) {
            ident = entry.name;
            return true;
        }
    }
    return false;
}

bool IdentToColor(const AnsiString& ident, TColor& color) {
    const AnsiString wanted = ident.UpperCase();
    for (const ColorName& entry : kColorNames) {
        if (AnsiString(entry.name).UpperCase() == wanted) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

AnsiString ColorToString(TColor color) {
    AnsiString name;
    if (ColorToIdent(color, name)) return name;
    char text[16];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
    return AnsiString(text);
}

TColor StringToColor(const AnsiString& text) {
    TColor color = 0;
    if (IdentToColor(text.Trim(), color)) return color;
    if (ParseColorNumber(text.Trim().str(), color)) return color;
    throw EConvertError("'" + text + "' is not a valid colour");
}
