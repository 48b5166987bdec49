#pragma once
// The port bus: byte reads and writes of I/O ports, served by one connected backend
// (the simulated bench, or real port I/O on Linux). Connecting a backend also makes
// the two emulated bench drivers appear as devices for CreateFileA; disconnecting
// removes them again.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ports/TestAnnouncement.h"
#include "platform/runtime/SysUtils.h"

// A port access that the backend refuses (no permission, a port outside the granted
// ranges, or no backend at all).
class EPortAccess : public Exception {
public:
    explicit EPortAccess(const AnsiString& Msg) : Exception(Msg) {}
};

// Port access refused because another running process drives the bench card: Holder
// is that process's number.
class EPortInUse : public EPortAccess {
public:
    EPortInUse(const AnsiString& Msg, long Holder) : EPortAccess(Msg), holder_(Holder) {}
    long Holder() const { return holder_; }

private:
    long holder_;
};

namespace ports {

class PortBackend {
public:
    virtual ~PortBackend() = default;
    virtual std::uint8_t In(std::uint16_t port) = 0;
    virtual void Out(std::uint16_t port, std::uint8_t value) = 0;
    // What the backend is, for the program's system text ("simulated bench").
    virtual std::string Description() const = 0;
    // A test is about to start with these program settings. Returns an empty text when
    // the bench can serve it, else the message the program shows instead of starting.
    // A bench that cannot tell (real ports) accepts every test.
    virtual std::string TestStarting(const TestAnnouncement&) { return {}; }
};

// Connects the backend (replacing any other) and registers the emulated drivers.
void Connect(std::shared_ptr<PortBackend> backend);
// Removes the backend and the emulated drivers; handles still open refuse requests.
void Disconnect();
bool Connected();
PortBackend* Backend();

// Tells the connected bench which test the program starts (see PortBackend::TestStarting);
// an empty text without a backend.
std::string AnnounceTest(const TestAnnouncement& test);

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
