// Reading back what a canvas shows, for widgets that draw over their background.
#include <algorithm>
#include <cstring>

#include <QImage>

#include "gv/GvUtils.h"

namespace gv::detail {

void CopyCanvasPixels(TCanvas* source, const TRect& area, TBitmap* target, TPoint dest) {
    if (!source || !target || area.IsEmpty()) return;
    const QImage* from = source->Image();
    if (!from || from->isNull()) return;
    const TPoint o = source->Origin();
    // Source rows and columns in device pixels, cut to the source image and to the
    // target bitmap.
    int sx0 = area.Left + o.x, sy0 = area.Top + o.y;
    int dx0 = dest.x, dy0 = dest.y;
    int w = area.Width(), h = area.Height();
    auto cut = [](int& s, int& d, int& n, int sourceSize, int targetSize) {
        if (s < 0) { d -= s; n += s; s = 0; }
        if (d < 0) { s -= d; n += d; d = 0; }
        n = std::min({n, sourceSize - s, targetSize - d});
    };
    cut(sx0, dx0, w, from->width(), target->Width());
    cut(sy0, dy0, h, from->height(), target->Height());
    if (w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row) {
        const auto* s = reinterpret_cast<const std::uint32_t*>(from->constScanLine(sy0 + row)) + sx0;
        std::memcpy(target->ScanLine(dy0 + row) + dx0, s, static_cast<std::size_t>(w) * 4);
    }
    target->Canvas()->NotifyPainted(Bounds(dx0, dy0, w, h));
}

}  // namespace gv::detail
