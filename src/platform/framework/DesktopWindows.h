#pragma once
// Top-level windows of every program on the desktop, as far as the X server shows
// them: found by the class of the form they show and by their title, and brought to
// the front through the window manager. This is how a second copy of the program
// finds the first one and raises it.
//
// Each form the program shows carries its class name ("TForm1") as the class of its
// X window (WM_CLASS), and the main form also carries the application's title, so
// that other copies can find "the application's window" by that title as well as by
// the form's caption. Without an X display (the offscreen platform, Wayland) there
// is no desktop to search: nothing is found and nothing can be raised.
#include <cstdint>

#include "platform/runtime/AnsiString.h"

class TCustomForm;

namespace fw {

// A top-level window on the X server (its window id), of any program.
struct DesktopWindow {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const DesktopWindow&) const = default;
};

// The windows on the desktop can be searched and raised (an X display).
bool DesktopWindowsVisible();

// The first top-level window whose class is ClassName and whose title is Title (its
// caption, or for a main form also its application's title); an empty ClassName or
// Title matches any. Both empty: none. With OtherProgramsOnly the windows of this
// process are passed over.
DesktopWindow FindDesktopWindow(const AnsiString& ClassName, const AnsiString& Title, bool OtherProgramsOnly = false);

// The first top-level window of the process Pid (as its windows state it) whose class
// is ClassName (empty: any class); none for pid 0.
DesktopWindow FindProcessWindow(long Pid, const AnsiString& ClassName);

// The window is minimised (iconic) by the window manager.
bool DesktopWindowMinimized(DesktopWindow Target);
// The window's process id as the window states it (0 unknown).
long DesktopWindowProcess(DesktopWindow Target);
// Restores a minimised window, or brings it to the front and activates it: asked of
// the window manager (its "activate window" request), or done directly on an X
// server without one. False for no window or no display.
bool RestoreDesktopWindow(DesktopWindow Target);
// The window the window manager reports as active (none when it does not say).
DesktopWindow ActiveDesktopWindow();

// The program's windows are listed in the desktop's taskbar (the window manager's list
// of windows to switch between), as they are by default. Turned off, every window of
// the program - those shown now and those shown later - asks the window manager to
// leave it out of the taskbar and the pager (_NET_WM_STATE_SKIP_TASKBAR and
// _NET_WM_STATE_SKIP_PAGER); turned on again, it asks to be listed. Without a window
// manager the windows' state is written for the next one to read. Nothing is asked
// without an X display.
void SetShownInTaskbar(bool Shown);
bool ShownInTaskbar();
// The window asks to be left out of the taskbar (its state holds SKIP_TASKBAR).
bool DesktopWindowSkipsTaskbar(DesktopWindow Target);
// The X window of a shown form (none for a form not shown yet, or without a display).
DesktopWindow DesktopWindowOf(const TCustomForm* Form);

namespace detail {
// Gives the form's shown window its class (and, for the main form, the application's
// title) so other programs can find it, and its place in the taskbar. Called by the
// form when it is shown.
void MarkDesktopWindow(TCustomForm* Form);
// Asks that the form's window (when it has one) be listed in the taskbar, or left out.
void PlaceFormInTaskbar(const TCustomForm* Form, bool Shown);
}  // namespace detail

}  // namespace fw
