// The 2-D chart redrawing a long item list: 100,000 line items (one polyline drawn in
// batches of 200 points) rendered onto the data bitmap as ShowGraf does, the full
// repaint with axes and frame, and filling the list itself.
#include <benchmark/benchmark.h>

#include <memory>

#include "charts/XYChart.h"

namespace {

constexpr int kItems = 100000;

std::unique_ptr<TCustomXYChart> ChartWithLines(int items) {
    auto chart = std::make_unique<TCustomXYChart>(nullptr);
    chart->SetBounds(0, 0, 800, 500);
    chart->SetRange(1, 0, -1.2, items, 1.2);
    chart->MoveTo(0, 0);
    for (int i = 1; i < items; ++i) chart->DrawTo(i, ((i * 7919) % 2001 - 1000) / 1000.0);
    return chart;
}

void BM_ChartRedrawLines(benchmark::State& state) {
    auto chart = ChartWithLines(static_cast<int>(state.range(0)));
    for (auto _ : state) chart->ShowGraf();
    state.SetItemsProcessed(state.iterations() * chart->ItemCount());
}
BENCHMARK(BM_ChartRedrawLines)->Arg(kItems)->Unit(benchmark::kMillisecond);

void BM_ChartFullPaintLines(benchmark::State& state) {
    auto chart = ChartWithLines(static_cast<int>(state.range(0)));
    chart->SetSuppressPaint(false);
    chart->SetGridStyle(gsDotLines);
    for (auto _ : state) chart->Paint();
    state.SetItemsProcessed(state.iterations() * chart->ItemCount());
}
BENCHMARK(BM_ChartFullPaintLines)->Arg(kItems)->Unit(benchmark::kMillisecond);

void BM_ChartAppendLines(benchmark::State& state) {
    for (auto _ : state) {
        TCustomXYChart chart(nullptr);
        for (int i = 0; i < kItems; ++i) chart.DrawTo(i, i);
        benchmark::DoNotOptimize(chart.ItemCount());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ChartAppendLines)->Unit(benchmark::kMillisecond);

}  // namespace
