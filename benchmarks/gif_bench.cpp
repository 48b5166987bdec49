// Animated pictures: the GIF coder on a 640 x 480 picture of 256 colours, the
// reduction of a true-colour picture of that size to 256 colours by each method, and a
// step of the GIF animator early and late in a long animation.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "Rounds.h"
#include "images/GifBytes.h"
#include "images/GifImage.h"
#include "images/GifLzw.h"
#include "platform/graphics/ColorReduction.h"
#include "widgets/GifAnimator.h"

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

// 400 frames over the whole 400 x 400 screen with a transparent colour, their disposal
// alternating "leave" and "restore previous": no frame starts the composition afresh.
std::vector<std::uint8_t> LongAnimation() {
    giftest::Bytes gif;
    gif.header("GIF89a", 400, 400, 2).loop(0);
    for (int i = 0; i < 400; ++i) {
        const int disposal = i % 2 == 0 ? 1 : 3;
        gif.control(disposal << 2 | 1, 4, 0).image(0, 0, 400, 400);
    }
    return gif.trailer().b;
}

// The step from the frame before to the frame of the argument's index (after a frame that
// restores what it hid, but for index 1).
void BM_GifAnimatorStep(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    TGIFImage image;
    image.LoadFromBytes(LongAnimation());
    TUxGIFAnimator animator(nullptr);
    animator.SetImage(&image);
    TColor transparent = clNone;
    for (auto _ : state) {
        state.PauseTiming();
        animator.GetFrameBitmap(index - 1, transparent);
        state.ResumeTiming();
        benchmark::DoNotOptimize(animator.GetFrameBitmap(index, transparent));
    }
}
BENCHMARK(BM_GifAnimatorStep)->Arg(1)->Arg(2)->Arg(200)->Arg(398)->Iterations(benchstats::Rounds(5))->Unit(benchmark::kMillisecond);

}  // namespace
