#pragma once
// Inside of TCanvas shared by its source files (includes Qt; not for users of the canvas).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Raster.h"
#include "platform/runtime/Numbers.h"

namespace fw::detail {

inline QColor ToQColor(std::uint32_t pixel) { return QColor::fromRgb(pixel | 0xFF000000u); }
// Corner to corner: no width is computed, so a rectangle wider than an int holds
// keeps its edges.
inline QRect ToQRect(const TRect& r) {
    const int right = r.Right == INT_MIN ? INT_MIN : r.Right - 1;
    const int bottom = r.Bottom == INT_MIN ? INT_MIN : r.Bottom - 1;
    return QRect(QPoint(r.Left, r.Top), QPoint(right, bottom));
}
inline TRect ToTRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
QString ToQString(const AnsiString& text);

TRect IntersectRects(const TRect& a, const TRect& b);
TRect UnionRects(const TRect& a, const TRect& b);
TRect NormalizedRect(int x1, int y1, int x2, int y2);
// Sums of a coordinate and an origin are held to what an int can name (HeldToInt,
// HeldSum of Numbers.h): a far point (INT32_MIN of a NaN reading) moved by the
// origin stays far, on its side.
TRect OffsetRect(const TRect& r, std::int64_t dx, std::int64_t dy);
// The rectangle with edges further than margin beyond box moved to margin beyond
// it: what is drawn within box stays the same, and sizes fit an int. In line: a
// printed grid holds its thousands of dots one by one.
inline TRect HeldNear(const TRect& r, const TRect& box, int margin) {
    auto hold = [margin](int v, int lo, int hi) {
        return HeldToInt(std::clamp<std::int64_t>(v, std::int64_t{lo} - margin, std::int64_t{hi} + margin));
    };
    return {hold(r.Left, box.Left, box.Right), hold(r.Top, box.Top, box.Bottom), hold(r.Right, box.Left, box.Right),
            hold(r.Bottom, box.Top, box.Bottom)};
}
// A rectangle's edges within margin of the canvas clip, in logical coordinates (for
// what is handed to a painter, which misdraws or takes long with huge coordinates).
TRect HeldNearClip(const TCanvas& canvas, const TRect& logical, int margin);

// Pixel value (0xFFRRGGBB) of a colour as stored in an RGB32 image.
inline std::uint32_t PixelOf(TColor color) {
    const COLORREF c = ColorToPixel(color);
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | static_cast<std::uint32_t>(GetBValue(c));
}
inline TColor ColorOfPixel(std::uint32_t pixel) {
    return static_cast<TColor>(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
}
inline std::uint32_t MonochromePixel(std::uint32_t pixel) {
    const unsigned sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
    return sum >= 384 ? 0xFFFFFFFFu : 0xFF000000u;
}

// What of a TFont shapes its letters (not its colour): a font assigned again, or
// given another colour, keeps the canvas's built font and what was measured with it.
struct FontShape {
    AnsiString name;
    int height = 0;
    int pixelsPerInch = 0;
    TFontStyles style;
    TFontPitch pitch = fpDefault;
    explicit FontShape(const TFont& f)
        : name(f.Name()), height(f.Height()), pixelsPerInch(f.PixelsPerInch()), style(f.Style()), pitch(f.Pitch()) {}
    bool operator==(const FontShape&) const = default;
};

// Font and metrics of the canvas font on its surface, rebuilt when the font's shape,
// the canvas's resolution, its monochrome setting or the resolution the surface
// measures text at changes. A canvas attached to another surface of the same
// resolutions (a printer's next job, a resized image) keeps them, with the widths
// measured so far.
struct CanvasTextCache {
    CanvasTextCache(const TFont& f, int canvasDpi, bool mono, int surfaceDpi)
        : shape(f), dpi(canvasDpi), monochrome(mono), metricsDpi(surfaceDpi) {}
    bool BuiltFor(int canvasDpi, bool mono, int surfaceDpi) const {
        return dpi == canvasDpi && monochrome == mono && metricsDpi == surfaceDpi;
    }
    FontShape shape;
    int dpi = 0;
    bool monochrome = false;
    int metricsDpi = 0;  // of the surface the metrics were taken on (0 for none)
    QFont font;
    QFontMetricsF metrics{QFont()};
    // How far any glyph of the font may reach out of a line's cell (pixels left, right,
    // above and below), once known: the area a line can touch, without measuring
    // the ink of each text.
    bool reachKnown = false;
    double reachLeft = 0, reachRight = 0, reachUp = 0, reachDown = 0;
    // Widths of the texts last measured (read-outs and labels are written again and
    // again; measuring lays the text out anew each time). Emptied when it is full; room
    // for every value of a read-out with one decimal over a range of a hundred (some
    // 100 KiB when full).
    static constexpr int kRememberedWidths = 1024;
    QHash<QString, int> widths;
};

// An open painter set up for one operation: on an image a painter of its own, on a
// device the owner's painter. Clip and origin are applied. Each operation sets the
// pen, brush and font it draws with; what else it changes is undone afterwards.
class CanvasPainter {
public:
    explicit CanvasPainter(TCanvas& canvas);
    ~CanvasPainter();
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;
    QPainter& operator*() { return *painter_; }
    QPainter* operator->() { return painter_; }

private:
    // Sets on the device's painter only what differs from the canvas's state.
    void Establish(const TCanvas& canvas);

    std::optional<QPainter> own_;
    QPainter* painter_ = nullptr;
    bool saved_ = false;  // the device painter's state was saved (a canvas with a clip)
    QPainter::CompositionMode mode_ = QPainter::CompositionMode_SourceOver;
};

struct CanvasAccess {
    static PixelBuffer Buffer(TCanvas& c);
    static const QFont& Font(const TCanvas& c);
    static const QFontMetricsF& Metrics(const TCanvas& c);
    static void InvalidateText(const TCanvas& c) { c.textCache_.reset(); }
    static CanvasTextCache& TextCache(const TCanvas& c) {
        Font(c);
        return *c.textCache_;
    }
    static std::uint32_t DevicePixel(const TCanvas& c, TColor color) { return c.DevicePixel(color); }
    static TRect DeviceClip(const TCanvas& c) { return c.DeviceClip(); }
    static TPoint ToDevice(const TCanvas& c, int x, int y) { return c.ToDevice(x, y); }
    static void Changing(TCanvas& c) { c.Changing(); }
    static void Changed(TCanvas& c) { c.Changed(); }
    static void Painted(TCanvas& c, const TRect& deviceRect) { c.Painted(deviceRect); }
    static void RequireTarget(const TCanvas& c) { c.RequireTarget(); }
    static QImage* Image(const TCanvas& c) { return c.image_; }
    static QPainter* DevicePainter(const TCanvas& c) { return c.painter_; }
    static int DpiY(const TCanvas& c) { return c.dpiY_; }
    static bool HasClip(const TCanvas& c) { return c.hasClip_; }

    // Pen of the painter paths (curves, printer figures) and the brush.
    static QPen PainterPen(const TCanvas& c);
    static QBrush PainterBrush(const TCanvas& c);
    // Sets the composition mode for the pen mode; false when nothing is to be drawn.
    static bool ApplyPenMode(const TCanvas& c, QPainter& p);
    // After a painter raster operation on an RGB32 image: alpha back to opaque.
    static void MakeOpaque(TCanvas& c, const TRect& deviceRect);
};

// The platform's 8 x 8 hatch patterns: true where the hatch line lies.
bool HatchBit(TBrushStyle style, int x, int y);
// R2_ code (1..16) of a pen mode.
int BinaryOpOf(TPenMode mode);

// Copies the source canvas's rectangle into dest of the destination (scaled), leaving
// out the source pixels of the key colour (0xRRGGBB) - or painting replacement there.
void CopyKeyed(TCanvas& dest, const TRect& destRect, TCanvas& source, const TRect& sourceRect,
               std::uint32_t key, std::optional<std::uint32_t> replacement);

}  // namespace fw::detail
