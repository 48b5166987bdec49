/*
 * Passes bytes through a circular buffer in order of arrival: writing advances one index, reading
 * the other, both modulo Size. The byte count is derived from the two indices, and the full test
 * and peeking rely on it.
 */
#include "numerics/ByteFifo.h"


#include "numerics/ZelError.h"

namespace {

std::vector<std::uint8_t> FifoBuffer(const TFifo& fifo, int size) {
    return zel::ComponentBytes(static_cast<std::size_t>(size), fifo.Name(), "FIFO structure too large");
}

}  // namespace

TFifo::TFifo(TComponent* AOwner) : TComponent(AOwner) { buffer_ = FifoBuffer(*this, size_); }

int TFifo::CountBytes() const {
    const int d = write_ - read_;
    // The difference is negative once writing has wrapped: Size 256, read 250 and write 4 give
    // -246 + 256 = 10.
    return d < 0 ? d + size_ : d;
}

bool TFifo::PutByte(std::uint8_t b) {
    if (Full()) return false;
    buffer_[write_] = b;
    write_ = (write_ + 1) % size_;
    return true;
}

bool TFifo::ForceByte(std::uint8_t b) {
    const bool dropped = Full();
    if (dropped) read_ = (read_ + 1) % size_;
    PutByte(b);
    return dropped;
}

bool TFifo::LoadBack(std::uint8_t b) {
    if (Full()) return false;
    // Adding size_ first keeps the remainder from being negative when read_ is 0.
    read_ = (read_ + size_ - 1) % size_;
    buffer_[read_] = b;
    return true;
}

bool TFifo::GetByte(std::uint8_t& b) {
    if (read_ == write_) return false;
    b = buffer_[read_];
    read_ = (read_ + 1) % size_;
    return true;
}

bool TFifo::SenseByte(int ix, std::uint8_t& b) const {
    if (ix < 0 || ix >= CountBytes()) return false;
    b = buffer_[(read_ + ix) % size_];
    return true;
}

void TFifo::SetSize(int n) {
    if (n < 1 || n == size_) return;
    std::vector<std::uint8_t> buffer = FifoBuffer(*this, n);
    int kept = 0;
    // SenseByte reads through the old indices, so the members change only after this copy.
    for (std::uint8_t b = 0; kept < n - 1 && SenseByte(kept, b);) buffer[kept++] = b;
    buffer_.swap(buffer);
    size_ = n;
    read_ = 0;
    write_ = kept;
}
