#pragma once
// The requests of the driver-toolkit device "\\.\PORTDRV6", shared by the card
// library that sends them and the emulated driver that serves them. All records are
// little-endian with 32-bit fields, except the transfer record's value-buffer
// address, which is 64 bits wide here (offsets 24..31, where the 32-bit layout had
// the address and a zero field), so that a 64-bit program can pass its buffer.
//
// Every request has the record as its input buffer and one 4-byte status word as its
// output buffer; the driver answers the version and the card handle inside the input
// record. Status 0 is success.
#include <cstddef>
#include <cstdint>

namespace ports::toolkit {

inline constexpr const char* kDeviceName = "\\\\.\\PORTDRV6";

constexpr std::uint32_t kIoctlVersion = 0x95382443u;
constexpr std::uint32_t kIoctlRegister = 0x9538264Bu;
constexpr std::uint32_t kIoctlUnregister = 0x953824AFu;
constexpr std::uint32_t kIoctlTransfer = 0x95382633u;

// Status words of the emulated driver.
constexpr std::uint32_t kStatusOk = 0;
constexpr std::uint32_t kStatusBadRequest = 0xE0000001u;    // malformed record or command
constexpr std::uint32_t kStatusConflict = 0xE0000002u;      // range held by another card
constexpr std::uint32_t kStatusNotRegistered = 0xE0000003u; // unknown card or port
constexpr std::uint32_t kStatusUnsupported = 0xE0000004u;   // memory ranges
constexpr std::uint32_t kStatusPortRefused = 0xE0000005u;   // the port bus refused

struct VersionRecord {
    std::uint32_t version;
    char driverInfo[128];
};
static_assert(sizeof(VersionRecord) == 132);

constexpr std::uint32_t kResourceMemory = 2;
constexpr std::uint32_t kResourcePorts = 3;

struct ResourceItem {
    std::uint32_t kind;             // kResourceMemory or kResourcePorts
    std::uint32_t exclusive;        // 1: no other card may hold the range
    std::uint32_t reserved8;
    std::uint32_t reserved12;
    std::uint32_t firstPort;        // I/O range: first port number
    std::uint32_t length;           // length of the range in bytes
    std::uint32_t transferAddress;  // memory range: filled by the driver
    std::uint32_t directAddress;    // memory range: filled by the driver
    std::uint32_t reserved32[2];
};
static_assert(sizeof(ResourceItem) == 40);

constexpr std::size_t kMaxResourceItems = 20;

struct Registration {
    std::uint32_t itemCount;
    ResourceItem items[kMaxResourceItems];
    std::uint32_t reserved804;  // 0 before registering
    std::uint32_t cardHandle;   // filled by the driver; non-zero while registered
    std::uint8_t reserved812[136];
};
static_assert(sizeof(Registration) == 948);
static_assert(offsetof(Registration, reserved804) == 804);
static_assert(offsetof(Registration, cardHandle) == 808);

// Transfer commands by direction and width; I/O ranges take 20..27, memory ranges 40..47.
constexpr std::uint32_t kReadByte = 20, kReadWord = 21, kReadDword = 22, kReadQword = 26;
constexpr std::uint32_t kWriteByte = 23, kWriteWord = 24, kWriteDword = 25, kWriteQword = 27;
constexpr std::uint32_t kMemoryCommandOffset = 20;

struct Transfer {
    std::uint32_t address;      // first port of the item (or transfer address) + offset
    std::uint32_t command;
    std::uint32_t byteCount;    // 1, 2, 4 or 8
    std::uint32_t one;          // 1
    std::uint32_t reserved16;
    std::uint32_t reserved20;
    std::uint64_t valueBuffer;  // address of the program's value buffer
};
static_assert(sizeof(Transfer) == 32);
static_assert(offsetof(Transfer, valueBuffer) == 24);

}  // namespace ports::toolkit
