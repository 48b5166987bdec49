/*
 * Turns one device request into one byte access on the port bus and reports the outcome in the
 * Windows manner, as TRUE or as FALSE with a last-error code. Function code, buffer sizes and port
 * number are checked in that order before the bus is touched. Requests that fail these checks are
 * not logged; those that reach the bus are logged whether it accepts or refuses them.
 */
#include "platform/ports/VirtualPortDevice.h"

#include <cstring>

#include "platform/kernel/Errors.h"
#include "platform/ports/PortBus.h"

namespace ports {

BOOL VirtualPortDevice::Control(DWORD code, void* in, DWORD inSize, void* out, DWORD outSize,
                                DWORD* returned) {
    *returned = 0;
    if (code != vxd::kIoctlReadPort && code != vxd::kIoctlWritePort) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    bool reading = code == vxd::kIoctlReadPort;
    // Only a read needs the output buffer; a write may pass none.
    if (in == nullptr || inSize < sizeof(vxd::PortRequest) ||
        (reading && (out == nullptr || outSize < sizeof(vxd::PortRequest)))) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    vxd::PortRequest request;
    std::memcpy(&request, in, sizeof request);
    // Checked before narrowing, since 0x101B0 would otherwise be cut to port 0x1B0.
    if (request.port > 0xFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto port = static_cast<std::uint16_t>(request.port);
    // A write sends only the low byte: 0x1234 goes out as 0x34.
    std::uint8_t value = static_cast<std::uint8_t>(request.value);
    try {
        if (reading) {
            // A refusal throws here, before the output buffer is written.
            value = ports::in(port);
            vxd::PortRequest answer{value, 0};
            std::memcpy(out, &answer, sizeof answer);
            *returned = sizeof answer;
        } else {
            ports::out(port, value);
        }
    } catch (const EPortAccess&) {
        if (log_.Enabled()) Record(code, in, inSize, outSize, false, 0);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (log_.Enabled()) Record(code, in, inSize, outSize, true, value);
    return TRUE;
}

void VirtualPortDevice::Record(DWORD code, const void* in, DWORD inSize, DWORD outSize,
                               bool accepted, std::uint8_t value) {
    DriverRequest request;
    request.device = "duvuvadaro1.VXD";
    request.code = code;
    const auto* bytes = static_cast<const std::uint8_t*>(in);
    request.input.assign(bytes, bytes + inSize);
    request.outputSize = outSize;
    request.accepted = accepted;
    // A refused request keeps its data empty, which tells it apart from an accepted transfer of
    // the value 0.
    if (accepted) request.data = {value};
    log_.Add(std::move(request));
}

}  // namespace ports
