#include "platform/ports/LinuxPortBackend.h"

#include "platform/kernel/Directories.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define DYNO_HAS_PORT_IO 1
#endif

namespace ports {

namespace {

#ifdef DYNO_HAS_PORT_IO
int HostIoperm(unsigned long from, unsigned long count, int turnOn) {
    return ::ioperm(from, count, turnOn);
}
std::uint8_t HostInb(std::uint16_t port) { return ::inb(port); }
// The system's outb takes the value first and the port second, the reverse of this table's order,
// so the arguments are swapped here.
void HostOutb(std::uint16_t port, std::uint8_t value) { ::outb(value, port); }
#else
int HostIoperm(unsigned long, unsigned long, int) {
    errno = ENOSYS;
    return -1;
}
// With the system table this is not reached: the permission call above fails, so no port is ever
// marked as granted.
std::uint8_t HostInb(std::uint16_t) { return 0xFF; }
void HostOutb(std::uint16_t, std::uint8_t) {}
#endif

std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

}  // namespace

PortInstructions SystemPortInstructions() { return {HostIoperm, HostInb, HostOutb}; }

bool ProcessorHasPortInstructions() {
#ifdef DYNO_HAS_PORT_IO
    return true;
#else
    return false;
#endif
}

std::string PortClaimFolder() {
    std::error_code error;
    // The error_code overload makes a folder that is absent or unreadable count as "no" instead of
    // throwing.
    if (std::filesystem::is_directory("/run/lock", error)) return "/run/lock";
    std::string temp = kernel::SystemTempDirectory();
    // Claim adds its own slash before the file name. The size check keeps a bare "/" from becoming
    // an empty path.
    if (temp.size() > 1 && temp.back() == '/') temp.pop_back();
    return temp;
}

std::string LinuxPortBackend::RefusalMessage(const PortRange& range, int errnoValue, bool hasPortInstructions) {
    std::string text = "Port access to " + Hex(range.first) + "-" +
                       Hex(range.first + range.count - 1u) + " was refused (" +
                       std::strerror(errnoValue) + "). ";
    if (!hasPortInstructions)
        text += "This processor has no I/O port instructions. ";
    else if (errnoValue == ENOSYS)
        text += "The running kernel offers no port access: it was built without it (as the kernels of some "
                "virtual machines and containers are), so no program reaches the bench card on this system. ";
    else if (errnoValue == EPERM || errnoValue == EACCES)
        text += "Real bench I/O needs root or the CAP_SYS_RAWIO capability. ";
    text += "Unset DYNO_PORTS to run against the simulated bench.";
    return text;
}

// Runs from the constructor before any port permission is requested. If a later range is taken,
// the exception leaves the constructor and the claims already stored are destroyed with the member
// vector.
void LinuxPortBackend::Claim(const std::string& claimFolder) {
    for (const PortRange& range : ranges_) {
        auto claim = std::make_unique<kernel::InstanceLock>();
        if (!claim->Take(claimFolder + "/dyno-ports-" + Hex(range.first) + ".lock", true)) {
            const kernel::ProcessName holder = claim->Holder();
            const std::string who = holder.pid != 0 ? holder.Text() : "another program";
            throw EPortInUse(("The bench card's ports " + Hex(range.first) + "-" + Hex(range.first + range.count - 1u) +
                              " are in use by " + who +
                              ": one program drives a bench card at a time. End that program first.")
                                 .c_str(),
                             holder.pid);
        }
        claims_.push_back(std::move(claim));
    }
}

LinuxPortBackend::LinuxPortBackend(std::vector<PortRange> ranges, PortInstructions instructions,
                                   const std::string& claimFolder)
    : ranges_(std::move(ranges)), instructions_(instructions), granted_(0x10000, false) {
    // The sum is computed as int, so it cannot wrap at 16 bits: first 0xFFF8 with count 8 gives
    // 0x10000 and passes, count 9 is refused. An empty range is refused too, since its last port
    // would lie before its first.
    for (const PortRange& range : ranges_)
        if (range.count == 0 || range.first + range.count > 0x10000u)
            throw EPortAccess(("Invalid port range " + Hex(range.first) + " (+" +
                               std::to_string(range.count) + ")").c_str());
    Claim(claimFolder);
    for (std::size_t i = 0; i < ranges_.size(); ++i) {
        const PortRange& range = ranges_[i];
        errno = 0;
        if (instructions_.ioperm(range.first, range.count, 1) != 0) {
            // A replacement permission call may fail without setting errno; the cleared value then
            // reads as a plain lack of permission.
            int reason = errno != 0 ? errno : EPERM;
            // The destructor does not run when a constructor throws, so the ranges granted so far
            // are given back here.
            for (std::size_t j = 0; j < i; ++j)
                instructions_.ioperm(ranges_[j].first, ranges_[j].count, 0);
            throw EPortAccess(RefusalMessage(range, reason).c_str());
        }
        // The counter must be wider than 16 bits: for a range ending at 0xFFFF it has to reach
        // 0x10000 to stop the loop.
        for (unsigned port = range.first; port < range.first + range.count; ++port)
            granted_[port] = true;
    }
}

// Permissions are dropped in the body, before the members and with them the claims are destroyed,
// so the ranges are still claimed while this process can reach the ports.
LinuxPortBackend::~LinuxPortBackend() {
    for (const PortRange& range : ranges_) instructions_.ioperm(range.first, range.count, 0);
}

// The bitmap has 0x10000 entries, so every 16-bit port number is a valid index.
bool LinuxPortBackend::Granted(std::uint16_t port) const { return granted_[port]; }

void LinuxPortBackend::RefuseOutside(std::uint16_t port) const {
    throw EPortAccess(("Port " + Hex(port) +
                       " lies outside the bench's port ranges; the access was refused.")
                          .c_str());
}

std::uint8_t LinuxPortBackend::In(std::uint16_t port) {
    if (!Granted(port)) RefuseOutside(port);
    return instructions_.inb(port);
}

void LinuxPortBackend::Out(std::uint16_t port, std::uint8_t value) {
    if (!Granted(port)) RefuseOutside(port);
    instructions_.outb(port, value);
}

}  // namespace ports
