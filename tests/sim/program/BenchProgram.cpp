#include "BenchProgram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/kernel/Clock.h"
#include "platform/kernel/Devices.h"
#include "platform/ports/DriverToolkitRecords.h"
#include "platform/ports/VirtualDeviceRecords.h"

namespace benchtest {

namespace toolkit = ports::toolkit;

namespace {

toolkit::Registration BenchRegistration() {
    toolkit::Registration record{};
    const std::uint32_t ranges[6][2] = {{0x1B0, 12}, {0x1F0, 12}, {0x280, 8},
                                        {0x290, 8},  {0x2A0, 8},  {0x2B0, 8}};
    record.itemCount = 6;
    for (int i = 0; i < 6; ++i) {
        record.items[i].kind = toolkit::kResourcePorts;
        record.items[i].exclusive = 1;
        record.items[i].firstPort = ranges[i][0];
        record.items[i].length = ranges[i][1];
    }
    return record;
}

toolkit::Registration registration;

std::uint32_t Request(HANDLE device, std::uint32_t code, void* record, std::uint32_t size) {
    std::uint32_t status = 0xFFFFFFFFu;
    DWORD returned = 0;
    DeviceIoControl(device, code, record, size, &status, sizeof status, &returned, nullptr);
    return status;
}

void TransferByte(HANDLE device, std::uint16_t port, std::uint32_t command, std::uint8_t* value) {
    toolkit::Transfer transfer{};
    transfer.address = port;
    transfer.command = command;
    transfer.byteCount = 1;
    transfer.one = 1;
    transfer.valueBuffer = reinterpret_cast<std::uintptr_t>(value);
    Request(device, toolkit::kIoctlTransfer, &transfer, sizeof transfer);
}

}  // namespace

ProgramPorts::ProgramPorts(AccessPath path, std::uint16_t zoviBase, std::uint16_t converterBase)
    : zovi_(zoviBase), converter_(converterBase), path_(path) {
    if (path == AccessPath::VirtualDevice) {
        device_ = CreateFileA(ports::vxd::kDeviceName, 0, 0, nullptr, CREATE_NEW,
                              FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (device_ == INVALID_HANDLE_VALUE) throw std::runtime_error("virtual device not opened");
        return;
    }
    device_ = CreateFileA(toolkit::kDeviceName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (device_ == INVALID_HANDLE_VALUE) throw std::runtime_error("driver toolkit not opened");
    toolkit::VersionRecord version{};
    registration = BenchRegistration();
    if (Request(device_, toolkit::kIoctlVersion, &version, sizeof version) != 0 ||
        version.version < 623 ||
        Request(device_, toolkit::kIoctlRegister, &registration, sizeof registration) != 0) {
        if (registration.cardHandle != 0)
            Request(device_, toolkit::kIoctlUnregister, &registration, sizeof registration);
        CloseHandle(device_);
        throw std::runtime_error("the driver toolkit refused the card");
    }
}

ProgramPorts::~ProgramPorts() {
    if (path_ == AccessPath::DriverToolkit && registration.cardHandle != 0)
        Request(device_, toolkit::kIoctlUnregister, &registration, sizeof registration);
    CloseHandle(device_);
}

std::uint8_t ProgramPorts::Read(std::uint16_t port) {
    DWORD returned = 0;
    if (path_ == AccessPath::VirtualDevice) {
        ports::vxd::PortRequest request{port, 0};
        ports::vxd::PortRequest answer{0, 0};
        DeviceIoControl(device_, ports::vxd::kIoctlReadPort, &request, sizeof request, &answer,
                        sizeof answer, &returned, nullptr);
        return static_cast<std::uint8_t>(answer.port);
    }
    std::uint8_t value = 0;
    TransferByte(device_, port, toolkit::kReadByte, &value);
    return value;
}

void ProgramPorts::Write(std::uint16_t port, std::uint8_t value) {
    DWORD returned = 0;
    if (path_ == AccessPath::VirtualDevice) {
        ports::vxd::PortRequest request{port, value};
        std::uint8_t ignored[8];
        DeviceIoControl(device_, ports::vxd::kIoctlWritePort, &request, sizeof request, ignored,
                        sizeof ignored, &returned, nullptr);
        return;
    }
    TransferByte(device_, port, toolkit::kWriteByte, &value);
}

void ProgramPorts::CalibrateDelays() {
    std::clock_t start = kernel::ProgramClock();
    kernel::BusyWaitLoops(80'000'000);
    std::clock_t end = kernel::ProgramClock();
    double seconds = static_cast<double>(end - start) / kernel::kProgramClocksPerSec;
    double loopsPerSecond = 80'000'000 / std::max(seconds, 1e-3);
    delay100us = static_cast<std::uint64_t>(loopsPerSecond * 0.0001);
    delay17us = static_cast<std::uint64_t>(loopsPerSecond / 58823);
}

void ProgramPorts::BusyWait(std::uint64_t loops) { kernel::BusyWaitLoops(loops); }

std::uint32_t ProgramPorts::Compose(std::uint8_t highLow, std::uint8_t highHigh,
                                    std::uint8_t lowLow, std::uint8_t lowHigh) {
    auto inverted = [](std::uint8_t byte) { return static_cast<std::uint32_t>(~byte & 0xFF); };
    return inverted(highHigh) << 24 | inverted(highLow) << 16 | inverted(lowHigh) << 8 |
           inverted(lowLow);
}

void ProgramPorts::InitCounterChips() {
    Write(zovi_ + 3, 0x99);
    Write(zovi_ + 7, 0x70);
    Write(zovi_ + 7, 0xB4);
    Write(zovi_ + 11, 0x70);
    Write(zovi_ + 11, 0xB4);
    Write(zovi_ + 7, 0x34);
    Write(zovi_ + 11, 0x30);
}

std::uint32_t ProgramPorts::ReadPair(std::uint16_t highPort, std::uint16_t lowPort, bool highFirst) {
    std::uint8_t h1, h2, l1, l2;
    if (highFirst) {
        h1 = Read(highPort);
        h2 = Read(highPort);
        l1 = Read(lowPort);
        l2 = Read(lowPort);
    } else {
        l1 = Read(lowPort);
        l2 = Read(lowPort);
        h1 = Read(highPort);
        h2 = Read(highPort);
    }
    return Compose(h1, h2, l1, l2);
}

void ProgramPorts::Rearm(std::uint16_t highPort, std::uint16_t lowPort) {
    Write(highPort, 0xFF);
    Write(highPort, 0xFF);
    Write(lowPort, 0xFF);
    Write(lowPort, 0xFF);
}

std::uint32_t ProgramPorts::ReadCounter32() {
    while ((Status() & 0x04) == 0) {
    }
    std::uint32_t count = ReadPair(zovi_ + 9, zovi_ + 10, true);
    Rearm(zovi_ + 9, zovi_ + 10);
    return count;
}

std::uint32_t ProgramPorts::ReadCounter32B() {
    if (rpmPickup != 1) {
        while ((Status() & 0x04) != 0) {
        }
    } else {
        // Each poll looks at the ignition bit and then at the roller bit; the roller
        // going low first cuts the ignition measurement short.
        auto waitIgnition = [&](bool level) {
            for (;;) {
                if (((Status() & 0x02) != 0) == level) return true;
                if ((Status() & 0x04) == 0) return false;
            }
        };
        if (waitIgnition(false)) {
            Rearm(zovi_ + 8, zovi_ + 4);
            if (waitIgnition(true) && waitIgnition(false)) {
                ignitionPeriod = ReadPair(zovi_ + 8, zovi_ + 4, false);
                while ((Status() & 0x04) != 0) {
                }
            }
        }
    }
    std::uint32_t count = ReadPair(zovi_ + 5, zovi_ + 6, true);
    Rearm(zovi_ + 5, zovi_ + 6);
    return count;
}

void ProgramPorts::ReadIgnitionPeriod() {
    while ((Status() & 0x02) == 0) {
    }
    while ((Status() & 0x02) != 0) {
    }
    Rearm(zovi_ + 8, zovi_ + 4);
    while ((Status() & 0x02) == 0) {
    }
    while ((Status() & 0x02) != 0) {
    }
    ignitionPeriod = ReadPair(zovi_ + 8, zovi_ + 4, false);
}

void ProgramPorts::RearmCounters() {
    while ((Status() & 0x04) == 0) {
    }
    Rearm(zovi_ + 9, zovi_ + 10);
    while ((Status() & 0x04) != 0) {
    }
    Rearm(zovi_ + 5, zovi_ + 6);
}

unsigned ProgramPorts::AdcRead(unsigned input) {
    Write(converter_ + 1, static_cast<std::uint8_t>(input));
    BusyWait(delay17us);
    Write(converter_, 0);
    BusyWait(delay17us);
    unsigned high = Read(converter_);
    unsigned low = Read(converter_ + 1);
    return high * 16 + (low >> 4);
}

void ProgramPorts::DacWrite(unsigned value) {
    Write(converter_ + 6, static_cast<std::uint8_t>(value & 0xFF));
    Write(converter_ + 5, static_cast<std::uint8_t>((value >> 8) & 0x0F));
}

void ProgramPorts::WritePortPlus1(std::uint8_t value) { Write(converter_ + 1, value); }

// ---- the brake step controller ------------------------------------------------------

namespace {

constexpr double kChangeThresholds[10] = {0.5, 0.4, 0.3, 0.25, 0.2, 0.15, 0.1, 0.05, 0.02, 0.01};
constexpr double kBandDistances[16] = {20, 15, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1.5, 1.0, 0.7, 0.4, 0.2};
// acc10..acc1, dec10..dec1, os16..os1, us16..us1 as the form's defaults give them.
constexpr int kPresets[52] = {40, 35, 30, 26, 23, 20, 17, 10, 3, 1,
                              -25, -25, -20, -20, -17, -15, -12, -8, -4, -2,
                              20, 20, 20, 20, 20, 20, 20, 20, 17, 15, 12, 10, 8, 5, 3, 1,
                              -20, -20, -20, -20, -20, -20, -15, -10, -8, -7, -6, -5, -5, -4, -3, -2};

}  // namespace

unsigned BrakeController::AfterA(double setPoint, double speed, unsigned output, ProgramPorts& ports) {
    readingA = speed;
    return Step(setPoint, speed, output, false, ports);
}

unsigned BrakeController::AfterB(double setPoint, double speed, unsigned output, ProgramPorts& ports) {
    readingB = speed;
    return Step(setPoint, speed, output, true, ports);
}

unsigned BrakeController::Step(double setPoint, double actual, unsigned output, bool newestIsB,
                               ProgramPorts& ports) {
    double newest = newestIsB ? readingB : readingA;
    double previous = newestIsB ? readingA : readingB;
    if (newest == previous) {
        brakeStep = 0;
    } else {
        double change = std::abs(newest - previous);
        int offset = newest > previous ? 0 : 10;
        for (int i = 0; i < 10; ++i) {
            if (change > kChangeThresholds[i]) {
                brakeStep = kPresets[offset + i];
                break;
            }
        }
    }
    if (actual > setPoint + 0.2) {
        for (int i = 0; i < 16; ++i) {
            if (actual > setPoint + kBandDistances[i]) {
                int next = static_cast<int>(output) + brakeStep + kPresets[20 + i];
                output = static_cast<unsigned>(std::clamp(next, 0, 4095));
                ports.DacWrite(output);
                return output;
            }
        }
    }
    if (actual < setPoint - 0.2) {
        for (int i = 0; i < 16; ++i) {
            if (actual < setPoint - kBandDistances[i]) {
                int next = static_cast<int>(output) + brakeStep + kPresets[36 + i];
                output = static_cast<unsigned>(std::clamp(next, 512, 4095));
                ports.DacWrite(output);
                return output;
            }
        }
    }
    return output;
}

// ---- the main test ---------------------------------------------------------------------

namespace {

constexpr double kHoldNGoRpm = 4000.0;

struct MainTest {
    ProgramPorts& ports;
    const MainTestOptions& options;
    MainTestResult result;
    BrakeController controller;
    int pickup = 0;
    double recordedRatio = 0.0;

    std::uint32_t MeanOfPass() {
        std::uint32_t first = ports.ReadCounter32();
        std::uint32_t second = ports.ReadCounter32B();
        return std::max<std::uint32_t>(1, static_cast<std::uint32_t>((std::uint64_t{first} + second) / 2));
    }

    void PauseBetweenRuns() { ports.BusyWait(3000 * ports.delay100us); }

    void PrerecordRpm() {
        ports.ignitionPeriod = 1;
        ports.rpmPickup = 1;
        ports.RearmCounters();
        std::uint32_t mean = 1;
        do {
            mean = MeanOfPass();
            if (ports.ignitionPeriod < 1) ports.ignitionPeriod = 1;
        } while (!ports.RemotePressed());
        double rpm = options.rpmScale50 / ports.ignitionPeriod;
        result.ratio = rpm / (kSpeedNumerator / mean);
        recordedRatio = result.ratio;
        pickup = 2;
        PauseBetweenRuns();
    }

    bool PresetRpm() {
        pickup = 0;
        ports.rpmPickup = 0;
        ports.RearmCounters();
        std::uint32_t mean = 1;
        do {
            mean = MeanOfPass();
        } while (!ports.RemotePressed());
        if (options.presetRpm < 1.0) {
            result.dataError = true;
            return false;
        }
        result.ratio = options.presetRpm / (kSpeedNumerator / mean);
        recordedRatio = result.ratio;
        pickup = 2;
        PauseBetweenRuns();
        return true;
    }

    void AnalogCheck() {
        do {
            if (options.analogChannels) {
                ports.AdcRead(3);
                ports.AdcRead(12);
            }
            Sleep(100);
            ++result.checkPasses;
        } while (!ports.RemotePressed());
    }

    void RevCounterCheck() {
        ports.ignitionPeriod = 1;
        do {
            ports.ReadIgnitionPeriod();
            if (ports.ignitionPeriod < 1) ports.ignitionPeriod = 1;
            ++result.checkPasses;
            result.ratio = static_cast<double>(options.rpmScale50 / ports.ignitionPeriod);
        } while (!ports.RemotePressed());
    }

    void WaitForRun(int run, double& setPoint, unsigned& holdOutput) {
        bool holdNGo = options.brake && options.holdNGo;
        if (holdNGo) {
            holdOutput = 1433;
            ports.DacWrite(holdOutput);
        }
        ports.ignitionPeriod = 1;
        if (ports.RemotePressed()) return;
        for (;;) {
            double a = kSpeedNumerator / ports.ReadCounter32();
            if (holdNGo) {
                holdOutput = controller.AfterA(setPoint, a, holdOutput, ports);
            }
            double b = kSpeedNumerator / ports.ReadCounter32B();
            result.holdSpeedAtStart[run] = b;
            if (holdNGo) {
                holdOutput = controller.AfterB(setPoint, b, holdOutput, ports);
            }
            auto speed = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(b));
            if (pickup == 1) {
                if (ports.ignitionPeriod < 1) ports.ignitionPeriod = 1;
                std::uint32_t q = options.rpmScale50 / ports.ignitionPeriod / speed;
                if (q != 0) setPoint = kHoldNGoRpm / q;
            } else if (pickup == 2 && recordedRatio != 0.0) {
                setPoint = kHoldNGoRpm / recordedRatio;
            }
            if (options.analogChannels) {
                ports.AdcRead(3);
                ports.AdcRead(12);
            }
            if (ports.RemotePressed() || ports.RemotePressed()) return;
        }
    }

    void RecordRun(int run) {
        ports.ignitionPeriod = 1;
        bool above65 = false;
        ports.RearmCounters();
        for (int i = 0;;) {
            std::uint32_t first = ports.ReadCounter32();
            result.speedCounts[run].push_back(first);
            ++i;
            std::uint32_t second = ports.ReadCounter32B();
            result.speedCounts[run].push_back(second);
            auto mean = static_cast<std::uint32_t>((std::uint64_t{first} + second) / 2);
            if (pickup == 1) {
                if (ports.ignitionPeriod < 1) ports.ignitionPeriod = 1;
                std::uint32_t rpm = options.rpmScale50 / ports.ignitionPeriod;
                result.rpm[run].push_back(rpm);
                result.rpm[run].push_back(rpm);
            }
            if (options.analogChannels) {
                ports.AdcRead(3);
                result.throttleRaw[run].push_back(ports.AdcRead(12));
            }
            mean = std::max<std::uint32_t>(mean, 1);
            double speed = kSpeedNumerator / mean;
            result.maxSpeed[run] = std::max(result.maxSpeed[run], speed);
            result.endSpeed[run] = speed;
            auto index = static_cast<int>(speed);
            if (ports.RemotePressed()) return;
            if (!above65 && index > 65) above65 = true;
            if (index < 55 && above65) return;
            if (++i >= 1599) return;
        }
    }

    void Run() {
        ports.rpmPickup = options.rpmPickup;
        pickup = options.rpmPickup;
        ports.InitCounterChips();
        unsigned decelOutput = 0;
        unsigned holdOutput = 1433;
        double setPoint = 70.0;
        if (options.brake) {
            decelOutput = static_cast<unsigned>(80 * 4095 * 0.01);
            ports.DacWrite(decelOutput);
        }
        if (options.mode == 1) PrerecordRpm();
        if (options.mode == 3) {
            AnalogCheck();
            return;
        }
        if (options.mode == 2 && !PresetRpm()) return;
        if (options.revCounterCheck) {
            RevCounterCheck();
            return;
        }
        ports.rpmPickup = pickup;
        ports.RearmCounters();
        for (int run = 0; run < 4; ++run) {
            WaitForRun(run, setPoint, holdOutput);
            if (options.brake) ports.DacWrite(0);
            RecordRun(run);
            if (options.brake) ports.DacWrite(decelOutput);
            if (run < 3) PauseBetweenRuns();
        }
    }
};

}  // namespace

MainTestResult RunMainTest(ProgramPorts& ports, const MainTestOptions& options) {
    MainTest test{ports, options, {}, {}};
    test.Run();
    return test.result;
}

// ---- the brake-controlled tests ----------------------------------------------------------

namespace {

struct BrakeTest {
    ProgramPorts& ports;
    const BrakeTestOptions& options;
    BrakeTestResult result;
    BrakeController controller;

    void Delay(std::uint64_t units) { ports.BusyWait(units * ports.delay17us); }

    double SpeedA() { return kSpeedNumerator / ports.ReadCounter32(); }
    double SpeedB() { return kSpeedNumerator / ports.ReadCounter32B(); }

    unsigned OutputOfPercent(double percent) const {
        return std::min(4095u, 41u * static_cast<unsigned>(static_cast<int>(percent)));
    }

    static unsigned Clamp(int output) { return static_cast<unsigned>(std::clamp(output, 0, 4095)); }

    void Sample(double speed) {
        result.speeds.push_back(speed);
        result.maxSpeed = std::max(result.maxSpeed, speed);
        ++result.samples;
    }

    void WaitRemoteWithNeedles() {
        ports.RearmCounters();
        do {
            ports.ReadCounter32();
            ports.ReadCounter32B();
        } while (!ports.RemotePressed());
    }

    bool RpmPhase() {
        if (!options.rpmMode) return true;
        if (options.prerecord) {
            ports.ignitionPeriod = 1;
            ports.rpmPickup = 1;
            ports.RearmCounters();
            double period = 1.0;
            do {
                std::uint32_t first = ports.ReadCounter32();
                std::uint32_t second = ports.ReadCounter32B();
                period = 0.5 * (static_cast<double>(first) + second);
                if (ports.ignitionPeriod < 1) ports.ignitionPeriod = 1;
            } while (!ports.RemotePressed());
            period = std::max(period, 1.0);
            result.rpmPerSpeed = (options.rpmScale50 / ports.ignitionPeriod) / (kSpeedNumerator / period);
            Delay(3000);
            return true;
        }
        ports.RearmCounters();
        double speed = 0.0;
        do {
            ports.ReadCounter32();
            speed = SpeedB();
        } while (!ports.RemotePressed());
        if (static_cast<int>(speed) < 1 || options.presetRpm < 1.0) {
            result.dataError = true;
            return false;
        }
        result.rpmPerSpeed = options.presetRpm / speed;
        Delay(3000);
        return true;
    }

    void StepTest() {
        unsigned startOutput = OutputOfPercent(options.brakeStartPct);
        double first = options.stepStart, last = options.stepEnd, increment = options.stepIncrement;
        if (options.rpmMode) {
            first /= result.rpmPerSpeed;
            last /= result.rpmPerSpeed;
            increment /= result.rpmPerSpeed;
        }
        double setPoint = first;
        WaitRemoteWithNeedles();
        Delay(2000);
        for (;;) {
            unsigned output = startOutput;
            ports.DacWrite(output);
            int inBand = 0, passCounter = 0;
            result.steps.push_back({setPoint, 0, 0});
            ports.RearmCounters();
            auto flag = [&](double speed) {
                Sample(speed);
                StepRecord& step = result.steps.back();
                ++step.samples;
                if (setPoint - options.tolerance < speed && speed < setPoint + options.tolerance)
                    step.inBandRun = std::max(step.inBandRun, ++inBand);
                else
                    inBand = 0;
            };
            for (int i = 0;;) {
                double a = SpeedA();
                output = controller.AfterA(setPoint, a, output, ports);
                ports.AdcRead(15);
                flag(a);
                ++i;
                double b = SpeedB();
                output = controller.AfterB(setPoint, b, output, ports);
                std::uint8_t status = ports.Status();
                ++passCounter;
                if ((status & 0x20) == 0 && passCounter > 0) {
                    setPoint += increment;
                    output = Clamp(static_cast<int>(output) - 41 * options.releasePct);
                    passCounter = 0;
                    result.steps.push_back({setPoint, 0, 0});
                    inBand = 0;
                }
                if (passCounter > 2) --passCounter;
                ports.WritePortPlus1(15);
                ports.AdcRead(15);
                flag(b);
                result.outputs.push_back(output);
                if (ports.RemotePressed()) {
                    result.ended = true;
                    ports.DacWrite(0);
                    return;
                }
                if (++i >= 10000) {
                    ports.DacWrite(0);
                    return;
                }
                if (options.autoStep && inBand >= options.samplesNeeded) {
                    setPoint += increment;
                    if (last + 1.0 < setPoint) {
                        result.ended = true;
                        ports.DacWrite(0);
                        return;
                    }
                    break;
                }
            }
        }
    }

    void HoldNGo() {
        unsigned startOutput = OutputOfPercent(options.lockStartPct);
        double setPoint = options.holdNGoRpm / (result.rpmPerSpeed > 0 ? result.rpmPerSpeed : 1.0);
        ports.InitCounterChips();
        Delay(1000);
        do {
            ports.ReadCounter32();
            SpeedB();
        } while (!ports.RemotePressed());
        Delay(2000);
        unsigned output = startOutput;
        do {
            double a = SpeedA();
            output = controller.AfterA(setPoint, a, output, ports);
            double b = SpeedB();
            output = controller.AfterB(setPoint, b, output, ports);
            result.holdSpeeds.push_back(b);
            result.outputs.push_back(output);
        } while (!ports.RemotePressed());
        Delay(1000);
        RecordPasses([](double) {});
    }

    void ConstantVelocity() {
        unsigned keptOutput = OutputOfPercent(options.lockStartPct);
        ports.InitCounterChips();
        for (;;) {
            ports.RearmCounters();
            double speed = 0.0;
            do {
                ports.ReadCounter32();
                speed = SpeedB();
            } while (!ports.RemotePressed());
            double setPoint = speed;
            ++result.locks;
            result.lockedSetPoints.push_back(setPoint);
            Delay(3000);
            unsigned output = keptOutput;
            ports.DacWrite(output);
            int passCounter = 0;
            for (int i = 0;;) {
                double a = SpeedA();
                output = controller.AfterA(setPoint, a, output, ports);
                ports.AdcRead(15);
                Sample(a);
                ++i;
                double b = SpeedB();
                controller.readingB = b;
                std::uint8_t status = ports.Status();
                ++passCounter;
                int release = 41 * static_cast<int>(options.upDownSpeedReleasePct);
                if ((status & 0x20) == 0 && passCounter > options.holdOffPasses) {
                    setPoint += options.upDownSpeedStep;
                    output = Clamp(static_cast<int>(output) - release);
                    passCounter = 0;
                    result.lockedSetPoints.push_back(setPoint);
                } else if ((ports.Status() & 0x10) == 0 && passCounter > options.holdOffPasses) {
                    setPoint -= options.upDownSpeedStep;
                    output = Clamp(static_cast<int>(output) + release);
                    passCounter = 0;
                    result.lockedSetPoints.push_back(setPoint);
                }
                if (passCounter > options.holdOffPasses + 2) --passCounter;
                output = controller.Step(setPoint, b, output, true, ports);
                ports.WritePortPlus1(15);
                ports.AdcRead(15);
                Sample(b);
                result.outputs.push_back(output);
                if (!ports.RemotePressed()) {
                    if (++i >= 10000) {
                        if (!options.continuous) {
                            ports.DacWrite(0);
                            return;
                        }
                        i = 0;
                    }
                    continue;
                }
                keptOutput = output;
                Delay(3000);
                ports.DacWrite(0);
                if (!ports.RemotePressed()) break;
                Delay(1000);
                if (ports.RemotePressed()) {
                    result.ended = true;
                    ports.DacWrite(0);
                    return;
                }
                break;
            }
        }
    }

    // The passes of road simulation, constant brake force and the Hold'n Go run: two
    // samples a pass, the brake output set by `load` after the second reading (or
    // left alone), until the remote button.
    template <typename Load>
    void RecordPasses(Load load) {
        for (int i = 0;;) {
            double a = SpeedA();
            ports.AdcRead(15);
            Sample(a);
            ++i;
            double b = SpeedB();
            load(b);
            ports.WritePortPlus1(15);
            ports.AdcRead(15);
            Sample(b);
            if (ports.RemotePressed()) {
                result.ended = true;
                break;
            }
            if (++i >= 10000) {
                if (!options.continuous) break;
                i = 0;
            }
        }
        ports.DacWrite(0);
    }

    void RoadSimulation() {
        Delay(3000);
        WaitRemoteWithNeedles();
        Delay(3000);
        ports.RearmCounters();
        RecordPasses([&](double speed) {
            double load = std::clamp(options.rollingResistance + options.airResistance * speed * speed, 0.0, 4095.0);
            auto output = static_cast<unsigned>(load);
            ports.DacWrite(output);
            result.outputs.push_back(output);
        });
    }

    void ConstantBrakeForce() {
        Delay(3000);
        WaitRemoteWithNeedles();
        ports.RearmCounters();
        unsigned output = OutputOfPercent(options.brakeLevelPct);
        ports.DacWrite(output);
        result.outputs.push_back(output);
        RecordPasses([](double) {});
    }

    void Run() {
        ports.DacWrite(0);
        ports.rpmPickup = 0;
        ports.InitCounterChips();
        if (!RpmPhase()) return;
        switch (options.mode) {
        case 1: StepTest(); break;
        case 2: ConstantVelocity(); break;
        case 3: RoadSimulation(); break;
        case 4: ConstantBrakeForce(); break;
        case 6: HoldNGo(); break;
        default: break;
        }
    }
};

}  // namespace

BrakeTestResult RunBrakeTest(ProgramPorts& ports, const BrakeTestOptions& options) {
    BrakeTest test{ports, options, {}, {}};
    test.Run();
    return test.result;
}

}  // namespace benchtest
