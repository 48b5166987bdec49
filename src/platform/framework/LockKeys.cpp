/*
 * Reads and switches the keyboard's lock keys through Xlib and its keyboard extension. Each public
 * function fetches the X display first and answers false without one. Reading combines the lock
 * state with the key's physical state; switching sends a request and then waits for the server
 * with XSync, so that a later read meets the new state.
 */
#include "platform/framework/LockKeys.h"

#include "platform/framework/X11Display.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

KeySym SymOf(fw::LockKey key) {
    switch (key) {
    case fw::LockKey::Num: return XK_Num_Lock;
    case fw::LockKey::Caps: return XK_Caps_Lock;
    case fw::LockKey::Scroll: return XK_Scroll_Lock;
    }
    return NoSymbol;
}

const char* IndicatorOf(fw::LockKey key) {
    switch (key) {
    case fw::LockKey::Num: return "Num Lock";
    case fw::LockKey::Caps: return "Caps Lock";
    case fw::LockKey::Scroll: return "Scroll Lock";
    }
    return "";
}

// The key map has one bit for each key code: code 77 is bit 5 of byte 9. Code 0 means that the
// keyboard has no such key.
bool Held(Display* display, fw::LockKey key) {
    const KeyCode code = XKeysymToKeycode(display, SymOf(key));
    if (code == 0) return false;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    return (keys[code / 8] & (1 << (code % 8))) != 0;
}

// The named indicator is asked first; the modifier state is only the fallback.
bool Locked(Display* display, fw::LockKey key) {
    Bool on = False;
    const Atom name = XInternAtom(display, IndicatorOf(key), False);
    if (XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr)) return on != False;
    // No indicator of that name: the locked modifiers tell for Num and Caps Lock.
    if (key == fw::LockKey::Scroll) return false;
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return false;
    const unsigned mask = key == fw::LockKey::Caps ? LockMask : XkbKeysymToModifiers(display, XK_Num_Lock);
    return (state.locked_mods & mask) != 0;
}

// Scroll Lock locks no modifier a program could lock: it is switched through the
// keyboard's indicator of that name, where the server has one.
bool SetScrollLock(Display* display, bool on) {
    const Atom name = XInternAtom(display, IndicatorOf(fw::LockKey::Scroll), False);
    // Asked first only to learn whether the indicator exists; without it there is nothing to
    // switch.
    if (!XkbGetNamedIndicator(display, name, nullptr, nullptr, nullptr, nullptr)) return false;
    const bool done = XkbSetNamedIndicator(display, name, True, on ? True : False, False, nullptr) != False;
    XSync(display, False);
    return done;
}

}  // namespace

bool fw::LockKeysVisible() { return fw::detail::X11Display() != nullptr; }

bool fw::LockKeyOn(LockKey key) {
    Display* display = fw::detail::X11Display();
    return display && (Locked(display, key) || Held(display, key));
}

bool fw::SetLockKey(LockKey key, bool on) {
    Display* display = fw::detail::X11Display();
    if (!display) return false;
    if (key == LockKey::Scroll) return SetScrollLock(display, on);
    // Caps Lock has a fixed modifier, while Num Lock's depends on the keyboard map and is looked
    // up; 0 means that none is bound to it. The mask limits the call below to this one lock.
    const unsigned mask = key == LockKey::Caps ? LockMask : XkbKeysymToModifiers(display, XK_Num_Lock);
    if (mask == 0) return false;
    const bool done = XkbLockModifiers(display, XkbUseCoreKbd, mask, on ? mask : 0) != False;
    XSync(display, False);
    return done;
}
