#include "platform/framework/SessionBus.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace fw::detail {
namespace {

// What the bus library takes for "no session bus": it neither connects nor launches.
constexpr const char* kNoBus = "disabled:";

bool Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// The per-user bus the library looks for before it would launch one.
bool UserBusListens() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    struct stat status {};
    return stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

}  // namespace

bool KeepToExistingSessionBus() {
    if (Named("DBUS_SESSION_BUS_ADDRESS") || UserBusListens()) return false;
    return setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1) == 0;
}

}  // namespace fw::detail
