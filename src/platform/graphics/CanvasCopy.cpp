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
// pixel; a width or height of opposite sign mirrors). Sizes are 64-bit and the
// scaling 128-bit: either rectangle may span the whole int range.
struct Mapping {
    TRect dest;
    int srcLeft = 0;
    int srcTop = 0;
    std::int64_t srcWidth = 0;
    std::int64_t srcHeight = 0;
    bool mirrorX = false;
    bool mirrorY = false;

    static std::int64_t Size(int from, int to) { return static_cast<std::int64_t>(to) - from; }
    static int Scaled(int start, std::int64_t i, std::int64_t destSize, bool mirror, std::int64_t srcSize) {
        if (mirror) i = destSize - 1 - i;
        const __int128 at = (static_cast<__int128>(2 * i + 1) * srcSize) / (2 * static_cast<__int128>(destSize));
        return static_cast<int>(start + static_cast<std::int64_t>(at));
    }
    int SourceX(int x) const {
        return Scaled(srcLeft, Size(dest.Left, x), Size(dest.Left, dest.Right), mirrorX, srcWidth);
    }
    int SourceY(int y) const {
        return Scaled(srcTop, Size(dest.Top, y), Size(dest.Top, dest.Bottom), mirrorY, srcHeight);
    }
    bool OneToOne() const {
        return !mirrorX && !mirrorY && srcWidth == Size(dest.Left, dest.Right) &&
               srcHeight == Size(dest.Top, dest.Bottom);
    }
};

Mapping MapRects(const TRect& destDevice, const TRect& source) {
    Mapping m;
    const std::int64_t dw = Mapping::Size(destDevice.Left, destDevice.Right);
    const std::int64_t dh = Mapping::Size(destDevice.Top, destDevice.Bottom);
    const std::int64_t sw = Mapping::Size(source.Left, source.Right);
    const std::int64_t sh = Mapping::Size(source.Top, source.Bottom);
    m.dest = NormalizedRect(destDevice.Left, destDevice.Top, destDevice.Right, destDevice.Bottom);
    m.srcLeft = std::min(source.Left, source.Right);
    m.srcTop = std::min(source.Top, source.Bottom);
    m.srcWidth = sw < 0 ? -sw : sw;
    m.srcHeight = sh < 0 ? -sh : sh;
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

// The source pixels of the mapping within area (device pixels on the destination's
// clip), converted, as an image of area's size (for painting through the device's
// painter).
QImage SampledImage(const QImage& src, const Mapping& m, const TRect& area, const Conversion& convert,
                    std::uint32_t key, bool keyed, std::optional<std::uint32_t> replacement) {
    QImage out(area.Width(), area.Height(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int y = area.Top; y < area.Bottom; ++y) {
        const int sy = m.SourceY(y);
        if (sy < 0 || sy >= src.height()) continue;
        const auto* srow = reinterpret_cast<const std::uint32_t*>(src.constScanLine(sy));
        auto* drow = reinterpret_cast<std::uint32_t*>(out.scanLine(y - area.Top));
        for (int x = area.Left; x < area.Right; ++x) {
            const int sx = m.SourceX(x);
            if (sx < 0 || sx >= src.width()) continue;
            const std::uint32_t p = srow[sx];
            if (keyed && (p & 0x00FFFFFFu) == key) {
                if (replacement) drow[x - area.Left] = *replacement | 0xFF000000u;
                continue;
            }
            drow[x - area.Left] = convert(p);
        }
    }
    return out;
}

// Paints the sampled pixels of the mapping's destination that lie on the clip
// through the device's painter (a destination far larger than the page costs no
// more than the page).
void PaintSampled(TCanvas& dest, const QImage& src, const Mapping& m, const Conversion& convert, std::uint32_t key,
                  bool keyed, std::optional<std::uint32_t> replacement, bool invert) {
    const TRect area = IntersectRects(m.dest, CanvasAccess::DeviceClip(dest));
    if (area.IsEmpty()) return;
    QImage sampled = SampledImage(src, m, area, convert, key, keyed, replacement);
    if (invert) sampled.invertPixels(QImage::InvertRgb);
    const TPoint o = dest.Origin();
    CanvasPainter p(dest);
    p->drawImage(ToQRect(OffsetRect(area, -std::int64_t{o.x}, -std::int64_t{o.y})), sampled);
}

// A plain copy of a picture without alpha onto a document device (paper): the
// device's painter draws the source area scaled onto the destination, and the
// document keeps the picture once at its own size; nothing is resampled here.
// Returns false where the canvas's own pixel rules apply: a conversion between
// colour and monochrome, a mirrored copy, a picture with alpha, or a source area
// reaching past the picture (whose pixels there stay as they are).
bool PaintPlainPicture(TCanvas& dest, const QImage& src, const Mapping& m, const Conversion& convert) {
    if (convert.kind != Conversion::None || m.mirrorX || m.mirrorY || src.format() != QImage::Format_RGB32)
        return false;
    if (m.srcLeft < 0 || m.srcTop < 0 || m.srcWidth <= 0 || m.srcHeight <= 0 || m.srcLeft + m.srcWidth > src.width() ||
        m.srcTop + m.srcHeight > src.height())
        return false;
    if (IntersectRects(m.dest, CanvasAccess::DeviceClip(dest)).IsEmpty()) return true;
    const TPoint o = dest.Origin();
    const QRectF target(static_cast<double>(m.dest.Left) - o.x, static_cast<double>(m.dest.Top) - o.y,
                        static_cast<double>(m.dest.Right) - m.dest.Left, static_cast<double>(m.dest.Bottom) - m.dest.Top);
    const QRect source(m.srcLeft, m.srcTop, static_cast<int>(m.srcWidth), static_cast<int>(m.srcHeight));
    CanvasPainter p(dest);  // on the canvas's clip, if it has one
    p->drawImage(target, src, QRectF(source));
    return true;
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
    if (x0 >= x1) {  // the destination misses the clip
        x1 = x0;
        return;
    }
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

// A copy of the same size, unmirrored, between surfaces of one kind: each destination
// row reads one run of source pixels in place (no column table, no conversion).
// Returns the device rectangle written.
TRect CopyOneToOne(const PixelBuffer& buf, const QImage& from, const Mapping& m, std::uint8_t index,
                   std::uint32_t pattern) {
    // Destination columns and rows whose source pixel lies inside the source image.
    const std::int64_t shiftX = std::int64_t{m.srcLeft} - m.dest.Left;
    const std::int64_t shiftY = std::int64_t{m.srcTop} - m.dest.Top;
    const std::int64_t left = std::max<std::int64_t>({m.dest.Left, buf.clip.Left, -shiftX});
    const std::int64_t right = std::min<std::int64_t>({m.dest.Right, buf.clip.Right, from.width() - shiftX});
    const std::int64_t top = std::max<std::int64_t>({m.dest.Top, buf.clip.Top, -shiftY});
    const std::int64_t bottom = std::min<std::int64_t>({m.dest.Bottom, buf.clip.Bottom, from.height() - shiftY});
    if (left >= right || top >= bottom) return {};
    const int x0 = static_cast<int>(left), count = static_cast<int>(right - left);
    const SourceRowFn apply = SourceRow(index);
    for (int y = static_cast<int>(top); y < bottom; ++y) {
        const auto* srow = reinterpret_cast<const std::uint32_t*>(from.constScanLine(static_cast<int>(y + shiftY)));
        const std::uint32_t* s = srow + (x0 + shiftX);
        std::uint32_t* d = buf.Row(y) + x0;
        if (index == 0xCC) std::memcpy(d, s, static_cast<std::size_t>(count) * 4);
        else apply(d, s, count, pattern);
    }
    return {x0, static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom)};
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
        PaintSampled(dest, src, m, convert, key, true, replacement, false);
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
        Mapping local = m;
        local.srcLeft -= shiftX;
        local.srcTop -= shiftY;
        if (local.OneToOne() && convert.kind == Conversion::None) {
            Painted(CopyOneToOne(buf, *from, local, index, pattern));
            Changed();
            return;
        }
        std::vector<int> columns;
        int x0 = 0, x1 = 0;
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
        const bool inverting = index == 0x33 || index == 0x11;
        if (!inverting && PaintPlainPicture(*this, src, m, convert)) {
            Changed();
            return;
        }
        PaintSampled(*this, src, m, convert, 0, false, std::nullopt, inverting);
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
        const TRect part = IntersectRects(r, buf.clip);  // the rows of a huge box cost nothing
        for (int y = part.Top; y < part.Bottom; ++y) FillSpan(buf, y, part.Left, part.Right, ink);
        Painted(part);
    } else {
        CanvasPainter p(*this);
        const QRect area = ToQRect(HeldNearClip(*this, logical, 2));
        if (index == 0x00) p->fillRect(area, Qt::black);
        else if (index == 0xFF) p->fillRect(area, Qt::white);
        else if (index == 0xF0) p->fillRect(area, ToQColor(DevicePixel(brush_->Color())));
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
    graphic->Draw(this, {x, y, HeldSum(x, graphic->Width()), HeldSum(y, graphic->Height())});
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    graphic->Draw(this, rect);
}
