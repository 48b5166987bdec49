#pragma once
// Real port I/O on Linux: the process asks for the ranges it needs with ioperm and
// then reads and writes with the processor's port instructions. That needs root or
// the CAP_SYS_RAWIO capability and an x86 processor; where it is not granted the
// backend refuses to start with a message that says so. A port outside the granted
// ranges is refused (the processor would fault on it).
//
// One program drives a card at a time: each range is claimed with a lock file of the
// machine's ("dyno-ports-0x1B0.lock" in the system's lock folder) for as long as the
// backend lives; a range another running process holds is refused (EPortInUse, naming
// that process). A program that ended in any way leaves no claim behind.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/InstanceLock.h"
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
// Whether this processor has port instructions at all (x86).
bool ProcessorHasPortInstructions();

// The folder that holds the claims on port ranges: the system's lock folder shared by
// all users (/run/lock), else the temporary folder.
std::string PortClaimFolder();

class LinuxPortBackend final : public PortBackend {
public:
    // Claims and asks for every range; throws EPortInUse naming the first range
    // another process holds, else EPortAccess naming the first range refused.
    explicit LinuxPortBackend(std::vector<PortRange> ranges,
                              PortInstructions instructions = SystemPortInstructions(),
                              const std::string& claimFolder = PortClaimFolder());
    ~LinuxPortBackend() override;

    std::uint8_t In(std::uint16_t port) override;
    void Out(std::uint16_t port, std::uint8_t value) override;
    std::string Description() const override { return "Linux port I/O"; }

    // Why the system refused a range (errno of ioperm), and what to do about it.
    static std::string RefusalMessage(const PortRange& range, int errnoValue,
                                      bool hasPortInstructions = ProcessorHasPortInstructions());

private:
    void Claim(const std::string& claimFolder);
    bool Granted(std::uint16_t port) const;
    [[noreturn]] void RefuseOutside(std::uint16_t port) const;

    std::vector<PortRange> ranges_;
    PortInstructions instructions_;
    std::vector<bool> granted_;
    std::vector<std::unique_ptr<kernel::InstanceLock>> claims_;
};

}  // namespace ports
