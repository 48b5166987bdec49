// The axis arithmetic and drawing a chart repeats on every redraw: the tick layout of
// one axis (CalcScalePars) over ranges of all magnitudes, the labels of a linear and
// a logarithmic axis, and a whole scale drawn onto a bitmap (opaque: background,
// ticks, labels, frame, copy).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "charts/Scale.h"
#include "charts/ScaleTicks.h"
#include "numerics/AxisScaling.h"

namespace {

// Times three levels of axis work: the bare step arithmetic, the tick layout for a fixed request,
// and a complete repaint of a scale control. The layout and redraw benchmarks prepare their inputs
// before the timed loop, so only the repeated call counts. The redraw benchmarks share
// ScaleRedraw, which takes the orientation and a linear or logarithmic range, and which reports an
// error if the control ends up without ticks.
void BM_CalcScalePars(benchmark::State& state) {
    static const long double kRanges[][2] = {{0, 100}, {100, 0}, {-7, -3}, {0.05L, 1}, {1e-9L, 3e-9L},
                                             {12345.6L, 98765.4L}, {7.77e24L, 7.77e24L + 1e6L}, {0, 15000}};
    long i = 0;
    for (auto _ : state) {
        const auto& r = kRanges[i % 8];
        long double first, dist;
        std::uint16_t n;
        // The 8 ranges and the 9 values of the first argument (2 to 10) share no common factor, so
        // every pairing comes up once in 72 iterations: at i = 8 the first range returns with 10
        // instead of 2.
        CalcScalePars(static_cast<int>(2 + i % 9), r[0], r[1], first, dist, n);
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(dist);
        ++i;
    }
    state.SetItemsProcessed(i);
}
BENCHMARK(BM_CalcScalePars);

void BM_LinearTickLayout(benchmark::State& state) {
    zel::ScaleTickRequest r;
    r.rangeLow = 0;
    r.rangeHigh = 15000;
    r.minTicks = 10;
    for (auto _ : state) benchmark::DoNotOptimize(zel::LayOutTicks(r));
}
BENCHMARK(BM_LinearTickLayout)->Unit(benchmark::kMicrosecond);

void BM_LogarithmicTickLayout(benchmark::State& state) {
    zel::ScaleTickRequest r;
    r.rangeLow = 1;
    r.rangeHigh = 1e6;
    r.minTicks = 10;
    r.logarithmic = true;
    for (auto _ : state) benchmark::DoNotOptimize(zel::LayOutTicks(r));
}
BENCHMARK(BM_LogarithmicTickLayout)->Unit(benchmark::kMicrosecond);

void ScaleRedraw(benchmark::State& state, TScaleType type, bool logarithmic) {
    // Declared before the scale and so destroyed after it, because the scale paints on this
    // bitmap's canvas.
    TBitmap target;
    target.SetSize(640, 480);
    TScale scale(nullptr);
    const bool horizontal = type == sctXB || type == sctXT;
    scale.SetBounds(0, 0, horizontal ? 640 : 80, horizontal ? 80 : 480);
    scale.SetScaleType(type);
    // The logarithmic range starts at 1, since zero has no logarithm.
    scale.SetRange(logarithmic ? 1 : 0, logarithmic ? 1e4 : 15000);
    scale.SetLogarithmic(logarithmic);
    scale.SetMinTicks(10);
    scale.UseForeignCanvas(target.Canvas(), 0, 0);
    for (auto _ : state) scale.ForcePaint();
    if (scale.NumTicks() == 0) state.SkipWithError("the scale drew no ticks");
}

void BM_ScaleRedrawX(benchmark::State& state) { ScaleRedraw(state, sctXB, false); }
BENCHMARK(BM_ScaleRedrawX)->Unit(benchmark::kMicrosecond);
void BM_ScaleRedrawY(benchmark::State& state) { ScaleRedraw(state, sctYL, false); }
BENCHMARK(BM_ScaleRedrawY)->Unit(benchmark::kMicrosecond);
void BM_ScaleRedrawLogarithmic(benchmark::State& state) { ScaleRedraw(state, sctXB, true); }
BENCHMARK(BM_ScaleRedrawLogarithmic)->Unit(benchmark::kMicrosecond);

}  // namespace
