#pragma once
// A growable list of 32-bit integers.
#include <cstdint>
#include <memory>

#include "platform/runtime/Component.h"

class TGvIntList : public TObject {
public:
    ~TGvIntList() override { Clear(); }

    int Count() const { return count_; }
    // Below 0 or above 134217727: Exception "TGvIntList Count overrun". New items are 0.
    void SetCount(int Value);
    int Capacity() const { return capacity_; }
    // Below Count or above 134217727: Exception "TGvIntList Capacity overrun".
    void SetCapacity(int Value);
    // An index outside the list raises Exception "TGvIntList index out of bounds".
    int Items(int Index) const;
    int Add(int Value);
    void Delete(int Index);
    void Clear();

private:
    void Grow();
    void CheckIndex(int Index) const;

    int count_ = 0;
    int capacity_ = 0;
    std::unique_ptr<std::int32_t[]> items_;
};
