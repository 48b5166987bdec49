#pragma once
// The X server's connection that Qt holds, for the services that talk to the X server
// itself (lock keys, other programs' windows, drawing on the whole screen). Null when
// the program does not run on an X display (the offscreen platform, Wayland).
struct _XDisplay;

namespace fw::detail {

_XDisplay* X11Display();

}  // namespace fw::detail
