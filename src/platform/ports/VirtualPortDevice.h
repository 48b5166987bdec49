#pragma once
// The emulated virtual device "\\.\duvuvadaro1.VXD": a port read (1001) or a port
// write (1002) per request, each on the port bus.
#include "platform/kernel/WinTypes.h"
#include "platform/ports/RequestLog.h"
#include "platform/ports/VirtualDeviceRecords.h"

namespace ports {

class VirtualPortDevice {
public:
    explicit VirtualPortDevice(RequestLog& log) : log_(log) {}

    // One DeviceIoControl request. A port the bus refuses gives FALSE with
    // ERROR_ACCESS_DENIED.
    BOOL Control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned);

private:
    void Record(DWORD code, const void* in, DWORD inSize, DWORD outSize, bool accepted,
                std::uint8_t value);

    RequestLog& log_;
};

}  // namespace ports
