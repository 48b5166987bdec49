/*
 * Keeps the bits in a byte vector, and the methods agree that the last byte in use is number size_
 * / 8. Single-bit access checks the position first, while filling, inverting and combining go over
 * whole bytes and may leave stray set bits above Size. Counting, searching and resizing therefore
 * treat the last byte separately.
 */
#include "numerics/BitField.h"

#include <algorithm>
#include <bit>

#include "platform/runtime/Numbers.h"
#include "platform/runtime/Random.h"
#include "numerics/ZelError.h"

namespace {

std::vector<std::uint8_t> BitStore(const TBitFld& field, int size) {
    // Bits 0..size need size / 8 + 1 bytes, and one spare byte follows. Size 1000 gives 127 bytes,
    // with bit 1000 in byte 125.
    return zel::ComponentBytes(static_cast<std::size_t>(size / 8 + 2), field.Name(), "not enough memory on heap");
}

}  // namespace

TBitFld::TBitFld(TComponent* AOwner) : TComponent(AOwner) { bits_ = BitStore(*this, size_); }

void TBitFld::SetSize(int n) {
    if (n < 1 || n == size_) return;
    std::vector<std::uint8_t> store = BitStore(*this, n);
    // Bits above the old Size (left by Invert or a full fill) must not come into use
    // as set bits.
    bits_[size_ / 8] &= static_cast<std::uint8_t>((1u << (size_ % 8 + 1)) - 1);
    // With the old Size 10, the mask above is 7 and keeps bits 8..10 of byte 1; the fill then
    // clears from byte 2 on.
    std::fill(bits_.begin() + size_ / 8 + 1, bits_.end(), 0);
    std::copy_n(bits_.begin(), std::min(bits_.size(), store.size()), store.begin());
    bits_.swap(store);
    size_ = n;
}

void TBitFld::SetBit(int n, bool Value) {
    if (n < 0 || n > size_) return;
    if (Value) bits_[n / 8] |= static_cast<std::uint8_t>(1u << (n % 8));
    else bits_[n / 8] &= static_cast<std::uint8_t>(~(1u << (n % 8)));
}

void TBitFld::ToggleBit(int n) {
    if (n >= 0 && n <= size_) bits_[n / 8] ^= static_cast<std::uint8_t>(1u << (n % 8));
}

bool TBitFld::GetBit(int n) const { return n >= 0 && n <= size_ && (bits_[n / 8] >> (n % 8) & 1) != 0; }

void TBitFld::Clear() { std::fill(bits_.begin(), bits_.end(), 0); }

void TBitFld::Invert() {
    for (int i = 0; i <= size_ / 8; ++i) bits_[i] = static_cast<std::uint8_t>(~bits_[i]);
}

int TBitFld::CountTrueBits() const {
    int count = 0;
    for (int i = 0; i < size_ / 8; ++i) count += std::popcount(bits_[i]);
    // Of the last byte only bits 0..size_ % 8 belong to the field.
    for (int b = 0; b <= size_ % 8; ++b) count += bits_[size_ / 8] >> b & 1;
    return count;
}

int TBitFld::FirstTrueBit() const {
    for (int i = 0; i < size_ / 8; ++i)
        if (bits_[i] != 0) return i * 8 + std::countr_zero(bits_[i]);
    for (int b = 0; b <= size_ % 8; ++b)
        if (bits_[size_ / 8] >> b & 1) return size_ / 8 * 8 + b;
    return -1;
}

void TBitFld::CombineWith(const TBitFld* Other, TLogicOp Op) {
    if (Other == nullptr || Other->size_ != size_) return;
    for (int i = 0; i <= size_ / 8; ++i) bits_[i] = CombineBytes(bits_[i], Other->bits_[i], Op);
}

void TBitFld::RandomFill(double Percentage) {
    Percentage = std::clamp(Percentage, 0.0, 100.0);
    const int n = static_cast<int>(Round(0.01 * Percentage * size_));
    const bool mostlySet = size_ / 2 < n;
    std::fill(bits_.begin(), bits_.end(), mostlySet ? 255 : 0);
    // Draw the minority: clear Size - n bits of a full field, or set n of an empty one.
    for (int left = mostlySet ? size_ - n : n; left > 0;) {
        // Rounding makes both ends, 0 and Size, reachable.
        const int p = static_cast<int>(Round(Random() * size_));
        // A position drawn earlier fails this test and is drawn again, so left counts distinct
        // positions.
        if (GetBit(p) == mostlySet) {
            SetBit(p, !mostlySet);
            --left;
        }
    }
}
