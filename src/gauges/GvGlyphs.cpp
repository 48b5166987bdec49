#include "gauges/GvGlyphs.h"

#include <algorithm>

void TGvGlyphs::SetBitmap(TBitmap* value) {
    bitmap_->Assign(value);
    Changed();
}

void TGvGlyphs::SetNumGlyphs(TGvNumGlyphs value) { Store(numGlyphs_, std::clamp(value, 1, 4)); }

void TGvGlyphs::Assign(TPersistent* Source) {
    AssignFrom<TGvGlyphs>(Source, [this](TGvGlyphs& s) {
        SetBitmap(s.Bitmap());
        SetNumGlyphs(s.NumGlyphs());
    });
}
