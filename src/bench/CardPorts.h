#pragma once
// The program's whole access to the bench hardware: one-byte port reads and writes
// over either access path, the counter chips and the three pulse-period counters of
// the zovi electronics, and the converter card's analog input and brake output.
//
// Polls of the status port wait through kernel::HardwareWait, as long as the vehicle
// takes to move (a limit chosen with DYNO_WAIT_LIMIT ends them with EBenchStalled).
// They let the screen refresh only once the roller or the engine has stood for a
// second: the read and re-arm follow the edge at once. A test loop lets the screen
// follow between its samples (kernel::BetweenSamples).
// While the roller stands, a press of the remote button ends the waits of the pass
// under way: a period read then gives the time since its counters were re-armed (a
// period at least that long), an ignition read keeps the last ignition period, and
// the loop sees the button as at speed. The re-arm of a new phase takes that press.
// On the driver-toolkit path without an open card (start-up reported "XP driver
// error") a read raises ECardNotOpen and a write does nothing.
#include <cstdint>

#include "platform/runtime/SysUtils.h"

class ECardNotOpen : public Exception {
public:
    explicit ECardNotOpen(const AnsiString& Msg) : Exception(Msg) {}
};

// A converter-card address choice outside 0..3.
class EConverterChoice : public Exception {
public:
    explicit EConverterChoice(const AnsiString& Msg) : Exception(Msg) {}
};

// Status port bits (0 while active).
inline constexpr std::uint8_t kStatusRemote = 0x01;
inline constexpr std::uint8_t kStatusIgnition = 0x02;
inline constexpr std::uint8_t kStatusRoller = 0x04;

// `port` is an offset within card_item (driver-toolkit path) or an absolute port
// (virtual-device path), as port_index holds them.
std::uint8_t read_port(std::uint16_t port);
void write_port(std::uint16_t port, std::uint8_t value);

// The parallel interface and both timer chips into their modes for a test.
void init_counter_chips();
// Speed period A (counter pair at offsets 9/10), read when the roller input rises.
double read_counter32();
// Speed period B (offsets 5/6), read when the roller input falls; with the rpm
// pick-up on it first measures one ignition cycle into ignition_period.
double read_counter32_b();
// One whole ignition cycle into ignition_period; returns 0.
int read_ignition_period();
// Re-arms both speed counter pairs on the roller's next edges.
void rearm_counters();

// One 12-bit conversion of converter input `channel` (0..15).
std::uint16_t adc_read(std::uint8_t channel);
// The 12-bit brake output (bits above 11 are dropped).
void dac_write(unsigned value);
// A byte to the converter's channel-select register.
void write_port_plus1(std::uint8_t value);

namespace bench {

// The period count of a counter pair: each byte inverted, the high-half counter's
// high then low byte, then the low-half counter's.
std::uint32_t ComposeCount(std::uint8_t highLow, std::uint8_t highHigh, std::uint8_t lowLow, std::uint8_t lowHigh);

// True when the program can reach the card's ports on its access path.
bool CardReady();

// The status port as it reads now.
std::uint8_t ReadStatus();
// Whether a status bit is active (0) in a reading of the status port.
inline bool StatusActive(std::uint8_t status, std::uint8_t bit) { return (status & bit) == 0; }
// Whether the remote button is down now.
inline bool RemotePressed() { return StatusActive(ReadStatus(), kStatusRemote); }

}  // namespace bench
