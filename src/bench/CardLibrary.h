#pragma once
// The card library of the driver toolkit: on the toolkit path the program reaches the
// bench card's I/O ports through the toolkit's kernel driver "\\.\PORTDRV6". It opens
// the device, checks the driver's version, registers the card with its six I/O port
// ranges, moves single values to and from a port, and unregisters and closes again.
#include <cstdint>

#include "platform/kernel/WinTypes.h"
#include "platform/ports/DriverToolkitRecords.h"

// The card as the library holds it from card_open to card_close.
struct TCardRecord {
    HANDLE device = INVALID_HANDLE_VALUE;  // "\\.\PORTDRV6"
    ports::toolkit::Registration registration{};
};

// The oldest driver version the library works with.
inline constexpr std::uint32_t kCardDriverMinVersion = 623;
inline constexpr std::uint32_t kCardRequestFailed = 0xFFFFFFFFu;

// One request: the record is the input buffer, one status word the output. With
// ownHandle non-zero the request goes through a handle of its own, opened and closed
// around it. Returns the status (0 = success), kCardRequestFailed when no device.
std::uint32_t card_ioctl(std::uint32_t code, HANDLE device, void* record, std::uint32_t size, int ownHandle);

// Opens and registers the card: 1 and *card = the new record on success; 0 and
// *card = null on failure, with nothing held (a half-made registration is undone).
int card_open(TCardRecord** card);
// Unregisters (when registered), closes the device and releases the record; a null
// card is left alone.
void card_close(TCardRecord* card);
// The six I/O port ranges of the bench card: zovi electronics at 0x1B0 and 0x1F0
// (12 ports), converter card at 0x280, 0x290, 0x2A0 and 0x2B0 (8 ports), all
// exclusive.
void card_setup_resources(TCardRecord* card);

// The transfer command of a direction, width (0 byte, 1 word, 2 dword, 3 qword) and
// item kind; 0 for a width outside 0..3.
std::uint32_t card_transfer_command(bool read, int width, std::uint32_t itemKind);
// One transfer request for `bytes` bytes at the item's first port + offset; the
// driver reads the value to write from `buffer` or puts the value read into it.
std::uint32_t card_transfer(TCardRecord* card, int item, std::uint32_t offset, int read, void* buffer,
                            std::uint32_t bytes, int width);

// The family of single accesses. A read returns 0 when the driver wrote nothing; a
// write returns the transfer's status.
std::uint8_t card_read_byte(TCardRecord* card, int item, std::uint32_t offset);
std::uint16_t card_read_word(TCardRecord* card, int item, std::uint32_t offset);
std::uint32_t card_read_dword(TCardRecord* card, int item, std::uint32_t offset);
std::uint64_t card_read_qword(TCardRecord* card, int item, std::uint32_t offset);
std::uint32_t card_write_byte(TCardRecord* card, int item, std::uint32_t offset, std::uint8_t value);
std::uint32_t card_write_word(TCardRecord* card, int item, std::uint32_t offset, std::uint16_t value);
std::uint32_t card_write_dword(TCardRecord* card, int item, std::uint32_t offset, std::uint32_t value);
std::uint32_t card_write_qword(TCardRecord* card, int item, std::uint32_t offset, std::uint64_t value);
