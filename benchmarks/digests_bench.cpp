// Throughput of the suite's checksums and digests over 1 MiB of pseudo-random bytes
// (bytes_per_second in the output), SHA-1 with and without the processor's SHA
// instructions, zlib's CRC-32 beside ours for scale, and
// the ASCII85 and run-length coders over the same data.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include <zlib.h>

#include "platform/runtime/Streams.h"
#include "numerics/Ascii85.h"
#include "numerics/Checksums.h"
#include "numerics/RunLengthCoder.h"
#include "numerics/Sha1.h"
#include "numerics/Sha1Blocks.h"

namespace {

// Measures each coder over one shared buffer, which DigestData fills on its first call and hands
// out by reference afterwards, so that the figures compare like with like. Each benchmark fetches
// the buffer before its timed loop and reports iterations times the buffer size as its throughput.
// The size must stay a multiple of 64 and of 256: the portable SHA-1 run counts whole blocks, and
// the run-length run copies whole pieces.
constexpr int kDigestBytes = 1 << 20;

const std::vector<std::uint8_t>& DigestData() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d(kDigestBytes);
        // The xorshift state must start at a nonzero value: from zero the shifts and XORs would
        // yield zero for ever. A fixed seed gives the same bytes in every run.
        std::uint32_t x = 2463534242u;
        for (auto& b : d) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<std::uint8_t>(x >> 24);
        }
        return d;
    }();
    return data;
}

void BM_Sha1(benchmark::State& state) {
    const auto& data = DigestData();
    for (auto _ : state) {
        // A new context for each pass, so that every digest starts from the initial state and not
        // from a finished one.
        TSHA1Context context;
        context.Update(data.data(), data.size());
        benchmark::DoNotOptimize(context.Final());
    }
    state.SetBytesProcessed(state.iterations() * kDigestBytes);
}
BENCHMARK(BM_Sha1)->Unit(benchmark::kMillisecond);

// The portable compression alone, as on a processor without SHA instructions.
void BM_Sha1Portable(benchmark::State& state) {
    const auto& data = DigestData();
    for (auto _ : state) {
        // The SHA-1 starting state is set again on each pass, so every iteration compresses the
        // same blocks from the same state.
        std::uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
        // 1048576 / 64 = 16384 blocks, without the padding block that a full digest of this length
        // adds.
        zel::detail::Sha1BlocksPortable(h, data.data(), kDigestBytes / 64);
        benchmark::DoNotOptimize(h);
    }
    state.SetBytesProcessed(state.iterations() * kDigestBytes);
}
BENCHMARK(BM_Sha1Portable)->Unit(benchmark::kMillisecond);

void BM_Crc32(benchmark::State& state) {
    const auto& data = DigestData();
    for (auto _ : state) benchmark::DoNotOptimize(CRC32ofBuffer(data, kDigestBytes));
    state.SetBytesProcessed(state.iterations() * kDigestBytes);
}
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);

void BM_Crc32Zlib(benchmark::State& state) {
    const auto& data = DigestData();
    for (auto _ : state) benchmark::DoNotOptimize(crc32(0L, data.data(), kDigestBytes));
    state.SetBytesProcessed(state.iterations() * kDigestBytes);
}
BENCHMARK(BM_Crc32Zlib)->Unit(benchmark::kMillisecond);

void BM_Crc16(benchmark::State& state) {
    const auto& data = DigestData();
    for (auto _ : state) benchmark::DoNotOptimize(CRC16ofBuffer(data, kDigestBytes, crcCCITT));
    state.SetBytesProcessed(state.iterations() * kDigestBytes);
}
BENCHMARK(BM_Crc16)->Unit(benchmark::kMillisecond);

void BM_Ascii85Encode(benchmark::State& state) {
    const auto& data = DigestData();
    TMemoryStream in;
    in.WriteBuffer(data.data(), kDigestBytes);
    for (auto _ : state) {
        TMemoryStream out;
        // Writing the data left the position at the end, and each pass reads the stream through
        // again, so it is rewound before encoding.
        in.SetPosition(0);
        EncodeASCII85(&in, &out);
        benchmark::DoNotOptimize(out.Memory());
    }
    state.SetBytesProcessed(state.iterations() * kDigestBytes);
}
BENCHMARK(BM_Ascii85Encode)->Unit(benchmark::kMillisecond);

void BM_RunLengthEncode(benchmark::State& state) {
    const auto& data = DigestData();
    TRLEncoder coder(nullptr);
    std::vector<std::uint8_t> piece(256), block;
    for (auto _ : state) {
        coder.Reset();
        for (int at = 0; at < kDigestBytes; at += 256) {
            // 1 MiB makes 4096 pieces of 256 bytes. The copy into the reused vector is part of the
            // time measured.
            std::copy(data.begin() + at, data.begin() + at + 256, piece.begin());
            coder.Encode(piece, 256);
            while (coder.BytesHeld() >= coder.BufLeng()) coder.GetResult(block);
        }
        // Finish collects what the draining loop left behind, less than a full buffer, so the pass
        // covers the whole input.
        benchmark::DoNotOptimize(coder.Finish(block));
    }
    state.SetBytesProcessed(state.iterations() * kDigestBytes);
}
BENCHMARK(BM_RunLengthEncode)->Unit(benchmark::kMillisecond);

}  // namespace
