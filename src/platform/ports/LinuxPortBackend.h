#pragma once
// Real port I/O on Linux: the process asks for the ranges it needs with ioperm and
// then reads and writes with the processor's port instructions. That needs root or
// the CAP_SYS_RAWIO capability and an x86 processor; where it is not granted the
// backend refuses to start with a message that says so. A port outside the granted
// ranges is refused (the processor would fault on it).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ports/PortBus.h"

namespace ports {

struct PortRange {
    std::uint16_t first;
    std::uint16_t count;
};

// The permission call and the port instructions, replaceable for tests.
struct PortInstructions {
    int (*ioperm)(unsigned long from, unsigned long count, int turnOn);  // 0 or -1 with errno
    std::uint8_t (*inb)(std::uint16_t port);
    void (*outb)(std::uint16_t port, std::uint8_t value);
};

// The host's own: ioperm, inb and outb (on x86; elsewhere a permission call that
// always fails with ENOSYS).
PortInstructions SystemPortInstructions();

class LinuxPortBackend final : public PortBackend {
public:
    // Asks for every range; throws EPortAccess naming the first range refused.
    explicit LinuxPortBackend(std::vector<PortRange> ranges,
                              PortInstructions instructions = SystemPortInstructions());
    ~LinuxPortBackend() override;

    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;
    std::string Description() const override { return "Linux port I/O"; }

    static std::string RefusalMessage(const PortRange& range, int errnoValue);

private:
    bool Granted(std::uint16_t port) const;
    [[noreturn]] void RefuseOutside(std::uint16_t port) const;

    std::vector<PortRange> ranges_;
    PortInstructions instructions_;
    std::vector<bool> granted_;
};

}  // namespace ports
