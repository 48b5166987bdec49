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
    // Grows a full list to GrownCapacity first; a list that cannot grow any more
    // raises the Capacity error and stays as it was.
    int Add(int Value);
    void Delete(int Index);
    void Clear();

    // The capacity a full list grows to: a quarter more above 64 items, 16 more
    // above 8, else 4 more. From the largest capacity it is beyond the largest.
    static int GrownCapacity(int capacity);

private:
    void CheckIndex(int Index) const;

    int count_ = 0;
    int capacity_ = 0;
    std::unique_ptr<std::int32_t[]> items_;
};
