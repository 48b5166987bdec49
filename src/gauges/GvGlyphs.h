#pragma once
// A strip of one to four equal glyph cells in one bitmap.
#include <memory>

#include "gauges/GvPersistent.h"
#include "platform/graphics/Bitmap.h"

using TGvNumGlyphs = int;  // 1 .. 4

class TGvGlyphs : public TGvPersistent {
public:
    TGvGlyphs() : bitmap_(std::make_unique<TBitmap>()) {}

    TBitmap* Bitmap() const { return bitmap_.get(); }
    // Copies the bitmap in and reports the change (always).
    void SetBitmap(TBitmap* value);
    TGvNumGlyphs NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(TGvNumGlyphs value);

    void Assign(TPersistent* Source) override;

private:
    std::unique_ptr<TBitmap> bitmap_;
    TGvNumGlyphs numGlyphs_ = 2;
};
