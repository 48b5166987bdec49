#pragma once
// How the program reaches the bench card: the access path, the open card or device,
// the port numbers of the zovi electronics, the converter card's address choice and
// the calibrated busy-wait counts.
#include <cstdint>

#include "platform/kernel/WinTypes.h"

// The card record of the driver-toolkit card library (bench/CardLibrary.h).
struct TCardRecord;

// 1: ports through the driver-toolkit card library; 0: through the virtual device.
extern std::int16_t use_driver_toolkit;
// The open card (driver-toolkit path); null when it is not open.
extern TCardRecord* card_handle;
// The card's I/O range of the next port access: 0/1 zovi electronics at 0x1B0/0x1F0,
// 2..5 converter card at 0x280, 0x290, 0x2A0, 0x2B0.
extern std::int32_t card_item;
// The open virtual device (virtual-device path).
extern HANDLE vxd_handle;

// Where each zovi-electronics port is: offsets within card_item on the
// driver-toolkit path, absolute port numbers on the virtual-device path.
enum PortIndexEntry {
    piStatus = 0,
    piPortB = 1,
    piPortC = 2,
    piParallelControl = 3,
    piTimerAControl = 6,
    piTimerBControl = 7,
    piIgnitionLow = 8,
    piSpeedBHigh = 9,
    piSpeedBLow = 10,
    piIgnitionHigh = 11,
    piSpeedAHigh = 12,
    piSpeedALow = 13,
    kPortIndexEntries = 14
};
extern std::uint16_t port_index[kPortIndexEntries];

extern std::int32_t zovi_io_index;  // 0: 0x1B0..0x1BB, 1: 0x1F0..0x1FB
extern std::int32_t io_card_index;  // converter card: 0x280 + 0x10 x index (0..3)

// Busy-loop counts that stand for 100 and 17 microseconds; the _auto copies keep the
// counts measured at start-up.
extern std::int32_t delay_100us, delay_17us;
extern std::int32_t delay_100us_auto, delay_17us_auto;
// 1: the stored (optimised) counts replace the measured ones at start-up.
extern std::int32_t use_opt_delay, use_opt_button_delay;

// The latest ignition period count.
extern std::uint32_t ignition_period;

namespace state {

inline constexpr std::uint16_t kZoviBases[2] = {0x1B0, 0x1F0};
inline constexpr std::uint16_t kConverterBases[4] = {0x280, 0x290, 0x2A0, 0x2B0};
// The offset of each port_index entry within the zovi electronics (entries 4 and 5
// are not used and stay 0).
inline constexpr std::uint16_t kPortOffsets[kPortIndexEntries] = {0, 1, 2, 3, 0, 0, 7, 11, 4, 5, 6, 8, 9, 10};

// port_index as offsets (driver-toolkit path).
void SetPortOffsets();
// port_index as the absolute ports of the zovi range `zoviIoIndex` (virtual-device
// path); entries 4 and 5 are left as they are.
void SetAbsolutePorts(int zoviIoIndex);

}  // namespace state
