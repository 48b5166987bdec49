#pragma once
// The port bus: byte reads and writes of I/O ports, served by one connected backend
// (the simulated bench, or real port I/O on Linux). Connecting a backend also makes
// the two emulated bench drivers appear as devices for CreateFileA; disconnecting
// removes them again.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/SysUtils.h"

// A port access that the backend refuses (no permission, a port outside the granted
// ranges, or no backend at all).
class EPortAccess : public Exception {
public:
    explicit EPortAccess(const AnsiString& Msg) : Exception(Msg) {}
};

namespace ports {

class PortBackend {
public:
    virtual ~PortBackend() = default;
    virtual std::uint8_t In(std::uint16_t port) = 0;
    virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
    // What the backend is, for the program's system text ("simulated bench").
    virtual std::string Description() const = 0;
};

// Connects the backend (replacing any other) and registers the emulated drivers.
void Connect(std::shared_ptr<PortBackend> backend);
// Removes the backend and the emulated drivers; handles still open refuse requests.
void Disconnect();
bool Connected();
PortBackend* Backend();

namespace detail {
extern PortBackend* connectedBackend;
[[noreturn]] void ThrowNotConnected();
}  // namespace detail

inline std::uint8_t in(std::uint16_t port) {
    if (detail::connectedBackend == nullptr) detail::ThrowNotConnected();
    return detail::connectedBackend->In(port);
}

inline void out(std::uint16_t port, std::uint8_t value) {
    if (detail::connectedBackend == nullptr) detail::ThrowNotConnected();
    detail::connectedBackend->Out(port, value);
}

}  // namespace ports
