#pragma once
// GetVersionExA answers with a setting of this layer. By default it reports the Linux
// host itself (platform id VER_PLATFORM_LINUX, the kernel's release numbers and a
// service text naming Linux and the connected bench), which leads the program to its
// virtual-device access path and shows no Windows version that is not there.
#include <string>

#include "platform/kernel/WinTypes.h"

// Fills the record; its size field must be 148 (or larger), else FALSE with
// ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExA(LPOSVERSIONINFOA versionInfo);

namespace kernel {

// The answer GetVersionExA gives from now on (tests choose any platform).
void SetReportedVersion(DWORD platformId, DWORD major, DWORD minor, DWORD build,
                        std::string servicePack);
// Back to the host's own answer.
void ResetReportedVersion();

// Named by the port layer when a backend connects ("simulated bench", ...); empty
// when no bench is connected.
void SetBenchDescription(std::string description);
std::string BenchDescription();

// What really runs, for the program's system text: "Linux 6.1.0 (x86_64), simulated
// bench".
std::string SystemDescription();

}  // namespace kernel
