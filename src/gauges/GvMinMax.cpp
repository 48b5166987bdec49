/*
 * Keeps a position inside a range whose two ends never meet: each range setter drops a value at or
 * past the other end, then pulls the position along if it now lies outside. Every effective change
 * ends in one Changed call.
 */
#include "gauges/GvMinMax.h"

#include <algorithm>

#include "platform/runtime/Published.h"

namespace {

// In declaration order: a stored range is set before the position within it.
const bool kMinMaxPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TGvMinMax, TPersistent>("TGvMinMax")
        .Integer("MinValue", &TGvMinMax::MinValue, &TGvMinMax::SetMinValue, 0)
        .Integer("MaxValue", &TGvMinMax::MaxValue, &TGvMinMax::SetMaxValue, 100)
        .Integer("Position", &TGvMinMax::Position, &TGvMinMax::SetPosition, 0);
    return true;
});

}  // namespace

void TGvMinMax::SetMinValue(int Value) {
    if (Value == min_ || Value >= max_) return;
    min_ = Value;
    // Either branch reports once. With position 5 and a new minimum of 10, SetPosition clamps 5 to
    // 10, stores it and makes the report itself.
    if (position_ >= Value) Changed();
    else SetPosition(Value);
}

void TGvMinMax::SetMaxValue(int Value) {
    if (Value == max_ || Value <= min_) return;
    max_ = Value;
    if (position_ <= Value) Changed();
    else SetPosition(Value);
}

void TGvMinMax::SetPosition(int Value) { Store(position_, std::clamp(Value, min_, max_)); }

void TGvMinMax::Assign(TPersistent* Source) {
    AssignFrom<TGvMinMax>(Source, [this](TGvMinMax& s) {
        SetMinValue(s.MinValue());
        SetMaxValue(s.MaxValue());
        SetPosition(s.Position());
    });
}
