/*
 * Codes or expands bytes into one growing buffer and hands them out from its front. Encode and
 * Decode append and report when a full block is held; GetResult, Finish and FinishDecoding take
 * bytes off through HandOut. The pending run outlives an Encode call, so runs may cross pieces.
 * Decode keeps its count in the same field, so Reset must separate the two directions.
 */
#include "numerics/RunLengthCoder.h"

#include <algorithm>

#include "numerics/ZelError.h"

namespace {

std::vector<std::uint8_t> CoderBuffer(const TRLEncoder& coder, int bufLeng) {
    return zel::ComponentBytes(static_cast<std::size_t>(bufLeng) * 4, coder.Name(), "not enough memory on heap");
}

}  // namespace

TRLEncoder::TRLEncoder(TComponent* AOwner) : TComponent(AOwner) { buffer_ = CoderBuffer(*this, bufLeng_); }

void TRLEncoder::SetBufLeng(int n) {
    if (n < 1 || n == bufLeng_) return;
    std::vector<std::uint8_t> buffer = CoderBuffer(*this, n);
    // A shorter block length can give a buffer smaller than the bytes held; without this the copy
    // would run past its end.
    if (buffer.size() < static_cast<std::size_t>(count_)) buffer.resize(count_, 0);
    std::copy(buffer_.begin(), buffer_.begin() + count_, buffer.begin());  // held bytes stay
    buffer_.swap(buffer);
    bufLeng_ = n;
}

void TRLEncoder::Append(std::uint8_t b) {
    if (static_cast<std::size_t>(count_) == buffer_.size()) buffer_.resize(buffer_.size() * 2 + 4, 0);
    buffer_[count_++] = b;
}

void TRLEncoder::AppendRun(std::uint8_t count, std::uint8_t value) {
    Append(kLeadIn);
    Append(count);
    Append(value);
}

bool TRLEncoder::Encode(const std::vector<std::uint8_t>& InBuf, int NumBytes) {
    const int n = std::clamp(NumBytes, 0, static_cast<int>(InBuf.size()));
    for (int i = 0; i < n; ++i) {
        const std::uint8_t b = InBuf[i];
        if (runCount_ == 0) {
            runCount_ = 1;
            lastByte_ = b;
        } else if (b == lastByte_) {
            // The count is one byte, so a run closes at 255 before it can wrap: 300 equal bytes
            // give a run of 255 and leave 45 pending.
            if (++runCount_ == 255) {
                AppendRun(255, lastByte_);
                runCount_ = 0;
            }
        } else {
            // One or two plain bytes are shorter as they stand than as a triple. A single 165 must
            // become 165, 1, 165, or Decode would take it for a lead-in.
            if (runCount_ <= 2 && lastByte_ != kLeadIn) {
                for (int k = 0; k < runCount_; ++k) Append(lastByte_);
            } else {
                AppendRun(runCount_, lastByte_);
            }
            runCount_ = 1;
            lastByte_ = b;
        }
    }
    return count_ >= bufLeng_;
}

bool TRLEncoder::Decode(std::uint8_t b) {
    switch (decodeState_) {
    case rlData:
        if (b == kLeadIn) decodeState_ = rlLeadin;
        else Append(b);
        break;
    case rlLeadin:
        runCount_ = b;
        decodeState_ = rlCnt;
        break;
    case rlCnt:
        // The value is not checked against kLeadIn, so 165, 2, 165 expands to two bytes of 165.
        for (int k = 0; k < runCount_; ++k) Append(b);
        runCount_ = 0;
        decodeState_ = rlData;
        break;
    }
    return count_ >= bufLeng_;
}

int TRLEncoder::HandOut(std::vector<std::uint8_t>& OutBuf, int n) {
    OutBuf.assign(buffer_.begin(), buffer_.begin() + n);
    // Moves the remainder to the front; n must not exceed count_.
    std::copy(buffer_.begin() + n, buffer_.begin() + count_, buffer_.begin());
    count_ -= n;
    return n;
}

void TRLEncoder::GetResult(std::vector<std::uint8_t>& OutBuf) {
    if (count_ >= bufLeng_) HandOut(OutBuf, bufLeng_);
}

int TRLEncoder::Finish(std::vector<std::uint8_t>& OutBuf) {
    // The last run is written as a triple whatever its length; with nothing pending its count is
    // 0, which expands to nothing.
    AppendRun(runCount_, lastByte_);
    runCount_ = 0;
    return HandOut(OutBuf, std::min(count_, bufLeng_));
}

int TRLEncoder::FinishDecoding(std::vector<std::uint8_t>& OutBuf) {
    if (decodeState_ != rlData)
        throw EZelDStructError(zel::ComponentMessage(Name(), "coded data end inside a run"));
    return HandOut(OutBuf, std::min(count_, bufLeng_));
}

void TRLEncoder::Reset() {
    count_ = 0;
    decodeState_ = rlData;
    runCount_ = 0;
    lastByte_ = 0;
}
