#pragma once
// Which access path start-up takes, by the system's version: the driver toolkit on
// Windows NT 4, 2000 and XP, the virtual device everywhere else (Windows 9x, later
// NT versions, and this system's own Linux host), with the text the main window
// shows for the version.
#include "platform/kernel/WinTypes.h"
#include "platform/runtime/AnsiString.h"

namespace bench {

struct AccessPathChoice {
    bool useDriverToolkit = false;
    bool hasText = false;  // no text is composed for versions the table does not name
    AnsiString text;
};

AccessPathChoice ChooseAccessPath(const OSVERSIONINFOA& version);

// Queries GetVersionExA and chooses; the text names the real system where the table
// composes none.
AccessPathChoice DetectAccessPath();

}  // namespace bench
