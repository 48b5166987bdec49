// Block copies of TCanvas: CopyRect with its raster operations, BrushCopy, pattern
// fills and the drawing of pictures.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/GraphicsErrors.h"

using namespace fw::detail;

namespace {

// Where each destination pixel takes its source pixel from: the destination
// rectangle (device pixels, normalised) scaled onto the source rectangle (nearest
// pixel; a width or height of opposite sign mirrors).
struct Mapping {
    TRect dest;
    int srcLeft = 0;
    int srcTop = 0;
    int srcWidth = 0;
    int srcHeight = 0;
    bool mirrorX = false;
    bool mirrorY = false;

    int SourceX(int x) const {
        int i = x - dest.Left;
        if (mirrorX) i = dest.Width() - 1 - i;
        return srcLeft + static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * srcWidth) / (2 * dest.Width()));
    }
    int SourceY(int y) const {
        int i = y - dest.Top;
        if (mirrorY) i = dest.Height() - 1 - i;
        return srcTop + static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * srcHeight) / (2 * dest.Height()));
    }
    bool OneToOne() const {
        return !mirrorX && !mirrorY && srcWidth == dest.Width() && srcHeight == dest.Height();
    }
};

Mapping MapRects(const TRect& destDevice, const TRect& source) {
    Mapping m;
    const int dw = destDevice.Right - destDevice.Left;
    const int dh = destDevice.Bottom - destDevice.Top;
    const int sw = source.Right - source.Left;
    const int sh = source.Bottom - source.Top;
    m.dest = NormalizedRect(destDevice.Left, destDevice.Top, destDevice.Right, destDevice.Bottom);
    m.srcLeft = std::min(source.Left, source.Right);
    m.srcTop = std::min(source.Top, source.Bottom);
    m.srcWidth = std::abs(sw);
    m.srcHeight = std::abs(sh);
    m.mirrorX = (dw < 0) != (sw < 0);
    m.mirrorY = (dh < 0) != (sh < 0);
    return m;
}

// How source pixels turn into destination pixels between colour and monochrome
// surfaces: colour to monochrome makes the source's background colour white and the
// rest black; monochrome to colour makes black the destination's text colour and
// white its background colour.
struct Conversion {
    enum Kind { None, ToMonochrome, FromMonochrome } kind = None;
    std::uint32_t sourceBackground = 0;
    std::uint32_t text = 0;
    std::uint32_t background = 0;

    std::uint32_t operator()(std::uint32_t p) const {
        switch (kind) {
            case ToMonochrome: return (p & 0x00FFFFFFu) == sourceBackground ? 0xFFFFFFFFu : 0xFF000000u;
            case FromMonochrome: return (p & 0x00FFFFFFu) == 0x00FFFFFFu ? background : text;
            case None: break;
        }
        return p | 0xFF000000u;
    }
};

Conversion ConversionBetween(const TCanvas& source, const TCanvas& dest) {
    Conversion c;
    if (!source.Monochrome() && dest.Monochrome()) {
        c.kind = Conversion::ToMonochrome;
        c.sourceBackground = PixelOf(source.BkColor()) & 0x00FFFFFFu;
    } else if (source.Monochrome() && !dest.Monochrome()) {
        c.kind = Conversion::FromMonochrome;
        c.text = PixelOf(dest.TextColor());
        c.background = PixelOf(dest.BkColor());
    }
    return c;
}

// The source pixels of the mapping, converted, as an image of the destination's size
// (for painting through the device's painter).
QImage SampledImage(const QImage& src, const Mapping& m, const Conversion& convert, std::uint32_t key,
                    bool keyed, std::optional<std::uint32_t> replacement) {
    QImage out(m.dest.Width(), m.dest.Height(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = m.dest.Top; y < m.dest.Bottom; ++y) {
        const int sy = m.SourceY(y);
        if (sy < 0 || sy >= src.height()) continue;
        const auto* srow = reinterpret_cast<const std::uint32_t*>(src.constScanLine(sy));
        auto* drow = reinterpret_cast<std::uint32_t*>(out.scanLine(y - m.dest.Top));
        for (int x = m.dest.Left; x < m.dest.Right; ++x) {
            const int sx = m.SourceX(x);
            if (sx < 0 || sx >= src.width()) continue;
            const std::uint32_t p = srow[sx];
            if (keyed && (p & 0x00FFFFFFu) == key) {
                if (replacement) drow[x - m.dest.Left] = *replacement | 0xFF000000u;
                continue;
            }
            drow[x - m.dest.Left] = convert(p);
        }
    }
    return out;
}

// True when the two images lie in overlapping memory (one image, or views on one buffer).
bool SharesPixels(const QImage& a, const QImage& b) {
    const auto* a0 = a.constBits();
    const auto* b0 = b.constBits();
    if (!a0 || !b0) return false;
    return a0 < b0 + b.sizeInBytes() && b0 < a0 + a.sizeInBytes();
}

const QImage& SourceImage(const TCanvas& source) {
    const QImage* image = CanvasAccess::Image(source);
    if (!image) throw EInvalidGraphicOperation("Cannot copy pixels from a canvas without an image");
    return *image;
}

// The destination columns [x0, x1) within clip whose source column lies inside the
// source image (the mapping is monotonic, so they form one run).
void SourceColumns(const Mapping& m, const TRect& clip, int srcImageWidth, std::vector<int>& columns, int& x0,
                   int& x1) {
    x0 = std::max(m.dest.Left, clip.Left);
    x1 = std::min(m.dest.Right, clip.Right);
    columns.clear();
    int first = x1;
    int last = x0;
    for (int x = x0; x < x1; ++x) {
        const int sx = m.SourceX(x);
        if (sx < 0 || sx >= srcImageWidth) continue;
        first = std::min(first, x);
        last = std::max(last, x + 1);
    }
    if (first >= last) {
        x1 = x0;
        return;
    }
    x0 = first;
    x1 = last;
    columns.reserve(static_cast<std::size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) columns.push_back(m.SourceX(x));
}

}  // namespace

void fw::detail::CopyKeyed(TCanvas& dest, const TRect& destRect, TCanvas& source, const TRect& sourceRect,
                           std::uint32_t key, std::optional<std::uint32_t> replacement) {
    CanvasAccess::RequireTarget(dest);
    if (destRect.Left == destRect.Right || destRect.Top == destRect.Bottom) return;
    if (sourceRect.Left == sourceRect.Right || sourceRect.Top == sourceRect.Bottom) return;
    const QImage& src = SourceImage(source);
    if (dest.DeviceWidth() <= 0 || dest.DeviceHeight() <= 0) return;
    CanvasAccess::Changing(dest);
    const TPoint o = dest.Origin();
    const TPoint so = source.Origin();
    const Mapping m = MapRects(OffsetRect(destRect, o.x, o.y), OffsetRect(sourceRect, so.x, so.y));
    const Conversion convert = ConversionBetween(source, dest);
    if (QImage* image = CanvasAccess::Image(dest)) {
        const bool shared = SharesPixels(*image, src);
        const QImage copy = shared ? src.copy() : QImage();
        const QImage& from = shared ? copy : src;
        const PixelBuffer buf = CanvasAccess::Buffer(dest);
        std::vector<int> columns;
        int x0 = 0, x1 = 0;
        SourceColumns(m, buf.clip, from.width(), columns, x0, x1);
        const bool monoDest = dest.Monochrome();
        TRect touched;
        for (int y = std::max(m.dest.Top, buf.clip.Top); y < std::min(m.dest.Bottom, buf.clip.Bottom); ++y) {
            const int sy = m.SourceY(y);
            if (sy < 0 || sy >= from.height() || x0 >= x1) continue;
            const auto* srow = reinterpret_cast<const std::uint32_t*>(from.constScanLine(sy));
            std::uint32_t* drow = buf.Row(y);
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = srow[columns[static_cast<std::size_t>(x - x0)]];
                if ((p & 0x00FFFFFFu) == key) {
                    if (replacement)
                        drow[x] = monoDest ? MonochromePixel(*replacement | 0xFF000000u) : (*replacement | 0xFF000000u);
                    continue;
                }
                drow[x] = convert(p);
            }
            touched = UnionRects(touched, {x0, y, x1, y + 1});
        }
        CanvasAccess::Painted(dest, touched);
    } else {
        const QImage sampled = SampledImage(src, m, convert, key, true, replacement);
        CanvasPainter p(dest);
        p->drawImage(ToQRect(OffsetRect(m.dest, -o.x, -o.y)), sampled);
    }
    CanvasAccess::Changed(dest);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source) {
    CopyRectRop(dest, canvas, source, copyMode_);
}

void TCanvas::CopyRectRop(const TRect& dest, TCanvas* canvas, const TRect& source, TCopyMode rop) {
    RequireTarget();
    const std::uint8_t index = TernaryIndex(rop);
    if (!canvas && UsesSource(index)) throw EInvalidGraphicOperation("No source canvas to copy from");
    if (dest.Left == dest.Right || dest.Top == dest.Bottom) return;
    if (UsesSource(index) && (source.Left == source.Right || source.Top == source.Bottom)) return;
    if (!UsesSource(index)) {
        PatternBlt(dest, rop);
        return;
    }
    const QImage& src = SourceImage(*canvas);
    if (deviceWidth_ <= 0 || deviceHeight_ <= 0) return;
    Changing();
    // Both rectangles are logical: each canvas's origin takes them to its pixels.
    const TRect sourceDevice = OffsetRect(source, canvas->Origin().x, canvas->Origin().y);
    const Mapping m = MapRects(OffsetRect(dest, origin_.x, origin_.y), sourceDevice);
    const Conversion convert = ConversionBetween(*canvas, *this);
    const std::uint32_t pattern = DevicePixel(brush_->Color());
    if (image_) {
        // Copying within one image: read from a copy of the source area.
        QImage copy;
        const QImage* from = &src;
        int shiftX = 0, shiftY = 0;
        if (SharesPixels(*image_, src)) {
            const TRect area = IntersectRects(
                NormalizedRect(sourceDevice.Left, sourceDevice.Top, sourceDevice.Right, sourceDevice.Bottom),
                {0, 0, src.width(), src.height()});
            copy = src.copy(ToQRect(area));
            from = &copy;
            shiftX = area.Left;
            shiftY = area.Top;
        }
        const PixelBuffer buf = CanvasAccess::Buffer(*this);
        std::vector<int> columns;
        int x0 = 0, x1 = 0;
        Mapping local = m;
        local.srcLeft -= shiftX;
        local.srcTop -= shiftY;
        SourceColumns(local, buf.clip, from->width(), columns, x0, x1);
        const SourceRowFn apply = SourceRow(index);
        const bool plainCopy = index == 0xCC && convert.kind == Conversion::None;
        std::vector<std::uint32_t> row(static_cast<std::size_t>(std::max(0, x1 - x0)));
        TRect touched;
        for (int y = std::max(m.dest.Top, buf.clip.Top); y < std::min(m.dest.Bottom, buf.clip.Bottom); ++y) {
            const int sy = local.SourceY(y);
            if (sy < 0 || sy >= from->height() || x0 >= x1) continue;
            const auto* srow = reinterpret_cast<const std::uint32_t*>(from->constScanLine(sy));
            std::uint32_t* drow = buf.Row(y) + x0;
            if (plainCopy && local.OneToOne()) {
                std::memcpy(drow, srow + columns[0], row.size() * 4);
            } else {
                for (std::size_t i = 0; i < row.size(); ++i) row[i] = convert(srow[columns[i]]);
                if (plainCopy) std::memcpy(drow, row.data(), row.size() * 4);
                else apply(drow, row.data(), static_cast<int>(row.size()), pattern);
            }
            touched = UnionRects(touched, {x0, y, x1, y + 1});
        }
        Painted(touched);
    } else {
        // On paper there is no destination to combine with: the source is printed as a
        // copy (inverted for the inverting copies), the fills as fills.
        QImage sampled = SampledImage(src, m, convert, 0, false, std::nullopt);
        if (index == 0x33 || index == 0x11) sampled.invertPixels(QImage::InvertRgb);
        CanvasPainter p(*this);
        p->drawImage(ToQRect(OffsetRect(m.dest, -origin_.x, -origin_.y)), sampled);
    }
    Changed();
}

void TCanvas::PatternBlt(const TRect& rect, TCopyMode rop) {
    RequireTarget();
    const TRect logical = NormalizedRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    if (logical.IsEmpty() || deviceWidth_ <= 0 || deviceHeight_ <= 0) return;
    Changing();
    const std::uint8_t index = TernaryIndex(rop);
    const TRect r = OffsetRect(logical, origin_.x, origin_.y);
    if (image_) {
        const PixelBuffer buf = CanvasAccess::Buffer(*this);
        const Ink ink{DevicePixel(brush_->Color()), index};
        for (int y = r.Top; y < r.Bottom; ++y) FillSpan(buf, y, r.Left, r.Right, ink);
        Painted(IntersectRects(r, buf.clip));
    } else {
        CanvasPainter p(*this);
        if (index == 0x00) p->fillRect(ToQRect(logical), Qt::black);
        else if (index == 0xFF) p->fillRect(ToQRect(logical), Qt::white);
        else if (index == 0xF0) p->fillRect(ToQRect(logical), ToQColor(DevicePixel(brush_->Color())));
    }
    Changed();
}

void TCanvas::BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& source, TColor color) {
    RequireTarget();
    if (!bitmap || bitmap->Empty()) return;
    std::optional<std::uint32_t> replacement;
    if (brush_->Style() != bsClear) replacement = DevicePixel(brush_->Color()) & 0x00FFFFFFu;
    CopyKeyed(*this, dest, *bitmap->Canvas(), source, PixelOf(color) & 0x00FFFFFFu, replacement);
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    graphic->Draw(this, {x, y, x + graphic->Width(), y + graphic->Height()});
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    graphic->Draw(this, rect);
}
