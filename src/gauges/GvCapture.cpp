// Reading back what a canvas shows, for widgets that draw over their background.
#include <QImage>

#include "gauges/GvUtils.h"

namespace gv::detail {

void CopyCanvasPixels(TCanvas* source, const TRect& area, TBitmap* target, TPoint dest) {
    if (!source || !target || area.IsEmpty() || target->Empty()) return;
    // A canvas without pixels of its own (paper) shows nothing to read back.
    const QImage* from = source->Image();
    if (!from || from->isNull()) return;
    // A plain block copy: the area is in the source canvas's logical coordinates, and
    // what lies outside the source surface or the target leaves the target as it was.
    target->Canvas()->CopyRectRop(Bounds(dest.x, dest.y, area.Width(), area.Height()), source, area, SRCCOPY);
}

}  // namespace gv::detail
