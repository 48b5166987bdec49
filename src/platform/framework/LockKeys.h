#pragma once
// The keyboard's lock keys (Num Lock, Caps Lock, Scroll Lock) as far as the desktop
// lets a program see them. On an X display the lock states come from the keyboard
// extension, and a lock key held down counts as on while it is held; Num Lock and
// Caps Lock are switched as locked modifiers, Scroll Lock through the keyboard's
// "Scroll Lock" indicator where the server has one. Elsewhere (Wayland, no display) nothing can be seen:
// LockKeysVisible answers false, every key reads off and switching does nothing.
namespace fw {

enum class LockKey { Num, Caps, Scroll };

bool LockKeysVisible();
// The key is locked on, or held down.
bool LockKeyOn(LockKey key);
// Switches the lock; false when the desktop does not let the program do it.
bool SetLockKey(LockKey key, bool on);

}  // namespace fw
