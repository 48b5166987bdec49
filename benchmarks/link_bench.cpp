// The link's computation of one run over a map: the A/F row and the corrections, on a
// map whose rpm axis starts at 1000 rpm and on one that starts at 100,000,000 rpm (one
// rpm apart), far beyond the run, which the computation must not walk.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "link/core/LinkGrid.h"

namespace {

void BM_LinkRunOverMap(benchmark::State& state) {
    // A run of 2000 + 5 k rpm (speed x ratio 50) whose lambda counts are k.
    std::vector<double> speed(injection::kRunSamples);
    std::vector<std::uint16_t> counts(injection::kRunSamples);
    for (std::size_t k = 0; k < speed.size(); ++k) {
        speed[k] = (2000.0 + 5.0 * static_cast<double>(k)) / 50.0 + 1e-9;
        counts[k] = static_cast<std::uint16_t>(k);
    }
    std::array<double, 201> volts{}, afr{};
    for (std::size_t i = 0; i < volts.size(); ++i) {
        volts[i] = static_cast<double>(i) * 0.025;
        afr[i] = 10.0 + static_cast<double>(i) * 0.1;
    }
    const injection::LinkRun run{speed, counts, 50.0, false};
    injection::FuelMap map;
    map.kind = injection::MapKind::Djm;
    map.columns = injection::kGridColumns;
    map.rows = injection::kDjmMapRows;
    map.throttle[0] = 100;
    const auto first = static_cast<std::int32_t>(state.range(0));
    map.axis = {first, first + injection::kGridColumns - 1, 1};
    for (auto _ : state) {
        const injection::RunRow row = injection::LinkRunRow(run, map, 0, false, {volts, afr});
        benchmark::DoNotOptimize(injection::LinkCorrections(run, map, row, {100, 8, 0, 2000000000, 13.1}));
    }
}
BENCHMARK(BM_LinkRunOverMap)->Arg(1000)->Arg(100000000)->Unit(benchmark::kMicrosecond);

}  // namespace
