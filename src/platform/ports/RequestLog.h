#pragma once
// A record of the requests the emulated bench drivers receive, byte for byte, so that
// a test can check what a caller sent. Off until enabled; the bench's port accesses
// then cost nothing extra.
#include <cstdint>
#include <string>
#include <vector>

namespace ports {

struct DriverRequest {
    std::string device;               // "PORTDRV6" or "duvuvadaro1.VXD"
    std::uint32_t code = 0;
    std::vector<std::uint8_t> input;  // the input buffer as the caller sent it
    std::uint32_t outputSize = 0;
    bool accepted = false;            // what DeviceIoControl returned
    std::uint32_t status = 0;         // the driver toolkit's status word (0 for the VXD)
    std::vector<std::uint8_t> data;   // bytes moved through the value buffer or the port
};

class RequestLog {
public:
    void Enable(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }
    void Clear() { entries_.clear(); }
    void Add(DriverRequest request) { entries_.push_back(std::move(request)); }
    const std::vector<DriverRequest>& Entries() const { return entries_; }

private:
    bool enabled_ = false;
    std::vector<DriverRequest> entries_;
};

}  // namespace ports
