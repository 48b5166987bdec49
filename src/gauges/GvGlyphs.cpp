/*
 * Publishes and implements a strip of glyph cells: the bitmap handed in is copied, not kept, and
 * the number of cells stays within 1 to 4.
 */
#include "gauges/GvGlyphs.h"

#include <algorithm>

#include "platform/framework/PublishedTypes.h"

namespace {

const bool kGlyphsPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TGvGlyphs, TPersistent>("TGvGlyphs")
        .Object("Bitmap", BitmapClassInfo(), &TGvGlyphs::Bitmap, &TGvGlyphs::SetBitmap)
        .Integer("NumGlyphs", &TGvGlyphs::NumGlyphs, &TGvGlyphs::SetNumGlyphs, 2);
    return true;
});

}  // namespace

void TGvGlyphs::SetBitmap(TBitmap* value) {
    bitmap_->Assign(value);
    Changed();
}

// Out-of-range counts are pulled to the nearest end, so 0 becomes 1.
void TGvGlyphs::SetNumGlyphs(TGvNumGlyphs value) { Store(numGlyphs_, std::clamp(value, 1, 4)); }

void TGvGlyphs::Assign(TPersistent* Source) {
    AssignFrom<TGvGlyphs>(Source, [this](TGvGlyphs& s) {
        SetBitmap(s.Bitmap());
        SetNumGlyphs(s.NumGlyphs());
    });
}
