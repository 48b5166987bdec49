#pragma once
// The names in an X window's _NET_WM_STATE as the X server holds them (empty without
// an X display). Apart from the tests' other files: Xlib's names clash with theirs.
#include <cstdint>
#include <set>
#include <string>

std::set<std::string> WindowStateNames(std::uint32_t window);
