#pragma once
// The requests of the bench's virtual device "\\.\duvuvadaro1.VXD": one port read or
// write each, with an 8-byte input and an 8-byte output buffer.
#include <cstdint>

namespace ports::vxd {

inline constexpr const char* kDeviceName = "\\\\.\\duvuvadaro1.VXD";

constexpr std::uint32_t kIoctlReadPort = 1001;   // in: port, unused; out: value, unused
constexpr std::uint32_t kIoctlWritePort = 1002;  // in: port, value; out: ignored

struct PortRequest {
    std::uint32_t port;
    std::uint32_t value;
};
static_assert(sizeof(PortRequest) == 8);

}  // namespace ports::vxd
