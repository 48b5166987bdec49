/*
 * Answers version queries from one process-wide state that holds an optional chosen version and
 * the text of the connected bench. The setters replace parts of that state under its mutex, and
 * readers copy what they need out under the same mutex. When no version has been chosen,
 * GetVersionExA asks uname on each call and builds the service text from the host names and the
 * bench.
 */
#include "platform/kernel/Version.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/kernel/Errors.h"

namespace {

struct ReportedVersion {
    // Tells a version that was set, even one of all zeros, from none, in which case GetVersionExA
    // reports the host.
    bool chosen = false;
    DWORD platformId = 0;
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;
    std::string servicePack;
};

struct VersionState {
    std::mutex mutex;
    ReportedVersion reported;
    std::string bench;
};

// Built on the first call, so code that runs during static initialisation can use it too.
VersionState& State() {
    static VersionState state;
    return state;
}

struct HostRelease {
    std::string system = "Linux";
    std::string release;
    std::string machine;
    DWORD major = 0;
    DWORD minor = 0;
    DWORD patch = 0;
};

HostRelease QueryHost() {
    HostRelease host;
    utsname names{};
    if (uname(&names) == 0) {
        host.system = names.sysname;
        host.release = names.release;
        host.machine = names.machine;
        unsigned major = 0, minor = 0, patch = 0;
        // Scanning stops at the first mismatch and leaves the remaining numbers 0:
        // "6.1.0-13-generic" gives 6, 1, 0, and "6.1-custom" gives 6, 1, 0 as well.
        std::sscanf(names.release, "%u.%u.%u", &major, &minor, &patch);
        host.major = major;
        host.minor = minor;
        host.patch = patch;
    }
    return host;
}

}  // namespace

namespace kernel {

void SetReportedVersion(DWORD platformId, DWORD major, DWORD minor, DWORD build,
                        std::string servicePack) {
    std::lock_guard lock(State().mutex);
    State().reported = {true, platformId, major, minor, build, std::move(servicePack)};
}

void ResetReportedVersion() {
    std::lock_guard lock(State().mutex);
    State().reported = {};
}

void SetBenchDescription(std::string description) {
    std::lock_guard lock(State().mutex);
    State().bench = std::move(description);
}

std::string BenchDescription() {
    std::lock_guard lock(State().mutex);
    return State().bench;
}

std::string SystemDescription() {
    HostRelease host = QueryHost();
    std::string text = host.system;
    if (!host.release.empty()) text += " " + host.release;
    if (!host.machine.empty()) text += " (" + host.machine + ")";
    std::string bench = BenchDescription();
    text += ", " + (bench.empty() ? std::string("no bench connected") : bench);
    return text;
}

}  // namespace kernel

BOOL GetVersionExA(LPOSVERSIONINFOA versionInfo) {
    if (versionInfo == nullptr || versionInfo->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // The setting is copied and the lock dropped before the host branch, because SystemDescription
    // takes the same non-recursive mutex through BenchDescription and would deadlock under it.
    ReportedVersion answer;
    {
        std::lock_guard lock(State().mutex);
        answer = State().reported;
    }
    if (!answer.chosen) {
        HostRelease host = QueryHost();
        answer = {true, VER_PLATFORM_LINUX, host.major, host.minor, host.patch,
                  kernel::SystemDescription()};
    }
    versionInfo->dwMajorVersion = answer.major;
    versionInfo->dwMinorVersion = answer.minor;
    versionInfo->dwBuildNumber = answer.build;
    versionInfo->dwPlatformId = answer.platformId;
    // Zeroing first and copying at most 127 characters keeps the text terminated; a longer one is
    // cut.
    std::memset(versionInfo->szCSDVersion, 0, sizeof versionInfo->szCSDVersion);
    std::strncpy(versionInfo->szCSDVersion, answer.servicePack.c_str(),
                 sizeof versionInfo->szCSDVersion - 1);
    return TRUE;
}
