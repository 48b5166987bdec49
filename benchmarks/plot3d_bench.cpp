// The surface plot redrawing a fuel map of 80 x 10 grid points (711 cells): one frame
// with cube, surface and axes on the plot's bitmap, as every setter does, and the same
// frame while the view is turned a little each time (as a mouse drag does). And a grid
// of 40 x 40 filled cell by cell and then drawn once, as the map windows fill theirs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "charts/Plot3D.h"

namespace {

std::unique_ptr<TPlot3D> FuelMapPlot() {
    auto plot = std::make_unique<TPlot3D>(nullptr);
    plot->SetSuppressPaint(true);
    plot->GridMat()->Resize(80, 10);
    for (int c = 1; c <= 80; ++c)
        for (int r = 1; r <= 10; ++r) plot->GridMat()->SetVal(c, r, 2.0 + r * (0.6 + 0.4 * std::sin(c / 26.0)));
    plot->SetRange(800, 8700, 0, 100, 0, 14);
    plot->SetViewAngles(60, 235);
    plot->SetSuppressPaint(false);
    return plot;
}

void BM_Plot3DRedraw80x10(benchmark::State& state) {
    auto plot = FuelMapPlot();
    for (auto _ : state) plot->Paint();
    state.SetItemsProcessed(state.iterations() * 79 * 9);
}
BENCHMARK(BM_Plot3DRedraw80x10)->Unit(benchmark::kMillisecond);

void BM_Plot3DRotate80x10(benchmark::State& state) {
    auto plot = FuelMapPlot();
    double angle = 0;
    for (auto _ : state) plot->SetViewAngleZ(angle += 1.5);
    state.SetItemsProcessed(state.iterations() * 79 * 9);
}
BENCHMARK(BM_Plot3DRotate80x10)->Unit(benchmark::kMillisecond);

void BM_Plot3DFillAndDraw40x40(benchmark::State& state) {
    auto plot = FuelMapPlot();
    TMatrix* grid = plot->GridMat();
    double shift = 0;
    for (auto _ : state) {
        grid->Resize(40, 40);
        for (int c = 1; c <= 40; ++c)
            for (int r = 1; r <= 40; ++r) grid->SetVal(c, r, 2.0 + 0.2 * r + 0.1 * c + shift);
        plot->Paint();
        shift += 0.01;
    }
    state.SetItemsProcessed(state.iterations() * 40 * 40);
}
BENCHMARK(BM_Plot3DFillAndDraw40x40)->Unit(benchmark::kMillisecond);

}  // namespace
