#pragma once
// The emulated driver-toolkit device "\\.\PORTDRV6": it reports its version,
// registers cards with their I/O port ranges (refusing ranges that another card holds
// exclusively), moves single values between the program's buffer and the registered
// ports over the port bus, and unregisters cards. Registrations belong to the driver,
// not to the handle that made them, since transfers name no card. Memory ranges are
// refused: the bench card has none.
#include <cstdint>
#include <vector>

#include "platform/kernel/WinTypes.h"
#include "platform/ports/DriverToolkitRecords.h"
#include "platform/ports/RequestLog.h"

namespace ports {

class DriverToolkitDevice {
public:
    static constexpr std::uint32_t kDefaultVersion = 650;

    explicit DriverToolkitDevice(RequestLog& log) : log_(log) {}

    void SetVersion(std::uint32_t version) { version_ = version; }
    std::uint32_t Version() const { return version_; }
    std::size_t RegisteredCards() const { return cards_.size(); }

    // One DeviceIoControl request.
    BOOL Control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned);

private:
    struct PortRange {
        std::uint32_t first;
        std::uint32_t length;
        bool exclusive;
    };
    struct Card {
        std::uint32_t handle;
        std::vector<PortRange> ranges;
    };

    std::uint32_t Serve(DWORD code, void* in, DWORD inSize, std::vector<std::uint8_t>& data);
    std::uint32_t AnswerVersion(void* in, DWORD inSize);
    std::uint32_t RegisterCard(void* in, DWORD inSize);
    std::uint32_t UnregisterCard(void* in, DWORD inSize);
    std::uint32_t Transfer(void* in, DWORD inSize, std::vector<std::uint8_t>& data);
    bool HeldByAnyCard(std::uint32_t first, std::uint32_t length, bool exclusiveOnly) const;
    // Every port of the span belongs to some registered card.
    bool RegisteredPorts(std::uint32_t first, std::uint32_t length) const;

    RequestLog& log_;
    std::uint32_t version_ = kDefaultVersion;
    std::uint32_t nextHandle_ = 0x4C01;
    std::vector<Card> cards_;
};

}  // namespace ports
