/*
 * Registers both palette classes with their colours as published properties, recolours two-colour
 * templates and copies palettes. The colours are changed through setters, so each real change
 * reaches OnChange.
 */
#include "gauges/GvPalette.h"

#include "gauges/GvUtils.h"
#include "platform/runtime/Published.h"

namespace {

const bool kPalettesPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TGvPalette, TPersistent>("TGvPalette")
        .Integer("Low", &TGvPalette::Low, &TGvPalette::SetLow)
        .Integer("High", &TGvPalette::High, &TGvPalette::SetHigh);
    fw::Publish<TGvPaletteEx, TPersistent>("TGvPaletteEx")
        .Integer("Low1", &TGvPaletteEx::Low1, &TGvPaletteEx::SetLow1)
        .Integer("High1", &TGvPaletteEx::High1, &TGvPaletteEx::SetHigh1)
        .Integer("Low2", &TGvPaletteEx::Low2, &TGvPaletteEx::SetLow2)
        .Integer("High2", &TGvPaletteEx::High2, &TGvPaletteEx::SetHigh2);
    return true;
});

}  // namespace

// A null or empty bitmap is left as it is. Otherwise the bitmap is changed in place, and the
// caller needs a copy to recolour the same template again.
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
        // AssignFrom holds these setters in one batch, so the owner hears of four new colours once
        // instead of four times.
        SetLow1(s.Low1());
        SetHigh1(s.High1());
        SetLow2(s.Low2());
        SetHigh2(s.High2());
    });
}
