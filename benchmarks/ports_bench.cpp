// Port accesses through each path to the simulated bench (the port bus itself, the
// virtual device, the driver toolkit), and a whole four-run main test against it.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchProgram.h"
#include "platform/kernel/Devices.h"
#include "platform/ports/DriverToolkitRecords.h"
#include "platform/ports/PortBus.h"
#include "platform/ports/VirtualDeviceRecords.h"
#include "sim/BenchConnection.h"

namespace {

// The read benchmarks use this port and the write benchmarks the next one, so the access paths can
// be compared on the same address.
constexpr std::uint16_t kConverterHigh = 0x280;   // a plain data port
constexpr std::uint16_t kBrakeLow = 0x286;

// A bench whose roller turns at a fixed speed for as long as the benchmark runs.
std::shared_ptr<sim::SimulatedBench> ConnectSteadyBench() {
    auto bench = std::make_shared<sim::SimulatedBench>(
        sim::BenchConfig{}, sim::ParseOperatorScript("roller 100\nstop", "benchmark"));
    sim::ConnectSimulatedBench(bench);
    return bench;
}

void PortBusRead(benchmark::State& state) {
    auto bench = ConnectSteadyBench();
    for (auto _ : state) benchmark::DoNotOptimize(ports::in(kConverterHigh));
    state.SetItemsProcessed(state.iterations());
    sim::DisconnectBench();
}
BENCHMARK(PortBusRead);

void PortBusWrite(benchmark::State& state) {
    auto bench = ConnectSteadyBench();
    std::uint8_t value = 0;
    // The byte wraps from 255 to 0, so successive writes carry different values.
    for (auto _ : state) ports::out(kBrakeLow, value++);
    state.SetItemsProcessed(state.iterations());
    sim::DisconnectBench();
}
BENCHMARK(PortBusWrite);

void VirtualDeviceRead(benchmark::State& state) {
    auto bench = ConnectSteadyBench();
    // Opened once and closed after the loop, so the timing covers the control calls and not the
    // opening of the device.
    HANDLE device = CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW,
                                FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ports::vxd::PortRequest request{kConverterHigh, 0}, answer{};
    DWORD returned = 0;
    for (auto _ : state) {
        DeviceIoControl(device, ports::vxd::kIoctlReadPort, &request, sizeof request, &answer,
                        sizeof answer, &returned, nullptr);
        benchmark::DoNotOptimize(answer);
    }
    state.SetItemsProcessed(state.iterations());
    CloseHandle(device);
    sim::DisconnectBench();
}
BENCHMARK(VirtualDeviceRead);

void VirtualDeviceWrite(benchmark::State& state) {
    auto bench = ConnectSteadyBench();
    HANDLE device = CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW,
                                FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ports::vxd::PortRequest request{kBrakeLow, 0};
    // Output buffer for the write call; its contents are not read.
    std::uint8_t ignored[8];
    DWORD returned = 0;
    for (auto _ : state) {
        // Changes the value alone and leaves the port in the request as it is, so successive
        // writes differ.
        ++request.value;
        DeviceIoControl(device, ports::vxd::kIoctlWritePort, &request, sizeof request, ignored,
                        sizeof ignored, &returned, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    CloseHandle(device);
    sim::DisconnectBench();
}
BENCHMARK(VirtualDeviceWrite);

// Runs one-byte transfers for both directions; command and port decide which. Disconnecting is
// left to the callers: card is destroyed when this function returns, and that way it goes while
// the bench is still connected.
void DriverToolkitTransfer(benchmark::State& state, std::uint32_t command, std::uint16_t port) {
    auto bench = ConnectSteadyBench();
    benchtest::ProgramPorts card(benchtest::AccessPath::DriverToolkit);  // opens and registers
    HANDLE device = CreateFileA(ports::toolkit::kDeviceName, GENERIC_READ, 3, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    std::uint8_t value = 0;
    // Zeroed first, so the fields not set below are 0.
    ports::toolkit::Transfer transfer{};
    transfer.address = port;
    transfer.command = command;
    transfer.byteCount = 1;
    transfer.one = 1;
    // The record carries the address of value as an integer, so value has to outlive the loop. The
    // data byte travels through it, while the call's own output buffer receives the status.
    transfer.valueBuffer = reinterpret_cast<std::uintptr_t>(&value);
    std::uint32_t status = 0;
    DWORD returned = 0;
    for (auto _ : state) {
        DeviceIoControl(device, ports::toolkit::kIoctlTransfer, &transfer, sizeof transfer, &status,
                        sizeof status, &returned, nullptr);
        // Makes the compiler treat value as used, since nothing else here reads the byte.
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
    CloseHandle(device);
}
void DriverToolkitRead(benchmark::State& state) {
    DriverToolkitTransfer(state, ports::toolkit::kReadByte, kConverterHigh);
    // Has to follow the transfer function, whose local objects are gone by now.
    sim::DisconnectBench();
}
void DriverToolkitWrite(benchmark::State& state) {
    DriverToolkitTransfer(state, ports::toolkit::kWriteByte, kBrakeLow);
    sim::DisconnectBench();
}
BENCHMARK(DriverToolkitRead);
BENCHMARK(DriverToolkitWrite);

// The program's four-run main test, with the rpm pick-up and two analog channels, on
// the shipped main-test scenario: everything from the first counter set-up to the
// end of the fourth run.
void WholeMainTest(benchmark::State& state) {
    // The benchmark argument is the access path cast to int at registration; this turns it back.
    auto path = static_cast<benchtest::AccessPath>(state.range(0));
    // Both figures are overwritten in each iteration, so the counters report the last test and not
    // a sum or an average.
    double virtualSeconds = 0.0;
    std::uint64_t accesses = 0;
    for (auto _ : state) {
        // A new bench per iteration starts the scenario from its beginning; building and
        // connecting it is part of the measured time.
        auto bench = std::make_shared<sim::SimulatedBench>(sim::BenchConfig{},
                                                           sim::LoadScenario("main-test", "/none"));
        sim::ConnectSimulatedBench(bench);
        {
            // The inner block destroys ports before the figures are read and the bench is
            // disconnected, so its destructor runs against a connected bench and any accesses it
            // makes are counted.
            benchtest::ProgramPorts ports(path);
            benchtest::MainTestOptions options;
            options.rpmPickup = 1;
            options.analogChannels = true;
            benchmark::DoNotOptimize(benchtest::RunMainTest(ports, options));
        }
        // Simulated time, not wall time: 2,500,000,000 ns gives 2.5 seconds. Comparing it with the
        // measured milliseconds shows how much faster than the simulated bench the test runs.
        virtualSeconds = static_cast<double>(bench->NowNs()) / 1e9;
        accesses = bench->PortAccesses();
        sim::DisconnectBench();
    }
    state.counters["bench_seconds"] = virtualSeconds;
    state.counters["port_accesses"] = static_cast<double>(accesses);
}
// Registered once per access path, so the same test yields two results that can be compared
// directly.
BENCHMARK(WholeMainTest)
    ->Arg(static_cast<int>(benchtest::AccessPath::VirtualDevice))
    ->Arg(static_cast<int>(benchtest::AccessPath::DriverToolkit))
    ->Unit(benchmark::kMillisecond);

}  // namespace
