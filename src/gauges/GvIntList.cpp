/*
 * Stores integers in one owned block and moves them to a new block when the capacity changes;
 * count_ stays within capacity_, which SetCapacity enforces.
 */
#include "gauges/GvIntList.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {
constexpr int kMaxItems = 134217727;
}

void TGvIntList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= count_) throw Exception("TGvIntList index out of bounds");
}

int TGvIntList::Items(int Index) const {
    CheckIndex(Index);
    return items_[static_cast<std::size_t>(Index)];
}

// Traced: 8 gives 12, 9 gives 25, 64 gives 80 and 100 gives 125.
int TGvIntList::GrownCapacity(int capacity) {
    int delta = 4;
    if (capacity > 64) delta = capacity / 4;
    else if (capacity > 8) delta = 16;
    return static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(capacity) + delta, INT_MAX));
}

int TGvIntList::Add(int Value) {
    if (count_ == capacity_) SetCapacity(GrownCapacity(capacity_));
    items_[static_cast<std::size_t>(count_)] = Value;
    return count_++;
}

void TGvIntList::Delete(int Index) {
    CheckIndex(Index);
    std::copy(items_.get() + Index + 1, items_.get() + count_, items_.get() + Index);
    --count_;
}

void TGvIntList::SetCapacity(int Value) {
    if (Value < count_ || Value > kMaxItems) throw Exception("TGvIntList Capacity overrun");
    if (Value == capacity_) return;
    std::unique_ptr<std::int32_t[]> next;
    if (Value > 0) {
        next = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(Value));
        // The new block is filled before it replaces the old one, so a failed allocation leaves
        // the list whole.
        std::copy(items_.get(), items_.get() + count_, next.get());
    }
    items_ = std::move(next);
    capacity_ = Value;
}

void TGvIntList::SetCount(int Value) {
    if (Value < 0 || Value > kMaxItems) throw Exception("TGvIntList Count overrun");
    if (Value > capacity_) SetCapacity(Value);
    // Shrinking leaves old values in the block, so growing again has to zero them.
    if (Value > count_) std::fill(items_.get() + count_, items_.get() + Value, 0);
    count_ = Value;
}

void TGvIntList::Clear() {
    // SetCapacity refuses a value below count_, so the count goes to 0 first.
    count_ = 0;
    SetCapacity(0);
}
