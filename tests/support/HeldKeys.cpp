#include "support/HeldKeys.h"

#include <X11/Xlib.h>

namespace testsupport {

bool TurnKeyRepeatOn() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    XAutoRepeatOn(display);
    XKeyboardState state{};
    XGetKeyboardControl(display, &state);  // a round trip: the server has the change
    XCloseDisplay(display);
    return state.global_auto_repeat == AutoRepeatModeOn;
}

}  // namespace testsupport
