#pragma once
// TBitFld: a field of the bits 0..Size (Size + 1 bits) with counting, the first set
// bit, bitwise combination with another field of the same Size, and random filling
// with an exact share of set bits. Bit n is bit n mod 8 of byte n div 8 of a store of
// Size div 8 + 2 bytes. Positions outside 0..Size are ignored (GetBit gives False).
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "numerics/ZelTypes.h"

class TBitFld : public TComponent {
public:
    explicit TBitFld(TComponent* AOwner);

    int Size() const { return size_; }
    // n >= 1: keeps the bits that still fit, new bits are clear.
    void SetSize(int n);

    void SetBit(int n, bool Value);
    void ToggleBit(int n);
    bool GetBit(int n) const;
    void Clear();
    void Invert();
    int CountTrueBits() const;
    int FirstTrueBit() const;
    void CombineWith(const TBitFld* Other, TLogicOp Op);
    // Sets Round(Percentage / 100 * Size) distinct bits at random places (the
    // runtime's generator), all others clear.
    void RandomFill(double Percentage);

private:
    int size_ = 1000;
    std::vector<std::uint8_t> bits_;
};
