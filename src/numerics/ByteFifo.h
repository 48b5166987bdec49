#pragma once
// TFifo: a ring buffer of Size bytes holding at most Size - 1 of them (one slot
// always stays free, so equal read and write positions mean empty). ForceByte makes
// room by dropping the oldest byte; LoadBack puts a byte back in front of the oldest
// one, and is refused when the FIFO is full (it would make the positions equal and
// lose everything held).
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"

class TFifo : public TComponent {
public:
    explicit TFifo(TComponent* AOwner);

    int Size() const { return size_; }
    // n >= 1: the held bytes stay in order (the newest beyond n - 1 are dropped).
    void SetSize(int n);

    bool PutByte(std::uint8_t b);
    bool ForceByte(std::uint8_t b);
    bool LoadBack(std::uint8_t b);
    bool GetByte(std::uint8_t& b);
    bool SenseByte(int ix, std::uint8_t& b) const;
    int CountBytes() const;
    void Clear() { read_ = write_ = 0; }

private:
    bool Full() const { return CountBytes() >= size_ - 1; }

    int size_ = 256;
    std::vector<std::uint8_t> buffer_;
    int write_ = 0;
    int read_ = 0;
};
