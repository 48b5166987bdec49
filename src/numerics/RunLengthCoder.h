#pragma once
// TRLEncoder: run-length coding of a byte stream a piece at a time, the output handed
// out in blocks of BufLeng bytes.
//
// Coded form: a byte other than 165 stands for itself; the three bytes 165, count,
// value stand for count copies of value (count 0 for nothing). Runs of three or more
// equal bytes, and every 165, are coded as runs; runs longer than 255 are cut.
//
// Coding: Reset, Encode each piece (take GetResult while it returns blocks), then
// Finish until it returns less than BufLeng. Expanding: Reset, Decode each coded
// byte (taking GetResult when it returns True), then FinishDecoding until it returns
// less than BufLeng; it refuses a coded stream that ends inside a run.
// The working buffer grows when a caller adds more than it holds, so no call writes
// outside it.
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"

enum TDecodeSt : std::uint8_t { rlData, rlLeadin, rlCnt };

class TRLEncoder : public TComponent {
public:
    static constexpr std::uint8_t kLeadIn = 165;

    explicit TRLEncoder(TComponent* AOwner);

    int BufLeng() const { return bufLeng_; }
    // n >= 1; the held bytes and the coder states stay (a new length is meant to be set
    // between streams, followed by Reset).
    void SetBufLeng(int n);
    int BytesHeld() const { return count_; }

    // Codes the first NumBytes bytes of InBuf (at most its size); True when a block is
    // ready.
    bool Encode(const std::vector<std::uint8_t>& InBuf, int NumBytes);
    bool Decode(std::uint8_t b);
    // With a block ready, OutBuf receives it (BufLeng bytes); otherwise nothing happens.
    void GetResult(std::vector<std::uint8_t>& OutBuf);
    // Appends the pending run and hands out the rest (or a full block); the number of
    // bytes given.
    int Finish(std::vector<std::uint8_t>& OutBuf);
    // The last expanded bytes (or a full block); EZelDStructError when the coded
    // stream stopped inside a run (after 165 or 165, count).
    int FinishDecoding(std::vector<std::uint8_t>& OutBuf);
    void Reset();

private:
    void Append(std::uint8_t b);
    void AppendRun(std::uint8_t count, std::uint8_t value);
    int HandOut(std::vector<std::uint8_t>& OutBuf, int n);

    int bufLeng_ = 256;
    std::vector<std::uint8_t> buffer_;
    int count_ = 0;
    std::uint8_t runCount_ = 0;
    std::uint8_t lastByte_ = 0;
    TDecodeSt decodeState_ = rlData;
};
