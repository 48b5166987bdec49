#pragma once
// Icons on the clipboard, and icons at their real size.
//
// CopyIconToClipboard puts the icon's own file bytes (all its sizes and colour depths)
// on the clipboard in the format "Tavelo Icon", beside a bitmap of the icon drawn on a
// background colour that any program can paste. CreateRealSizeIcon picks the icon's
// image that best fits the display's colours, at the size the icon file gives it.
//
// The icon data is checked against its bytes: a directory count, image offset or size
// that points outside them, or an image too small for its header and two colour
// entries, raises EInvalidGraphic.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Icon.h"
#include "platform/kernel/WinTypes.h"

// The registered clipboard format "Tavelo Icon".
UINT CF_ICON();

void CopyIconToClipboard(TIcon* Icon, TColor BackColor);
// Loads the icon from the clipboard when it holds the format; otherwise nothing.
void AssignClipboardIcon(TIcon* Icon);
// A new icon from the clipboard, or null when it does not hold the format.
std::unique_ptr<TIcon> CreateIconFromClipboard();

// The icon's image that fits the display best, as an icon of its own real size.
std::unique_ptr<TIcon> CreateRealSizeIcon(TIcon* Icon);
void GetIconSize(TIcon* Icon, int& Width, int& Height);
void DrawRealSizeIcon(TCanvas* Canvas, TIcon* Icon, int X, int Y);

namespace ux::icons {

struct DirectoryEntry {
    int width = 0, height = 0;
    int colorCount = 0;  // the colour-count byte and the reserved byte as one 16-bit value
    std::uint32_t size = 0, offset = 0;
};

// The directory of an icon file; EInvalidGraphic when it or an image lies outside data.
std::vector<DirectoryEntry> ReadDirectory(std::span<const std::uint8_t> data);
// The display's colour count from its bits per pixel, as the image choice counts it:
// 0 for 24 bits, else 1 << (bits mod 32) in 16 bits (1, 4, 8, 15, 16, 32 bits give
// 2, 16, 256, 32768, 0, 1).
int DisplayColors(int bitsPerPixel);
// The entry to use: the first whose colour count equals the display's; else the first
// with at most the display's colours, replaced by a later one with more colours than
// that first choice; else entry 0.
int ChooseImage(const std::vector<DirectoryEntry>& entries, int displayColors);

}  // namespace ux::icons
