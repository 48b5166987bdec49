/*
 * Maps the fields of an OSVERSIONINFOA to an access path and a text. DetectAccessPath fetches the
 * version and passes it to ChooseAccessPath, which branches on the platform id and leaves Windows
 * 9x and NT to a helper each. A version that no branch names yields a default AccessPathChoice,
 * whose false hasText tells DetectAccessPath to supply the text itself.
 */
#include "bench/VersionDetection.h"

#include <cstring>

#include "platform/kernel/Version.h"
#include "platform/runtime/Format.h"

namespace bench {
namespace {

AnsiString ServicePack(const OSVERSIONINFOA& version) {
    // strnlen stops at the array's end, so a text that fills it without a terminator is not read
    // past.
    return AnsiString(version.szCSDVersion, strnlen(version.szCSDVersion, sizeof version.szCSDVersion));
}

AccessPathChoice Text(bool toolkit, const AnsiString& text) { return AccessPathChoice{toolkit, true, text}; }

AccessPathChoice Windows9x(const OSVERSIONINFOA& version) {
    switch (version.dwMinorVersion) {
        case 0: return Text(false, "Windows 95");
        case 10: return Text(false, "Windows 98");
        case 90: return Text(false, "Windows Me");
        default: return AccessPathChoice{};
    }
}

AccessPathChoice WindowsNt(const OSVERSIONINFOA& version) {
    const int major = static_cast<int>(version.dwMajorVersion);
    const int minor = static_cast<int>(version.dwMinorVersion);
    if (major == 5 && minor == 0) return Text(true, Format("Windows 2000 With %s", ServicePack(version)));
    if (major == 5 && minor == 1) return Text(true, Format("Windows XP %s", ServicePack(version)));
    if (major <= 4) return Text(true, Format("Windows NT %d.%d with %s", major, minor, ServicePack(version)));
    // Reached by 5.2 and by majors from 6 up: 6.1 gives "Windows 6.1 " and no toolkit.
    return Text(false, Format("Windows %d.%d ", major, minor));
}

}  // namespace

AccessPathChoice ChooseAccessPath(const OSVERSIONINFOA& version) {
    switch (version.dwPlatformId) {
        case VER_PLATFORM_WIN32s:
            return Text(false, Format("%d.%d", static_cast<int>(version.dwMajorVersion),
                                      static_cast<int>(version.dwMinorVersion)));
        case VER_PLATFORM_WIN32_WINDOWS: return Windows9x(version);
        case VER_PLATFORM_WIN32_NT: return WindowsNt(version);
        default: return AccessPathChoice{};
    }
}

AccessPathChoice DetectAccessPath() {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    AccessPathChoice choice;
    if (GetVersionExA(&version)) choice = ChooseAccessPath(version);
    // Also taken when the query fails, since choice then still holds its defaults.
    if (!choice.hasText) choice.text = kernel::SystemDescription().c_str();
    return choice;
}

}  // namespace bench
