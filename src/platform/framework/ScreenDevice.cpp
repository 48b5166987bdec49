/*
 * Reads, writes and inverts pixels of the X server's root window, so the result covers whatever
 * windows lie there. Each operation asks for the display first and gives up without one, then cuts
 * its rectangle to the screen and stops if nothing is left. Reading turns server pixels into 8-bit
 * channels through the image's colour masks, and writing does the reverse with the default
 * visual's masks. Both drawing operations go through a temporary graphics context and end with a
 * sync, so the change has been processed by the server on return.
 */
#include "platform/framework/ScreenDevice.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/framework/X11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// On a screen 1920 wide, an area from 1900 to 2000 becomes 1900 to 1920. An area wholly outside
// ends up with its edges crossed, so callers test IsEmpty before they turn the width and height
// into unsigned values.
TRect ClippedToScreen(Display* display, const TRect& area) {
    const int screen = DefaultScreen(display);
    TRect r = area;
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, DisplayWidth(display, screen));
    r.Bottom = std::min(r.Bottom, DisplayHeight(display, screen));
    return r;
}

// A graphics context on the root window that draws over its child windows too.
class RootGC {
public:
    // Only the fields named in the mask passed to XCreateGC are taken from values. Without
    // IncludeInferiors the server would clip the drawing where child windows cover the root.
    RootGC(Display* display, int function) : display_(display) {
        XGCValues values{};
        values.function = function;
        values.subwindow_mode = IncludeInferiors;
        values.plane_mask = AllPlanes;
        gc_ = XCreateGC(display, DefaultRootWindow(display), GCFunction | GCSubwindowMode | GCPlaneMask, &values);
    }
    ~RootGC() { XFreeGC(display_, gc_); }
    // Not copyable, because two copies would free the same context twice.
    RootGC(const RootGC&) = delete;
    RootGC& operator=(const RootGC&) = delete;
    GC get() const { return gc_; }

private:
    Display* display_;
    GC gc_;
};

// Bit position of the lowest set bit of a colour mask, and the mask's 8-bit value.
unsigned Channel(unsigned long pixel, unsigned long mask) {
    // A zero mask has no set bit, so the search for the lowest one would not end.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const unsigned long max = mask >> shift;
    // Scales the channel to 0..255, rounding down: 16 in a 5-bit channel (max 31) gives 16 * 255 /
    // 31 = 131.
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255u / max);
}

// An 8-bit channel value placed in a visual's colour mask.
unsigned long ToMask(unsigned value, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const unsigned long max = mask >> shift;
    // Adding 127 rounds to the nearest step: 128 for a 5-bit channel gives (128 * 31 + 127) / 255
    // = 16, which is then shifted into place.
    return ((static_cast<unsigned long>(value) * max + 127u) / 255u) << shift;
}

}  // namespace

bool fw::ScreenDeviceAvailable() { return fw::detail::X11Display() != nullptr; }

TPoint fw::ScreenDeviceSize() {
    Display* display = fw::detail::X11Display();
    if (!display) return {0, 0};
    const int screen = DefaultScreen(display);
    return {DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

QImage fw::ReadScreen(const TRect& area) {
    Display* display = fw::detail::X11Display();
    if (!display) return {};
    const TRect r = ClippedToScreen(display, area);
    if (r.IsEmpty()) return {};
    XImage* shot = XGetImage(display, DefaultRootWindow(display), r.Left, r.Top, static_cast<unsigned>(r.Width()),
                             static_cast<unsigned>(r.Height()), AllPlanes, ZPixmap);
    if (!shot) return {};
    QImage image(r.Width(), r.Height(), QImage::Format_RGB32);
    for (int y = 0; y < r.Height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < r.Width(); ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            // The top byte is filled with ones, as Format_RGB32 expects.
            line[x] = 0xFF000000u | (Channel(pixel, shot->red_mask) << 16) | (Channel(pixel, shot->green_mask) << 8) |
                      Channel(pixel, shot->blue_mask);
        }
    }
    XDestroyImage(shot);
    return image;
}

void fw::WriteScreen(const QImage& image, const TRect& area) {
    Display* display = fw::detail::X11Display();
    if (!display || image.isNull()) return;
    TRect r = ClippedToScreen(display, area);
    // Image and screen share one coordinate system here, so the rectangle must also end where the
    // image does. The rows are read as 32-bit pixels, so the image must have such a format.
    r.Right = std::min(r.Right, image.width());
    r.Bottom = std::min(r.Bottom, image.height());
    if (r.IsEmpty()) return;
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const unsigned depth = static_cast<unsigned>(DefaultDepth(display, screen));
    XImage* patch = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, static_cast<unsigned>(r.Width()),
                                 static_cast<unsigned>(r.Height()), 32, 0);
    if (!patch) return;
    // Allocated with malloc because XDestroyImage releases the block with the C library's free.
    // The row length is the one XCreateImage worked out for 32-bit padding.
    patch->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(patch->bytes_per_line) * r.Height()));
    if (!patch->data) {
        XDestroyImage(patch);
        return;
    }
    for (int y = 0; y < r.Height(); ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(r.Top + y));
        for (int x = 0; x < r.Width(); ++x) {
            const std::uint32_t rgb = line[r.Left + x];
            XPutPixel(patch, x, y,
                      ToMask((rgb >> 16) & 0xFF, visual->red_mask) |
                          ToMask((rgb >> 8) & 0xFF, visual->green_mask) |
                          ToMask(rgb & 0xFF, visual->blue_mask));
        }
    }
    const RootGC gc(display, GXcopy);
    XPutImage(display, DefaultRootWindow(display), gc.get(), patch, 0, 0, r.Left, r.Top,
              static_cast<unsigned>(r.Width()), static_cast<unsigned>(r.Height()));
    XDestroyImage(patch);  // frees the pixel block too
    XSync(display, False);
}

void fw::InvertScreenRect(const TRect& area) {
    Display* display = fw::detail::X11Display();
    if (!display) return;
    const TRect r = ClippedToScreen(display, area);
    if (r.IsEmpty()) return;
    // Inverting the same rectangle a second time brings the old pixels back, as long as nothing
    // was drawn there in between.
    const RootGC gc(display, GXinvert);
    XFillRectangle(display, DefaultRootWindow(display), gc.get(), r.Left, r.Top, static_cast<unsigned>(r.Width()),
                   static_cast<unsigned>(r.Height()));
    XSync(display, False);
}
