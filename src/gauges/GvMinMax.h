#pragma once
// A range with a position inside it. Settings that would turn the range over are
// ignored; the position is held inside the range.
#include "gauges/GvPersistent.h"

class TGvMinMax : public TGvPersistent {
public:
    int MinValue() const { return min_; }
    // Only a value below MaxValue; a position below it moves up to it.
    void SetMinValue(int Value);
    int MaxValue() const { return max_; }
    // Only a value above MinValue; a position above it moves down to it.
    void SetMaxValue(int Value);
    int Position() const { return position_; }
    // Held within MinValue..MaxValue.
    void SetPosition(int Value);

    void Assign(TPersistent* Source) override;

private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};
