// Animated pictures: the GIF coder on a 640 x 480 picture of 256 colours, and the
// reduction of a true-colour picture of that size to 256 colours by each method.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/graphics/ColorReduction.h"
#include "images/GifLzw.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Smooth areas with some noise, as a photograph reduced to 256 colours looks.
std::vector<std::uint8_t> IndexedRows() {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(ux::gif::RowStride(kWidth, 8) * kHeight));
    std::uint32_t seed = 1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            rows[static_cast<std::size_t>(y * kWidth + x)] =
                static_cast<std::uint8_t>((x / 40 + y / 30) * 9 + ((seed >> 28) & 3));
        }
    return rows;
}

std::vector<std::uint8_t> TrueColourRows() {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(kWidth * 3) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &rows[static_cast<std::size_t>((y * kWidth + x) * 3)];
            p[0] = static_cast<std::uint8_t>(x * 255 / kWidth);
            p[1] = static_cast<std::uint8_t>(y * 255 / kHeight);
            p[2] = static_cast<std::uint8_t>((x + y) & 255);
        }
    return rows;
}

void BM_GifEncode(benchmark::State& state) {
    const auto rows = IndexedRows();
    for (auto _ : state) benchmark::DoNotOptimize(ux::gif::Encode(kWidth, kHeight, 8, false, rows.data()));
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_GifEncode)->Unit(benchmark::kMillisecond);

void BM_GifDecode(benchmark::State& state) {
    const auto rows = IndexedRows();
    const auto data = ux::gif::Encode(kWidth, kHeight, 8, false, rows.data());
    std::vector<std::uint8_t> out(rows.size());
    for (auto _ : state) {
        bool corrupted = false;
        ux::gif::Decode(data, {kWidth, kHeight, 8, out.data()}, false, false, 8, corrupted);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_GifDecode)->Unit(benchmark::kMillisecond);

void BM_ReduceTo256Colours(benchmark::State& state) {
    const auto rows = TrueColourRows();
    const auto method = static_cast<TMappingMethod>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(fw::graphics::ReduceTo8Bits(rows.data(), kWidth, kHeight, method));
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ReduceTo256Colours)->DenseRange(mmHistogram, mmGrayscale)->Unit(benchmark::kMillisecond);

}  // namespace
