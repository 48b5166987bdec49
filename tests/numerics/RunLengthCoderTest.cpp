// The run-length coder: the coded bytes of known inputs, expanding, round trips of
// pseudo-random data with many lead-in bytes and long runs fed in pieces of any size,
// and callers that add more than one block at a time.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/RunLengthCoder.h"
#include "numerics/ZelError.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes every whole block the coder holds.
void TakeBlocks(TRLEncoder& coder, Bytes& out) {
    Bytes block;
    while (coder.BytesHeld() >= coder.BufLeng()) {
        coder.GetResult(block);
        out.insert(out.end(), block.begin(), block.end());
    }
}

// Codes data in pieces of `piece` bytes, taking every block as it is ready.
Bytes RleEncodeAll(TRLEncoder& coder, const Bytes& data, std::size_t piece) {
    Bytes out, block;
    coder.Reset();
    for (std::size_t at = 0; at < data.size(); at += piece) {
        const Bytes part(data.begin() + static_cast<long>(at),
                         data.begin() + static_cast<long>(std::min(data.size(), at + piece)));
        coder.Encode(part, static_cast<int>(part.size()));
        TakeBlocks(coder, out);
    }
    for (int n = coder.BufLeng(); n == coder.BufLeng();) {
        n = coder.Finish(block);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

Bytes RleDecodeAll(TRLEncoder& coder, const Bytes& coded) {
    Bytes out, block;
    coder.Reset();
    for (const auto b : coded) {
        if (coder.Decode(b)) TakeBlocks(coder, out);
    }
    for (int n = coder.BufLeng(); n == coder.BufLeng();) {
        n = coder.FinishDecoding(block);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

Bytes RleData(int n, std::uint32_t x) {
    Bytes out;
    while (static_cast<int>(out.size()) < n) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const std::uint8_t value = (x & 0x300) == 0 ? 165 : static_cast<std::uint8_t>(x >> 24);
        const int run = (x & 0x1C00) == 0 ? static_cast<int>(x % 700) : static_cast<int>(x % 4) + 1;
        out.insert(out.end(), static_cast<std::size_t>(std::min(run, n - static_cast<int>(out.size()))), value);
    }
    return out;
}

TEST(RunLengthCoder, KnownCodings) {
    const struct {
        Bytes input;
        Bytes coded;
    } cases[] = {
        {{1, 1, 1, 1, 2}, {165, 4, 1, 165, 1, 2}},
        {{7, 7, 8}, {7, 7, 165, 1, 8}},
        {{165, 3}, {165, 1, 165, 165, 1, 3}},
        {Bytes(300, 'x'), {165, 255, 'x', 165, 45, 'x'}},
        {Bytes(255, 'y'), {165, 255, 'y', 165, 0, 'y'}},
        {{165, 165}, {165, 2, 165}},
    };
    TRLEncoder coder(nullptr);
    for (const auto& c : cases) EXPECT_EQ(RleEncodeAll(coder, c.input, 1000), c.coded);
}

TEST(RunLengthCoder, ExpandsRunsAndEmptyRuns) {
    TRLEncoder coder(nullptr);
    EXPECT_EQ(RleDecodeAll(coder, {165, 0, 9}), Bytes{});
    EXPECT_EQ(RleDecodeAll(coder, {165, 3, 9, 4}), (Bytes{9, 9, 9, 4}));
}

TEST(RunLengthCoder, GetResultWaitsForAWholeBlock) {
    TRLEncoder coder(nullptr);
    coder.Encode({1, 2, 3, 4}, 4);
    Bytes block{42};
    coder.GetResult(block);
    EXPECT_EQ(block, Bytes{42});
    EXPECT_EQ(coder.BytesHeld(), 3);  // 4 is still a pending run
}

TEST(RunLengthCoder, RoundTripsInPiecesOfAnySize) {
    TRLEncoder coder(nullptr);
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        const Bytes data = RleData(20000, seed);
        for (const std::size_t piece : {1u, 37u, 256u}) {
            const Bytes coded = RleEncodeAll(coder, data, piece);
            EXPECT_EQ(RleDecodeAll(coder, coded), data) << seed << " " << piece;
        }
    }
}

TEST(RunLengthCoder, OversizedPiecesAndShortBlocksStayInsideTheBuffer) {
    TRLEncoder coder(nullptr);
    coder.SetBufLeng(10);  // expanding one run gives up to 255 bytes
    coder.Reset();
    const Bytes data = RleData(5000, 9);
    const Bytes coded = RleEncodeAll(coder, data, 5000);  // 500 times the block length at once
    EXPECT_EQ(RleDecodeAll(coder, coded), data);
    coder.SetBufLeng(0);  // refused
    EXPECT_EQ(coder.BufLeng(), 10);
    // A new length in the middle of a stream keeps what is held.
    coder.Reset();
    coder.Encode({1, 2, 3, 4, 5, 6, 7}, 7);
    coder.SetBufLeng(3);
    Bytes block;
    coder.GetResult(block);
    EXPECT_EQ(block, (Bytes{1, 2, 3}));
}

}  // namespace
