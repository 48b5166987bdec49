// The main test's acquisition loop on the free-running simulated bench ("main-test"
// scenario, rpm pick-up, analog channels 1 and 10): a whole four-run test, once
// without a screen and once drawing on the shown live screen TForm12. Each iteration
// is one whole test; the counters give the acquisition passes (two samples each) per
// second of wall time.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/CardPorts.h"
#include "bench/LiveScreenView.h"
#include "bench/MainTestLoop.h"
#include "bench/MainTestRules.h"
#include "bench/MainTestScreen.h"
#include "bench/NeedleTables.h"
#include "platform/kernel/Devices.h"
#include "platform/ports/VirtualDeviceRecords.h"
#include "SimulatedBenchFixture.h"
#include "sim/BenchConnection.h"
#include "state/HardwareState.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"
#include "state/WindowPointers.h"

namespace {

bench::MainTestSettings Settings() {
    bench::MainTestSettings s;
    s.rpmPickup = 1;
    s.rpmScale = 2'400'000;
    s.rpmScale50 = 120'000'000;
    s.redlineRpm = 14000;
    s.speedNumerator = s.displayedNumerator = 5.6772 * 2'000'000.0;
    s.channels[0] = s.channels[9] = true;
    return s;
}


// The samples of slot 0's four runs.
int SamplesOfTest() {
    int samples = 0;
    for (std::uint32_t count : slot_speed_counts[0]) samples += count != 0;
    return samples;
}

void RunWholeTests(benchmark::State& state, bench::MainTestView& view) {
    const bench::MainTestSettings settings = Settings();
    std::int64_t passes = 0;
    for (auto _ : state) {
        SimulatedBenchFixture bench("main-test");
        init_counter_chips();
        bench::ClearMainTestSlot();
        benchmark::DoNotOptimize(bench::RunMainTestSequence(settings, view));
        passes += SamplesOfTest() / 2;
    }
    state.counters["passes_per_test"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
    state.counters["passes_per_second"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}

void MainTestWithoutScreen(benchmark::State& state) {
    state::AllocateSharedBuffers();
    bench::MainTestView none;
    RunWholeTests(state, none);
    state::ReleaseSharedBuffers();
}
BENCHMARK(MainTestWithoutScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void MainTestOnLiveScreen(benchmark::State& state) {
    state::AllocateSharedBuffers();
    auto screen = std::make_unique<TForm12>(nullptr);
    Form12 = screen.get();
    build_speedo_needle_tables();
    Form12->Show();
    bench::LiveScreenView view;
    RunWholeTests(state, view);
    Form12->Hide();
    Form12 = nullptr;
    screen.reset();
    state::ReleaseSharedBuffers();
}
BENCHMARK(MainTestOnLiveScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
