// The program's own card access against the simulated bench: one port read on each
// access path (a driver request each), one speed period of the turning roller, one
// conversion of the converter, and one step of the brake step controller, which runs
// once per speed reading inside the test loops.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BrakeStepController.h"
#include "bench/CardLibrary.h"
#include "bench/CardPorts.h"
#include "platform/kernel/Devices.h"
#include "platform/ports/VirtualDeviceRecords.h"
#include "sim/BenchConnection.h"
#include "state/HardwareState.h"
#include "state/TestControl.h"

namespace {

// A bench whose roller turns at 100 km/h, with the card opened on the chosen path.
class OpenCard {
public:
    explicit OpenCard(bool toolkit) {
        bench_ = std::make_shared<sim::SimulatedBench>(sim::BenchConfig{},
                                                       sim::ParseOperatorScript("roller 100\nrepeat forever\nwait 3600\nend\n", "benchmark"));
        sim::ConnectSimulatedBench(bench_);
        io_card_index = 0;
        card_item = 0;
        use_driver_toolkit = toolkit ? 1 : 0;
        if (toolkit) {
            state::SetPortOffsets();
            card_open(&card_handle);
        } else {
            state::SetAbsolutePorts(0);
            vxd_handle = CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE,
                                     nullptr);
        }
        delay_17us = static_cast<std::int32_t>(sim::BenchConfig{}.LoopsFor(17e-6));
    }
    ~OpenCard() {
        card_close(card_handle);
        card_handle = nullptr;
        if (vxd_handle != INVALID_HANDLE_VALUE) CloseHandle(vxd_handle);
        vxd_handle = INVALID_HANDLE_VALUE;
        use_driver_toolkit = 0;
        sim::DisconnectBench();
    }

private:
    std::shared_ptr<sim::SimulatedBench> bench_;
};

void CardPortRead(benchmark::State& state) {
    OpenCard card(state.range(0) == 1);
    for (auto _ : state) benchmark::DoNotOptimize(read_port(port_index[piPortB]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CardPortRead)->Arg(0)->Arg(1)->ArgName("toolkit");

void CardSpeedPeriod(benchmark::State& state) {
    OpenCard card(state.range(0) == 1);
    init_counter_chips();
    for (auto _ : state) benchmark::DoNotOptimize(read_counter32());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CardSpeedPeriod)->Arg(0)->Arg(1)->ArgName("toolkit");

void CardConversion(benchmark::State& state) {
    OpenCard card(state.range(0) == 1);
    for (auto _ : state) benchmark::DoNotOptimize(adc_read(3));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CardConversion)->Arg(0)->Arg(1)->ArgName("toolkit");

void BrakeControllerStep(benchmark::State& state) {
    OpenCard card(false);
    for (int i = 0; i < 52; ++i) brake_presets[i] = i % 2 == 0 ? 5 : -5;
    std::uint16_t output = 2000;
    double speed = 50.0;
    for (auto _ : state) {
        speed_reading_b = speed_reading_a;
        speed_reading_a = speed;
        output = brake_step_control(50.0, speed, output);
        speed = speed > 52.0 ? 47.5 : speed + 0.37;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BrakeControllerStep);

}  // namespace
