#include "bench/CardPorts.h"

#include "bench/CardLibrary.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Devices.h"
#include "platform/kernel/HardwareWait.h"
#include "platform/ports/VirtualDeviceRecords.h"
#include "platform/runtime/Format.h"
#include "state/HardwareState.h"
#include "state/TestControl.h"

namespace {

bool StatusBit(std::uint8_t bit) { return (bench::ReadStatus() & bit) != 0; }

// The remote button while the roller stands. A pass at standstill would otherwise
// last until the vehicle moves, and the loop would not see the button before that:
// so once a wait for a roller edge has lasted past the standstill mark, a press of
// the remote ends it, and the rest of the pass's waits end at once while that press
// is held, so that the loop sees it. A re-arm of the counters (a new phase) takes the
// press; the next phase waits for the vehicle or for the next press. A roller edge
// ends the standstill.
class StandstillPress {
public:
    // Whether a wait that has read `status` ends for the operator.
    bool EndsWait(std::uint8_t status, const kernel::HardwareWait& wait) {
        if (wait.Standing()) standing_ = true;
        if (!bench::StatusActive(status, kStatusRemote)) {
            press_ = Press::Released;
            return false;
        }
        if (press_ == Press::Released && standing_) press_ = Press::Ending;
        return press_ == Press::Ending;
    }
    void RollerEdge() { standing_ = false; }
    void TakePress() {
        if (press_ == Press::Ending) press_ = Press::Taken;
    }

private:
    enum class Press { Released, Ending, Taken };
    bool standing_ = false;
    Press press_ = Press::Released;
};

StandstillPress& Standstill() {
    static StandstillPress press;
    return press;
}

// Polls the status port until `bit` reads `level`, or until the operator ends the
// wait at standstill (false).
bool WaitFor(std::uint8_t bit, bool level, const char* signal) {
    kernel::HardwareWait wait(signal);
    for (;;) {
        const std::uint8_t status = bench::ReadStatus();
        if (((status & bit) != 0) == level) {
            if (bit == kStatusRoller) Standstill().RollerEdge();
            return true;
        }
        if (Standstill().EndsWait(status, wait)) return false;
        wait.Poll();
    }
}

const char* SignalOf(std::uint8_t bit) { return bit == kStatusRoller ? "roller pulses" : "ignition pulses"; }

struct PairBytes {
    std::uint8_t firstLow, firstHigh, secondLow, secondHigh;
};

// Two reads of each port: low byte, then high byte.
PairBytes ReadPorts(std::uint16_t first, std::uint16_t second) {
    PairBytes b;
    b.firstLow = read_port(first);
    b.firstHigh = read_port(first);
    b.secondLow = read_port(second);
    b.secondHigh = read_port(second);
    return b;
}

// Loads both counters of a pair with 0xFFFF, the high-half counter first.
void Rearm(std::uint16_t highPort, std::uint16_t lowPort) {
    write_port(highPort, 0xFF);
    write_port(highPort, 0xFF);
    write_port(lowPort, 0xFF);
    write_port(lowPort, 0xFF);
}

double ReadSpeedPairB() {
    PairBytes b = ReadPorts(port_index[piSpeedBHigh], port_index[piSpeedBLow]);
    Rearm(port_index[piSpeedBHigh], port_index[piSpeedBLow]);
    return bench::ComposeCount(b.firstLow, b.firstHigh, b.secondLow, b.secondHigh);
}

void ReadIgnitionPair() {
    PairBytes b = ReadPorts(port_index[piIgnitionLow], port_index[piIgnitionHigh]);
    ignition_period = bench::ComposeCount(b.secondLow, b.secondHigh, b.firstLow, b.firstHigh);
}

// A poll of the ignition cycle inside a roller high phase: the ignition bit first,
// then the roller bit; false as soon as the roller input falls, or when the operator
// ends the wait at standstill.
bool WaitIgnitionWhileRollerHigh(bool level, kernel::HardwareWait& wait) {
    for (;;) {
        if (StatusBit(kStatusIgnition) == level) return true;
        const std::uint8_t status = bench::ReadStatus();
        if ((status & kStatusRoller) == 0) return false;
        if (Standstill().EndsWait(status, wait)) return false;
        wait.Poll();
    }
}

// The converter card's ports for the duration of one access: on the driver-toolkit
// path the card item of the converter's address choice, restored afterwards.
class ConverterPorts {
public:
    ConverterPorts() {
        if (io_card_index < 0 || io_card_index > 3)
            throw EConverterChoice(
                Format("The converter card's address choice %d is not one of 0 to 3", io_card_index));
        if (use_driver_toolkit == 1) {
            savedItem_ = card_item;
            card_item = 2 + io_card_index;
            base_ = 0;
        } else {
            base_ = static_cast<std::uint16_t>(0x280 + 0x10 * io_card_index);
        }
    }
    ~ConverterPorts() {
        if (use_driver_toolkit == 1) card_item = savedItem_;
    }
    ConverterPorts(const ConverterPorts&) = delete;
    ConverterPorts& operator=(const ConverterPorts&) = delete;

    std::uint16_t operator+(int offset) const { return static_cast<std::uint16_t>(base_ + offset); }

private:
    std::int32_t savedItem_ = 0;
    std::uint16_t base_ = 0;
};

void BusyWait17us() { kernel::BusyWaitLoops(delay_17us > 0 ? static_cast<std::uint64_t>(delay_17us) : 0); }

}  // namespace

namespace bench {

std::uint8_t ReadStatus() { return read_port(port_index[piStatus]); }

std::uint32_t ComposeCount(std::uint8_t highLow, std::uint8_t highHigh, std::uint8_t lowLow, std::uint8_t lowHigh) {
    auto inverted = [](std::uint8_t byte) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(~byte)); };
    return inverted(highHigh) << 24 | inverted(highLow) << 16 | inverted(lowHigh) << 8 | inverted(lowLow);
}

bool CardReady() { return use_driver_toolkit == 1 ? card_handle != nullptr : vxd_handle != INVALID_HANDLE_VALUE; }

}  // namespace bench

std::uint8_t read_port(std::uint16_t port) {
    if (use_driver_toolkit == 1) {
        if (card_handle == nullptr)
            throw ECardNotOpen(
                "The bench card is not open (the driver toolkit refused it at start-up): no port can be read");
        return card_read_byte(card_handle, card_item, port);
    }
    ports::vxd::PortRequest request{port, 0};
    ports::vxd::PortRequest answer{0, 0};
    DWORD returned = 0;
    DeviceIoControl(vxd_handle, ports::vxd::kIoctlReadPort, &request, sizeof request, &answer, sizeof answer,
                    &returned, nullptr);
    return static_cast<std::uint8_t>(answer.port & 0xFF);
}

void write_port(std::uint16_t port, std::uint8_t value) {
    if (use_driver_toolkit == 1) {
        if (card_handle != nullptr) card_write_byte(card_handle, card_item, port, value);
        return;
    }
    ports::vxd::PortRequest request{port, value};
    std::uint8_t ignored[8] = {};
    DWORD returned = 0;
    DeviceIoControl(vxd_handle, ports::vxd::kIoctlWritePort, &request, sizeof request, ignored, sizeof ignored,
                    &returned, nullptr);
}

void init_counter_chips() {
    Standstill() = StandstillPress{};
    write_port(port_index[piParallelControl], 0x99);
    write_port(port_index[piTimerAControl], 0x70);
    write_port(port_index[piTimerAControl], 0xB4);
    write_port(port_index[piTimerBControl], 0x70);
    write_port(port_index[piTimerBControl], 0xB4);
    write_port(port_index[piTimerAControl], 0x34);
    write_port(port_index[piTimerBControl], 0x30);
}

double read_counter32() {
    WaitFor(kStatusRoller, true, SignalOf(kStatusRoller));
    PairBytes b = ReadPorts(port_index[piSpeedAHigh], port_index[piSpeedALow]);
    Rearm(port_index[piSpeedAHigh], port_index[piSpeedALow]);
    return bench::ComposeCount(b.firstLow, b.firstHigh, b.secondLow, b.secondHigh);
}

double read_counter32_b() {
    if (rpm_pickup_on != 1) {
        WaitFor(kStatusRoller, false, SignalOf(kStatusRoller));
        return ReadSpeedPairB();
    }
    kernel::HardwareWait wait("ignition pulses while the roller input is high");
    if (!WaitIgnitionWhileRollerHigh(false, wait)) return ReadSpeedPairB();
    Rearm(port_index[piIgnitionHigh], port_index[piIgnitionLow]);
    if (!WaitIgnitionWhileRollerHigh(true, wait)) return ReadSpeedPairB();
    if (!WaitIgnitionWhileRollerHigh(false, wait)) return ReadSpeedPairB();
    ReadIgnitionPair();
    WaitFor(kStatusRoller, false, SignalOf(kStatusRoller));
    return ReadSpeedPairB();
}

int read_ignition_period() {
    const char* signal = SignalOf(kStatusIgnition);
    if (!WaitFor(kStatusIgnition, true, signal) || !WaitFor(kStatusIgnition, false, signal)) return 0;
    Rearm(port_index[piIgnitionHigh], port_index[piIgnitionLow]);
    if (!WaitFor(kStatusIgnition, true, signal) || !WaitFor(kStatusIgnition, false, signal)) return 0;
    ReadIgnitionPair();
    return 0;
}

void rearm_counters() {
    WaitFor(kStatusRoller, true, SignalOf(kStatusRoller));
    Rearm(port_index[piSpeedAHigh], port_index[piSpeedALow]);
    WaitFor(kStatusRoller, false, SignalOf(kStatusRoller));
    Rearm(port_index[piSpeedBHigh], port_index[piSpeedBLow]);
    Standstill().TakePress();
}

std::uint16_t adc_read(std::uint8_t channel) {
    ConverterPorts converter;
    write_port(converter + 1, channel);
    BusyWait17us();
    write_port(converter + 0, 0);
    BusyWait17us();
    const std::uint8_t high = read_port(converter + 0);
    const std::uint8_t low = read_port(converter + 1);
    return static_cast<std::uint16_t>(high * 16 + (low >> 4));
}

void dac_write(unsigned value) {
    ConverterPorts converter;
    write_port(converter + 6, static_cast<std::uint8_t>(value & 0xFF));
    write_port(converter + 5, static_cast<std::uint8_t>((value >> 8) & 0x0F));
}

void write_port_plus1(std::uint8_t value) {
    ConverterPorts converter;
    write_port(converter + 1, value);
}
