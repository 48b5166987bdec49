#pragma once
// Colour pairs of LEDs and segments: Low for unlit, High for lit.
#include "gauges/GvPersistent.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Colors.h"

class TGvPalette : public TGvPersistent {
public:
    TColor Low() const { return low_; }
    void SetLow(TColor value) { Store(low_, value); }
    TColor High() const { return high_; }
    void SetHigh(TColor value) { Store(high_, value); }

    // Low for an index below 1 (unlit), High otherwise (lit).
    virtual TColor GetColors(int Index) const { return Index < 1 ? low_ : high_; }
    // Recolours a two-colour template in place: its ColorLow pixels take Low and its
    // ColorHigh pixels High.
    void ToBMP(TBitmap* Bitmap, TColor ColorLow, TColor ColorHigh) const;

    void Assign(TPersistent* Source) override;

private:
    TColor low_ = clGreen;
    TColor high_ = clLime;
};

// Two colour pairs (for two-tone LEDs).
class TGvPaletteEx : public TGvPersistent {
public:
    TColor Low1() const { return low1_; }
    void SetLow1(TColor value) { Store(low1_, value); }
    TColor High1() const { return high1_; }
    void SetHigh1(TColor value) { Store(high1_, value); }
    TColor Low2() const { return low2_; }
    void SetLow2(TColor value) { Store(low2_, value); }
    TColor High2() const { return high2_; }
    void SetHigh2(TColor value) { Store(high2_, value); }

    void Assign(TPersistent* Source) override;

private:
    TColor low1_ = clGreen;
    TColor low2_ = clBlack;
    TColor high1_ = clLime;
    TColor high2_ = clBlack;
};
