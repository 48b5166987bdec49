#pragma once
// The desktop's message bus, as the program's window system finds it at start.

namespace fw::detail {

// Where the environment names no session bus (DBUS_SESSION_BUS_ADDRESS) and none
// listens at the user's standard place ($XDG_RUNTIME_DIR/bus), tells the bus library
// that there is none. Qt's accessibility bridge asks for the session bus when the
// first control is made; without a bus the library would launch one: a child process
// looked for along the PATH while the first window waits, and, where the launcher is
// installed, a bus daemon that outlives the program. The program itself talks to no
// bus. True when it told; a bus the environment names or that listens is left alone.
bool KeepToExistingSessionBus();

}  // namespace fw::detail
