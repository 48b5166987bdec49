/*
 * Moves icons to and from the clipboard as raw icon-file bytes and cuts a single image out of a
 * multi-image icon. Image selection runs in three steps: ReadDirectory checks and lists the
 * images, DisplayColors turns the screen depth into a colour count, and ChooseImage matches the
 * two. CreateRealSizeIcon joins them and rebuilds a one-image file, which the drawing and copying
 * routines then use. ReadDirectory has to succeed before its offsets are used, because the later
 * copying does no range check of its own.
 */
#include "images/ClipIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "platform/framework/Clipboard.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsErrors.h"

namespace ux::icons {
namespace {

// Little-endian; the caller makes sure four bytes exist at the position. The top byte is widened
// to unsigned before the shift, since a value of 0x80 or more would otherwise run into the sign
// bit of int.
std::uint32_t U32(std::span<const std::uint8_t> d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}
int U16(std::span<const std::uint8_t> d, std::size_t at) { return d[at] | d[at + 1] << 8; }

[[noreturn]] void Bad(const char* why) { throw EInvalidGraphic(AnsiString("Invalid icon data: ") + why); }

}  // namespace

std::vector<DirectoryEntry> ReadDirectory(std::span<const std::uint8_t> data) {
    if (data.size() < 6) Bad("too short");
    const int count = U16(data, 4);
    // Six header bytes plus 16 per entry: three images give 54, the lowest offset at which image
    // data may start.
    const std::uint64_t directoryEnd = 6 + 16ull * count;
    if (count == 0 || directoryEnd > data.size()) Bad("the directory lies outside the data");
    std::vector<DirectoryEntry> entries;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = 6 + 16 * static_cast<std::size_t>(i);
        DirectoryEntry e{data[at], data[at + 1], U16(data, at + 2), U32(data, at + 8), U32(data, at + 12)};
        // The sum is formed in 64 bits. In 32 bits an offset of 0xFFFFFFF0 with size 0x20 would
        // wrap to 0x10 and pass the test.
        if (e.offset < directoryEnd || std::uint64_t{e.offset} + e.size > data.size())
            Bad("an image lies outside the data");
        if (e.size < 40 + 8) Bad("an image is too small for its header");
        entries.push_back(e);
    }
    return entries;
}

int DisplayColors(int bitsPerPixel) {
    if (bitsPerPixel == 24) return 0;
    // The modulo keeps the shift below 32, where it would be undefined. The 16-bit cast drops
    // higher bits, so 16 bits per pixel gives 65536 and ends as 0.
    return static_cast<std::uint16_t>(1u << (bitsPerPixel % 32));
}

// An exact match wins at once, even after a fallback was noted. For 256 display colours, entries
// of 2 and 16 give index 1: the 2 is taken first, then 16 exceeds it. An empty list also returns
// 0, so callers need at least one entry; ReadDirectory refuses a count of zero.
int ChooseImage(const std::vector<DirectoryEntry>& entries, int displayColors) {
    int best = -1;
    int chosenCount = 0;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const int colors = entries[static_cast<std::size_t>(i)].colorCount;
        if (colors == displayColors) return i;
        if (best < 0) {
            if (colors <= displayColors) {
                best = i;
                chosenCount = colors;
            }
        } else if (colors > chosenCount) {
            best = i;
        }
    }
    return best < 0 ? 0 : best;
}

}  // namespace ux::icons

UINT CF_ICON() {
    // Registered on the first call; later calls return the same number.
    static const UINT format = RegisterClipboardFormat("Tavelo Icon");
    return format;
}

std::unique_ptr<TIcon> CreateRealSizeIcon(TIcon* Icon) {
    auto result = std::make_unique<TIcon>();
    // A null or empty icon yields an empty icon, never a null pointer.
    if (!Icon || Icon->Empty()) return result;
    const std::vector<std::uint8_t> bytes = Icon->SaveToBytes();
    const std::span<const std::uint8_t> data(bytes);
    // Bytes 2 and 3 hold the file type, 1 for icons. Data of another type has no directory to pick
    // from here, so the icon is passed on whole.
    if (data.size() < 6 || (data[2] | data[3] << 8) != 1) {
        result->Assign(Icon);
        return result;
    }
    const auto entries = ux::icons::ReadDirectory(data);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int chosen = ux::icons::ChooseImage(entries, ux::icons::DisplayColors(screen ? screen->depth() : 24));
    const ux::icons::DirectoryEntry& e = entries[static_cast<std::size_t>(chosen)];
    // A one-image icon file of the chosen image.
    std::vector<std::uint8_t> single(data.begin(), data.begin() + 6);
    single[4] = 1;
    single[5] = 0;
    // Twelve of the entry's 16 bytes are kept; the last four, the image offset, are written anew
    // as 22, which is 6 header bytes plus one 16-byte entry.
    single.insert(single.end(), data.begin() + 6 + 16 * chosen, data.begin() + 6 + 16 * chosen + 12);
    const std::uint32_t offset = 22;
    for (int i = 0; i < 4; ++i) single.push_back(static_cast<std::uint8_t>(offset >> (8 * i)));
    single.insert(single.end(), data.begin() + e.offset, data.begin() + e.offset + e.size);
    result->LoadFromBytes(single);
    return result;
}

void GetIconSize(TIcon* Icon, int& Width, int& Height) {
    if (Icon && !Icon->Empty()) {
        Width = Icon->Width();
        Height = Icon->Height();
    } else {
        Width = Height = 32;  // the system's icon size
    }
}

void DrawRealSizeIcon(TCanvas* Canvas, TIcon* Icon, int X, int Y) {
    const auto real = CreateRealSizeIcon(Icon);
    int w, h;
    GetIconSize(real.get(), w, h);
    // An empty icon draws nothing, although GetIconSize reports 32 x 32 for it.
    if (!real->Empty()) Canvas->StretchDraw(TRect{X, Y, X + w, Y + h}, real.get());
}

void CopyIconToClipboard(TIcon* Icon, TColor BackColor) {
    const auto real = CreateRealSizeIcon(Icon);
    int w, h;
    GetIconSize(real.get(), w, h);
    TBitmap bitmap;
    bitmap.SetSize(w, h);
    bitmap.Canvas()->Brush()->SetColor(BackColor);
    bitmap.Canvas()->FillRect(TRect{0, 0, w, h});
    if (!real->Empty()) bitmap.Canvas()->StretchDraw(TRect{0, 0, w, h}, real.get());
    // The bytes come from the icon passed in, not from the one-image copy, so a paste gets every
    // image back. They and the bitmap are ready before the clipboard is opened; an error while
    // making them leaves its contents alone.
    const std::vector<std::uint8_t> bytes = Icon->SaveToBytes();
    TClipboard* clipboard = Clipboard();
    clipboard->Open();
    try {
        clipboard->Clear();
        clipboard->Assign(&bitmap);
        clipboard->SetBuffer(CF_ICON(), bytes.data(), static_cast<int>(bytes.size()));
    } catch (...) {
        // Closes the clipboard before passing the error on, so that a failed copy does not leave
        // it open.
        clipboard->Close();
        throw;
    }
    clipboard->Close();
}

void AssignClipboardIcon(TIcon* Icon) {
    TClipboard* clipboard = Clipboard();
    if (!clipboard->HasFormat(CF_ICON())) return;
    const std::vector<std::uint8_t> bytes = clipboard->GetBuffer(CF_ICON());
    // Runs before the load, so refused data raises while the icon still has its old picture.
    ux::icons::ReadDirectory(bytes);  // refuses data that points outside itself
    Icon->LoadFromBytes(bytes);
}

std::unique_ptr<TIcon> CreateIconFromClipboard() {
    // Tested here as well because AssignClipboardIcon returns silently without the format, which
    // would give an empty icon instead of null.
    if (!Clipboard()->HasFormat(CF_ICON())) return nullptr;
    auto icon = std::make_unique<TIcon>();
    AssignClipboardIcon(icon.get());
    return icon;
}
