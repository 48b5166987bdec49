#include "gauges/GvPalette.h"

#include "gauges/GvUtils.h"

void TGvPalette::ToBMP(TBitmap* Bitmap, TColor ColorLow, TColor ColorHigh) const {
    if (!Bitmap || Bitmap->Empty()) return;
    // Both masks come from the untouched template, so a pixel recoloured to Low is
    // not taken for a ColorHigh pixel afterwards.
    TBitmap original;
    original.Assign(Bitmap);
    gv::detail::MaskRecolour(Bitmap, &original, ColorLow, low_);
    gv::detail::MaskRecolour(Bitmap, &original, ColorHigh, high_);
}

void TGvPalette::Assign(TPersistent* Source) {
    AssignFrom<TGvPalette>(Source, [this](TGvPalette& s) {
        SetLow(s.Low());
        SetHigh(s.High());
    });
}

void TGvPaletteEx::Assign(TPersistent* Source) {
    AssignFrom<TGvPaletteEx>(Source, [this](TGvPaletteEx& s) {
        SetLow1(s.Low1());
        SetHigh1(s.High1());
        SetLow2(s.Low2());
        SetHigh2(s.High2());
    });
}
