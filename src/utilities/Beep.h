#pragma once
// The short warning sound of a refused key or a step on a read-only edit.
#include <functional>

namespace ux {

// Sounds the warning (the window system's beep), or runs the installed handler.
void MessageBeep();
// Installs a handler in place of the sound (a test counts the beeps); an empty
// handler restores the sound.
void SetBeepHandler(std::function<void()> handler);

}  // namespace ux
