#pragma once
// The X server's connection that Qt holds, for the services that talk to the X server
// itself (lock keys, other programs' windows, drawing on the whole screen). Null when
// the program does not run on an X display (the offscreen platform, Wayland).
#include "platform/runtime/Types.h"

struct _XDisplay;

namespace fw::detail {

_XDisplay* X11Display();
// The atom of that name on the X server, made when missing (0 without X).
unsigned long X11Atom(const char* name);
// The major opcode of the X input extension, whose events carry the pointer's input
// (-1 without X or without the extension).
int X11InputOpcode();
// Asks the X server to send the repeats of a held key as presses alone: without it each
// repeat comes as a release and a press, which a program busy at the moment cannot tell
// from the user letting the key go and pressing it again. False without X or where the
// server cannot.
bool X11DetectableAutoRepeat();
// The size in millimetres the X server gives its default screen; false without X.
bool X11ScreenMillimetres(TPoint& millimetres);
// The X server's pixels per inch: the resource Xft.dpi where the desktop set one (read
// afresh from the root window each time), else the default screen's width in pixels
// and millimetres; false without X (or a screen of no width in millimetres).
bool X11PixelsPerInch(int& pixelsPerInch);

// Passes over the X errors of the requests made on the connection while it lives (a
// window that went between a look at it and a request is no fault of the program).
class QuietXErrors {
public:
    explicit QuietXErrors(_XDisplay* display);
    ~QuietXErrors();
    QuietXErrors(const QuietXErrors&) = delete;
    QuietXErrors& operator=(const QuietXErrors&) = delete;

private:
    _XDisplay* display_;
    void (*previous_)() = nullptr;  // the error handler before, as Xlib gave it
};

}  // namespace fw::detail
