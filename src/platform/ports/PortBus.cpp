/*
 * Holds the one current connection: a backend that performs port accesses and a fresh pair of
 * emulated drivers that goes with it. Connect tears down the previous connection, stores the new
 * pair and registers both drivers as devices; opening such a device yields a DriverFile, which
 * passes each request to the driver it was opened for. A raw pointer beside the owning one serves
 * the inline port functions, and the two must change together.
 */
#include "platform/ports/PortBus.h"

#include "platform/kernel/Devices.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Version.h"
#include "platform/ports/DriverToolkitRecords.h"
#include "platform/ports/EmulatedDrivers.h"
#include "platform/ports/VirtualDeviceRecords.h"

namespace ports {

namespace detail {

// Points at the object that Current().backend owns and is null while nothing is connected. The
// inline in and out test it on each access.
PortBackend* connectedBackend = nullptr;

void ThrowNotConnected() {
    throw EPortAccess("No bench is connected to the port bus: the program cannot reach the "
                      "bench's ports.");
}

}  // namespace detail

namespace {

struct Connection {
    std::shared_ptr<PortBackend> backend;
    std::shared_ptr<EmulatedDrivers> drivers;
};

// Being local to the function, the connection is built on first use, so callers during static
// initialisation find it ready.
Connection& Current() {
    static Connection connection;
    return connection;
}

enum class DriverKind { Toolkit, VirtualDevice };

// An open handle of one of the emulated drivers. It keeps its connection's drivers;
// once that connection is gone it refuses every request.
class DriverFile final : public kernel::DeviceFile {
public:
    DriverFile(std::shared_ptr<EmulatedDrivers> drivers, DriverKind kind)
        : drivers_(std::move(drivers)), kind_(kind) {}

    BOOL Control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                 DWORD* returned) override {
        // The handle shares ownership of its drivers, so their address cannot be reused by a later
        // connection while the handle is open. Unequal pointers therefore mean that the bench was
        // disconnected or replaced, even if the same backend was connected again.
        if (drivers_.get() != Current().drivers.get()) {
            *returned = 0;
            SetLastError(ERROR_DEVICE_NOT_CONNECTED);
            return FALSE;
        }
        return kind_ == DriverKind::Toolkit
                   ? drivers_->toolkit.Control(code, in, inSize, out, outSize, returned)
                   : drivers_->vxd.Control(code, in, inSize, out, outSize, returned);
    }

private:
    std::shared_ptr<EmulatedDrivers> drivers_;
    DriverKind kind_;
};

// The name must begin with the four-character prefix: "\\.\PORTDRV6" becomes "PORTDRV6". The view
// refers to the caller's text and owns nothing.
std::string_view WithoutDevicePrefix(const char* name) {
    std::string_view text(name);
    return text.substr(4);  // "\\.\"
}

// The factory looks up the connection when a device is opened, not when it is registered, so it
// captures only the kind.
void RegisterDriver(const char* deviceName, DriverKind kind) {
    kernel::RegisterDevice(WithoutDevicePrefix(deviceName),
                           [kind](DWORD, DWORD, DWORD) -> std::unique_ptr<kernel::DeviceFile> {
                               if (!Current().drivers) {
                                   SetLastError(ERROR_DEVICE_NOT_CONNECTED);
                                   return nullptr;
                               }
                               return std::make_unique<DriverFile>(Current().drivers, kind);
                           });
}

}  // namespace

// The parameter holds its own reference, so passing the backend that is already connected survives
// the Disconnect below. A null backend leaves the bus disconnected.
void Connect(std::shared_ptr<PortBackend> backend) {
    Disconnect();
    if (!backend) return;
    Current().backend = std::move(backend);
    Current().drivers = std::make_shared<EmulatedDrivers>();
    detail::connectedBackend = Current().backend.get();
    RegisterDriver(toolkit::kDeviceName, DriverKind::Toolkit);
    RegisterDriver(vxd::kDeviceName, DriverKind::VirtualDevice);
    kernel::SetBenchDescription(Current().backend->Description());
}

// Also runs when nothing is connected, as on the first Connect. The raw pointer is cleared before
// the owner is released, so it never refers to a destroyed backend.
void Disconnect() {
    kernel::UnregisterDevice(WithoutDevicePrefix(toolkit::kDeviceName));
    kernel::UnregisterDevice(WithoutDevicePrefix(vxd::kDeviceName));
    kernel::SetBenchDescription({});
    detail::connectedBackend = nullptr;
    Current().drivers.reset();
    Current().backend.reset();
}

bool Connected() { return detail::connectedBackend != nullptr; }

PortBackend* Backend() { return detail::connectedBackend; }

std::string AnnounceTest(const TestAnnouncement& test) {
    return detail::connectedBackend == nullptr ? std::string() : detail::connectedBackend->TestStarting(test);
}

EmulatedDrivers* Drivers() { return Current().drivers.get(); }

}  // namespace ports
