#pragma once
// A key the user holds down on the X server: the server repeats it while its keyboard
// auto-repeat is on (as a desktop has it; a fresh virtual server may not).
namespace testsupport {

// Turns the X server's keyboard auto-repeat on (what `xset r on` does); false without
// an X display.
bool TurnKeyRepeatOn();

}  // namespace testsupport
