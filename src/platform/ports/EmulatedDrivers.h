#pragma once
// The two emulated bench drivers of the current connection and their shared request
// log. They live from ports::Connect to ports::Disconnect.
#include "platform/ports/DriverToolkitDevice.h"
#include "platform/ports/RequestLog.h"
#include "platform/ports/VirtualPortDevice.h"

namespace ports {

struct EmulatedDrivers {
    RequestLog log;
    DriverToolkitDevice toolkit{log};
    VirtualPortDevice vxd{log};
};

// The drivers of the connected backend; null while nothing is connected.
EmulatedDrivers* Drivers();

}  // namespace ports
