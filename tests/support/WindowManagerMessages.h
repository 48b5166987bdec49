#pragma once
// What a window manager sends a program's window: a WM_PROTOCOLS message such as the
// close its close button and Alt+F4 send (WM_DELETE_WINDOW) or a ping
// (_NET_WM_PING), from a connection of its own to the X server, as a window manager
// is another client. False without an X display.
//
//     testsupport::SendWindowManagerProtocol(form->Widget()->winId(), "WM_DELETE_WINDOW");
namespace testsupport {

bool SendWindowManagerProtocol(unsigned long window, const char* protocol, long stamp = 0);

}  // namespace testsupport
