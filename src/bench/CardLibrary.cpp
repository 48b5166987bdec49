/*
 * Talks to the bench card's port driver through a device handle. card_open opens the device,
 * checks the driver version, fills in the port ranges and registers them; the read and write
 * functions then name a range by item number and an offset in it. They go through card_transfer,
 * and both transfers and registration requests end in card_ioctl. card_close undoes card_open and
 * has to come last, since it frees the record.
 */
#include "bench/CardLibrary.h"

#include <cstring>
#include <new>

#include "platform/kernel/Devices.h"

namespace toolkit = ports::toolkit;

namespace {

HANDLE OpenToolkitDevice() {
    return CreateFileA(toolkit::kDeviceName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

std::uint32_t Request(TCardRecord* card, std::uint32_t code) {
    return card_ioctl(code, card->device, &card->registration, sizeof card->registration, 0);
}

// A card on a valid item; the library's members accept nothing else.
bool ValidItem(const TCardRecord* card, int item) {
    return card != nullptr && item >= 0 && static_cast<std::uint32_t>(item) < card->registration.itemCount &&
           item < static_cast<int>(toolkit::kMaxResourceItems);
}

// Memory ranges are reached at the address the driver maps them to; the bench card
// has none, and the driver here maps none, so such an item moves nothing.
template <class T>
T ReadMember(TCardRecord* card, int item, std::uint32_t offset, int width) {
    // A refused item reads as 0, which looks the same as a real 0. The value also starts at 0, so
    // a transfer that delivers nothing gives the same result.
    if (!ValidItem(card, item)) return 0;
    if (card->registration.items[item].kind != toolkit::kResourcePorts) return 0;
    T value = 0;
    card_transfer(card, item, offset, 1, &value, sizeof value, width);
    return value;
}

template <class T>
std::uint32_t WriteMember(TCardRecord* card, int item, std::uint32_t offset, T value, int width) {
    // Unlike a read, a write reports a refused item with kCardRequestFailed, and otherwise passes
    // on the status of the transfer.
    if (!ValidItem(card, item)) return kCardRequestFailed;
    if (card->registration.items[item].kind != toolkit::kResourcePorts) return kCardRequestFailed;
    return card_transfer(card, item, offset, 0, &value, sizeof value, width);
}

}  // namespace

std::uint32_t card_ioctl(std::uint32_t code, HANDLE device, void* record, std::uint32_t size, int ownHandle) {
    // With ownHandle set the call opens a handle of its own and closes it again; the handle passed
    // in is then ignored.
    HANDLE handle = ownHandle != 0 ? OpenToolkitDevice() : device;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return kCardRequestFailed;
    // Starts as failed, so the caller sees a failure when the driver writes no status back.
    std::uint32_t status = kCardRequestFailed;
    DWORD returned = 0;
    DeviceIoControl(handle, code, record, size, &status, sizeof status, &returned, nullptr);
    if (ownHandle != 0) CloseHandle(handle);
    return status;
}

int card_open(TCardRecord** card) {
    *card = nullptr;
    auto* record = new (std::nothrow) TCardRecord();
    if (record == nullptr) return 0;
    record->device = OpenToolkitDevice();
    if (record->device != INVALID_HANDLE_VALUE) {
        toolkit::VersionRecord version{};
        card_ioctl(toolkit::kIoctlVersion, record->device, &version, sizeof version, 0);
        if (version.version >= kCardDriverMinVersion) {
            card_setup_resources(record);
            record->registration.reserved804 = 0;
            if (Request(record, toolkit::kIoctlRegister) == toolkit::kStatusOk) {
                *card = record;
                return 1;
            }
        }
    }
    // Each failure after the allocation ends here, so the record and a handle that was opened are
    // released, and *card stays null.
    card_close(record);
    return 0;
}

void card_close(TCardRecord* card) {
    if (card == nullptr) return;
    // Unregistering needs the device handle, so it comes before CloseHandle. With a cardHandle of
    // 0 there is no registration to undo.
    if (card->registration.cardHandle != 0) Request(card, toolkit::kIoctlUnregister);
    if (card->device != INVALID_HANDLE_VALUE) CloseHandle(card->device);
    delete card;
}

void card_setup_resources(TCardRecord* card) {
    struct Range {
        std::uint32_t first, length;
    };
    // The index in this table is the item number callers use. Item 0 covers ports 0x1B0 to 0x1BB,
    // so item 0 with offset 2 reaches port 0x1B2.
    constexpr Range kRanges[6] = {{0x1B0, 12}, {0x1F0, 12}, {0x280, 8}, {0x290, 8}, {0x2A0, 8}, {0x2B0, 8}};
    card->registration.itemCount = 6;
    for (int i = 0; i < 6; ++i) {
        toolkit::ResourceItem& item = card->registration.items[i];
        std::memset(&item, 0, sizeof item);
        item.kind = toolkit::kResourcePorts;
        item.exclusive = 1;
        item.firstPort = kRanges[i].first;
        item.length = kRanges[i].length;
    }
}

std::uint32_t card_transfer_command(bool read, int width, std::uint32_t itemKind) {
    constexpr std::uint32_t kReads[4] = {toolkit::kReadByte, toolkit::kReadWord, toolkit::kReadDword,
                                         toolkit::kReadQword};
    constexpr std::uint32_t kWrites[4] = {toolkit::kWriteByte, toolkit::kWriteWord, toolkit::kWriteDword,
                                          toolkit::kWriteQword};
    // Width is a code, not a byte count: 0, 1, 2 and 3 stand for 1, 2, 4 and 8 bytes. Any other
    // code gives command 0.
    if (width < 0 || width > 3) return 0;
    std::uint32_t command = read ? kReads[width] : kWrites[width];
    if (itemKind == toolkit::kResourceMemory) command += toolkit::kMemoryCommandOffset;
    return command;
}

std::uint32_t card_transfer(TCardRecord* card, int item, std::uint32_t offset, int read, void* buffer,
                            std::uint32_t bytes, int width) {
    if (!ValidItem(card, item)) return kCardRequestFailed;
    const toolkit::ResourceItem& resource = card->registration.items[item];
    toolkit::Transfer transfer{};
    transfer.command = card_transfer_command(read != 0, width, resource.kind);
    // The offset is added as it stands, so callers keep it below the item's length.
    transfer.address = (resource.kind == toolkit::kResourceMemory ? resource.transferAddress : resource.firstPort) +
                       offset;
    transfer.byteCount = bytes;
    transfer.one = 1;
    // The driver is given the buffer's address as a number, so the buffer must hold the stated
    // count of bytes and stay alive until the call returns.
    transfer.valueBuffer = reinterpret_cast<std::uintptr_t>(buffer);
    return card_ioctl(toolkit::kIoctlTransfer, card->device, &transfer, sizeof transfer, 0);
}

// The last argument in these wrappers must fit the value's type, from 0 for one byte up to 3 for
// eight.
std::uint8_t card_read_byte(TCardRecord* card, int item, std::uint32_t offset) {
    return ReadMember<std::uint8_t>(card, item, offset, 0);
}
std::uint16_t card_read_word(TCardRecord* card, int item, std::uint32_t offset) {
    return ReadMember<std::uint16_t>(card, item, offset, 1);
}
std::uint32_t card_read_dword(TCardRecord* card, int item, std::uint32_t offset) {
    return ReadMember<std::uint32_t>(card, item, offset, 2);
}
std::uint64_t card_read_qword(TCardRecord* card, int item, std::uint32_t offset) {
    return ReadMember<std::uint64_t>(card, item, offset, 3);
}
std::uint32_t card_write_byte(TCardRecord* card, int item, std::uint32_t offset, std::uint8_t value) {
    return WriteMember(card, item, offset, value, 0);
}
std::uint32_t card_write_word(TCardRecord* card, int item, std::uint32_t offset, std::uint16_t value) {
    return WriteMember(card, item, offset, value, 1);
}
std::uint32_t card_write_dword(TCardRecord* card, int item, std::uint32_t offset, std::uint32_t value) {
    return WriteMember(card, item, offset, value, 2);
}
std::uint32_t card_write_qword(TCardRecord* card, int item, std::uint32_t offset, std::uint64_t value) {
    return WriteMember(card, item, offset, value, 3);
}
