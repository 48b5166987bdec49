// A whole step test on the free-running simulated bench ("step-test" scenario: the rpm
// pre-recorded from the ignition pick-up, automatic steps 4000..8000 rpm by 1000), the
// brake step controller holding each step: once without a screen and once drawing on
// the shown live screen TForm17. Each iteration is one whole test; the counters give
// the recording passes (two samples each) per second of wall time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "SimulatedBenchFixture.h"
#include "bench/BrakeTestLoops.h"
#include "bench/BrakeTestScreen.h"
#include "bench/CardPorts.h"
#include "bench/NeedleTables.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"
#include "state/WindowPointers.h"

namespace {

bench::BrakeTestSettings StepTestSettings() {
    bench::BrakeTestSettings s;
    s.mode = 1;
    s.rpmMode = true;
    s.preRecordRpm = true;
    s.rpmScale = 2'400'000;
    s.rpmScale50 = 120'000'000;
    s.hpCalFactor = 0.68;
    s.torqueCalFactor = 14.3;
    return s;
}

// The step controller's ladders as the main window's "Eddy control settings" start:
// acceleration, deceleration, over-speed and under-speed, largest threshold first.
void SetDefaultPresets() {
    const std::int32_t presets[state::kBrakePresets] = {
        40,  35,  30,  26,  23,  20,  17,  10,  3,   1,                                     //
        -25, -25, -20, -20, -17, -15, -12, -8,  -4,  -2,                                    //
        20,  20,  20,  20,  20,  20,  20,  20,  17,  15,  12,  10,  8,   5,   3,   1,       //
        -20, -20, -20, -20, -20, -20, -15, -10, -8,  -7,  -6,  -5,  -5,  -4,  -3,  -2};
    std::copy(std::begin(presets), std::end(presets), brake_presets);
}

void RunWholeStepTests(benchmark::State& state, bench::BrakeTestView& view) {
    const bench::BrakeTestSettings settings = StepTestSettings();
    SetDefaultPresets();
    std::int64_t passes = 0;
    for (auto _ : state) {
        SimulatedBenchFixture bench("step-test");
        init_counter_chips();
        std::fill(std::begin(brake_speed_raw[0]), std::end(brake_speed_raw[0]), 0.0);
        benchmark::DoNotOptimize(bench::RunBrakeTestLoop(settings, view));
        const double* speed = brake_speed_raw[0];
        passes += (std::find(speed, speed + state::kBrakeSamples, 0.0) - speed) / 2;
    }
    state.counters["passes_per_test"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
    state.counters["passes_per_second"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}

void StepTestWithoutScreen(benchmark::State& state) {
    state::AllocateSharedBuffers();
    bench::BrakeTestView none;
    RunWholeStepTests(state, none);
    state::ReleaseSharedBuffers();
}
BENCHMARK(StepTestWithoutScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

void StepTestOnLiveScreen(benchmark::State& state) {
    state::AllocateSharedBuffers();
    auto screen = std::make_unique<TForm17>(nullptr);
    Form17 = screen.get();
    build_eddy_needle_tables();
    Form17->Show();
    bench::BrakeScreenView view;
    RunWholeStepTests(state, view);
    Form17->Hide();
    Form17 = nullptr;
    screen.reset();
    state::ReleaseSharedBuffers();
}
BENCHMARK(StepTestOnLiveScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
