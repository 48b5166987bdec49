#pragma once
// A simulated bench for a benchmark's iteration: a free-running bench riding a shipped
// scenario, the card opened on the virtual-device path, the calibrated delays set.
#include <memory>
#include <string>

#include "platform/kernel/Devices.h"
#include "platform/ports/VirtualDeviceRecords.h"
#include "sim/BenchConnection.h"
#include "state/HardwareState.h"

class SimulatedBenchFixture {
public:
    explicit SimulatedBenchFixture(const std::string& scenario) {
        bench_ = std::make_shared<sim::SimulatedBench>(sim::BenchConfig{}, sim::LoadScenario(scenario, "/none"));
        sim::ConnectSimulatedBench(bench_);
        use_driver_toolkit = 0;
        io_card_index = 0;
        state::SetAbsolutePorts(0);
        vxd_handle =
            CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        delay_17us = static_cast<std::int32_t>(sim::BenchConfig{}.LoopsFor(17e-6));
        delay_100us = static_cast<std::int32_t>(sim::BenchConfig{}.LoopsFor(100e-6));
    }
    ~SimulatedBenchFixture() {
        CloseHandle(vxd_handle);
        vxd_handle = INVALID_HANDLE_VALUE;
        sim::DisconnectBench();
    }
    SimulatedBenchFixture(const SimulatedBenchFixture&) = delete;
    SimulatedBenchFixture& operator=(const SimulatedBenchFixture&) = delete;

private:
    std::shared_ptr<sim::SimulatedBench> bench_;
};
