/*
 * Defines the shared globals of card access and fills port_index in one of two forms: bare
 * offsets, or offsets added to a zovi base. Both functions write the same array from the same
 * offset table, so the latest call decides which form the port code sees.
 */
#include "state/HardwareState.h"

#include "state/InitialValues.h"

std::int16_t use_driver_toolkit = 0;
TCardRecord* card_handle = nullptr;
std::int32_t card_item = 0;
HANDLE vxd_handle = INVALID_HANDLE_VALUE;
std::uint16_t port_index[kPortIndexEntries] = {};
std::int32_t zovi_io_index = 0;
std::int32_t io_card_index = 0;
std::int32_t delay_100us = 0, delay_17us = 0;
std::int32_t delay_100us_auto = 0, delay_17us_auto = 0;
std::int32_t use_opt_delay = 0, use_opt_button_delay = 0;
std::uint32_t ignition_period = 0;


namespace {

// The card's handles are the card access's own to open and close.
const state::InitialValues kHardwareAtStart(use_driver_toolkit, card_item, port_index, zovi_io_index,
                                            io_card_index, delay_100us, delay_17us, delay_100us_auto,
                                            delay_17us_auto, use_opt_delay, use_opt_button_delay,
                                            ignition_period);

}  // namespace

namespace state {

void SetPortOffsets() {
    for (int e = 0; e < kPortIndexEntries; ++e) port_index[e] = kPortOffsets[e];
}

void SetAbsolutePorts(int zoviIoIndex) {
    // Any index other than 0 selects the second base, so the table is not read out of range.
    const std::uint16_t base = kZoviBases[zoviIoIndex == 0 ? 0 : 1];
    for (int e = 0; e < kPortIndexEntries; ++e) {
        if (e == 4 || e == 5) continue;
        // With index 1, piTimerAControl becomes 0x1F0 + 7 = 0x1F7.
        port_index[e] = static_cast<std::uint16_t>(base + kPortOffsets[e]);
    }
}

}  // namespace state
