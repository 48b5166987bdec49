/*
 * Serves the control requests of an emulated port driver: version query, card registration, card
 * removal and port transfers. Control checks the code and the buffers, lets Serve pick the
 * handler, and puts the handler's status in the output buffer. Registration stores a card's port
 * ranges in cards_ and hands back a handle. A transfer is let through only when its ports lie in
 * stored ranges, so registration has to come first, and removing the card withdraws its ranges.
 * Accepted requests are logged with their input, status and transferred bytes while the log is
 * enabled.
 */
#include "platform/ports/DriverToolkitDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/Errors.h"
#include "platform/ports/PortBus.h"

namespace ports {

namespace {

constexpr char kDriverInfo[] = "Emulated driver toolkit over the bench port bus";

bool IsKnownCode(DWORD code) {
    return code == toolkit::kIoctlVersion || code == toolkit::kIoctlRegister ||
           code == toolkit::kIoctlUnregister || code == toolkit::kIoctlTransfer;
}

// Width in bytes and direction of an I/O transfer command; 0 for any other command.
struct CommandShape {
    std::uint32_t bytes = 0;
    bool read = false;
};

CommandShape ShapeOf(std::uint32_t command) {
    switch (command) {
    case toolkit::kReadByte: return {1, true};
    case toolkit::kReadWord: return {2, true};
    case toolkit::kReadDword: return {4, true};
    case toolkit::kReadQword: return {8, true};
    case toolkit::kWriteByte: return {1, false};
    case toolkit::kWriteWord: return {2, false};
    case toolkit::kWriteDword: return {4, false};
    case toolkit::kWriteQword: return {8, false};
    default: return {};
    }
}

// Ranges are half-open: 0x378 with length 8 overlaps 0x37F but not 0x380. The sums can't wrap,
// because callers first check that a range ends at or below 0x10000.
bool Overlaps(std::uint32_t firstA, std::uint32_t lengthA, std::uint32_t firstB,
              std::uint32_t lengthB) {
    return firstA < firstB + lengthB && firstB < firstA + lengthA;
}

}  // namespace

BOOL DriverToolkitDevice::Control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                                  DWORD* returned) {
    *returned = 0;
    if (!IsKnownCode(code)) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    if (in == nullptr || out == nullptr || outSize < sizeof(std::uint32_t)) {
        // A missing or short output buffer decides the error even when the input is null too;
        // ERROR_INVALID_PARAMETER is left for a null input alone.
        SetLastError(out == nullptr || outSize < sizeof(std::uint32_t) ? ERROR_INSUFFICIENT_BUFFER
                                                                        : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DriverRequest request;
    // The input is copied before Serve runs, because the version and registration handlers write
    // their answers into that same buffer.
    if (log_.Enabled()) {
        request.device = "PORTDRV6";
        request.code = code;
        request.outputSize = outSize;
        const auto* bytes = static_cast<const std::uint8_t*>(in);
        request.input.assign(bytes, bytes + inSize);
    }
    std::vector<std::uint8_t> data;
    std::uint32_t status = Serve(code, in, inSize, data);
    std::memcpy(out, &status, sizeof status);
    *returned = sizeof status;
    if (log_.Enabled()) {
        request.accepted = true;
        request.status = status;
        request.data = std::move(data);
        log_.Add(std::move(request));
    }
    // TRUE means only that the request was served; a refusal by a handler is found in the status.
    return TRUE;
}

std::uint32_t DriverToolkitDevice::Serve(DWORD code, void* in, DWORD inSize,
                                         std::vector<std::uint8_t>& data) {
    switch (code) {
    case toolkit::kIoctlVersion: return AnswerVersion(in, inSize);
    case toolkit::kIoctlRegister: return RegisterCard(in, inSize);
    case toolkit::kIoctlUnregister: return UnregisterCard(in, inSize);
    // Control has already turned away unknown codes, so only the transfer code arrives here.
    default: return Transfer(in, inSize, data);
    }
}

// The answer goes back through the input buffer, which the caller must therefore be able to write
// to. It is touched only once its size is known to fit the whole record.
std::uint32_t DriverToolkitDevice::AnswerVersion(void* in, DWORD inSize) {
    if (inSize < sizeof(toolkit::VersionRecord)) return toolkit::kStatusBadRequest;
    toolkit::VersionRecord record{};
    record.version = version_;
    std::memcpy(record.driverInfo, kDriverInfo, sizeof kDriverInfo);
    std::memcpy(in, &record, sizeof record);
    return toolkit::kStatusOk;
}

// With exclusiveOnly set, ranges registered as shared are passed over; without it, any registered
// range counts.
bool DriverToolkitDevice::HeldByAnyCard(std::uint32_t first, std::uint32_t length,
                                        bool exclusiveOnly) const {
    for (const Card& card : cards_)
        for (const PortRange& range : card.ranges)
            if ((!exclusiveOnly || range.exclusive) &&
                Overlaps(first, length, range.first, range.length))
                return true;
    return false;
}

// Ports are checked singly, so a transfer may span neighbouring ranges, even of different cards: a
// word at 0x37B passes when one range ends at 0x37B and another starts at 0x37C.
bool DriverToolkitDevice::RegisteredPorts(std::uint32_t first, std::uint32_t length) const {
    for (std::uint32_t port = first; port < first + length; ++port)
        if (!HeldByAnyCard(port, 1, false)) return false;
    return true;
}

std::uint32_t DriverToolkitDevice::RegisterCard(void* in, DWORD inSize) {
    if (inSize < sizeof(toolkit::Registration)) return toolkit::kStatusBadRequest;
    toolkit::Registration record;
    std::memcpy(&record, in, sizeof record);
    if (record.itemCount == 0 || record.itemCount > toolkit::kMaxResourceItems)
        return toolkit::kStatusBadRequest;
    // The card stays local until every item has passed, so a refusal halfway leaves cards_ and
    // nextHandle_ unchanged.
    Card card{nextHandle_, {}};
    for (std::uint32_t i = 0; i < record.itemCount; ++i) {
        const toolkit::ResourceItem& item = record.items[i];
        if (item.kind == toolkit::kResourceMemory) return toolkit::kStatusUnsupported;
        // The start is tested before the subtraction, which would otherwise wrap. A range starting
        // at 0xFFF8 may have at most 8 ports.
        if (item.kind != toolkit::kResourcePorts || item.length == 0 ||
            item.firstPort > 0xFFFF || item.length > 0x10000 - item.firstPort)
            return toolkit::kStatusBadRequest;
        bool exclusive = item.exclusive != 0;
        // An exclusive item conflicts with any registered range it overlaps, a shared one only
        // with exclusive ranges, so shared ranges may overlap each other.
        if (HeldByAnyCard(item.firstPort, item.length, !exclusive))
            return toolkit::kStatusConflict;
        card.ranges.push_back({item.firstPort, item.length, exclusive});
    }
    ++nextHandle_;
    record.cardHandle = card.handle;
    // Only the handle field is written back; the rest of the caller's record stays as it was.
    std::memcpy(static_cast<std::uint8_t*>(in) + offsetof(toolkit::Registration, cardHandle),
                &record.cardHandle, sizeof record.cardHandle);
    cards_.push_back(std::move(card));
    return toolkit::kStatusOk;
}

std::uint32_t DriverToolkitDevice::UnregisterCard(void* in, DWORD inSize) {
    if (inSize < sizeof(toolkit::Registration)) return toolkit::kStatusBadRequest;
    std::uint32_t handle = 0;
    std::memcpy(&handle, static_cast<const std::uint8_t*>(in) +
                             offsetof(toolkit::Registration, cardHandle),
                sizeof handle);
    auto found = std::find_if(cards_.begin(), cards_.end(),
                              [handle](const Card& card) { return card.handle == handle; });
    // Handle 0 gets the same answer as one that no card has.
    if (handle == 0 || found == cards_.end()) return toolkit::kStatusNotRegistered;
    cards_.erase(found);
    return toolkit::kStatusOk;
}

std::uint32_t DriverToolkitDevice::Transfer(void* in, DWORD inSize,
                                            std::vector<std::uint8_t>& data) {
    if (inSize < sizeof(toolkit::Transfer)) return toolkit::kStatusBadRequest;
    toolkit::Transfer record;
    std::memcpy(&record, in, sizeof record);
    CommandShape shape = ShapeOf(record.command);
    if (shape.bytes == 0) {
        // Memory commands are the port commands shifted by a fixed offset; they are told apart so
        // that they report unsupported, not malformed.
        bool memoryCommand = record.command >= toolkit::kReadByte + toolkit::kMemoryCommandOffset &&
                             record.command <= toolkit::kWriteQword + toolkit::kMemoryCommandOffset;
        return memoryCommand ? toolkit::kStatusUnsupported : toolkit::kStatusBadRequest;
    }
    if (record.byteCount != shape.bytes || record.valueBuffer == 0)
        return toolkit::kStatusBadRequest;
    // The whole transfer must fit the 64K port space: 8 bytes at 0xFFF9 are refused, since only 7
    // ports remain. These tests come first so that the port loop in RegisteredPorts gets a bounded
    // range.
    if (record.address > 0xFFFF || shape.bytes > 0x10000 - record.address ||
        !RegisteredPorts(record.address, shape.bytes))
        return toolkit::kStatusNotRegistered;
    auto* buffer = reinterpret_cast<std::uint8_t*>(static_cast<std::uintptr_t>(record.valueBuffer));
    // A refused port ends the transfer where it stands: if the third port of a dword refuses, the
    // first two bytes have already been moved.
    try {
        // Wider values go to consecutive ports, low byte first.
        for (std::uint32_t i = 0; i < shape.bytes; ++i) {
            auto port = static_cast<std::uint16_t>(record.address + i);
            if (shape.read)
                buffer[i] = ports::in(port);
            else
                ports::out(port, buffer[i]);
        }
    } catch (const EPortAccess&) {
        return toolkit::kStatusPortRefused;
    }
    // By now the buffer holds the bytes read or the bytes written, so one copy serves the log for
    // both directions.
    if (log_.Enabled()) data.assign(buffer, buffer + shape.bytes);
    return toolkit::kStatusOk;
}

}  // namespace ports
