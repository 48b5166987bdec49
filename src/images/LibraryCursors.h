#pragma once
// The component library's two shared mouse pointers, a pointing hand and a drag
// pointer, kept in Screen's pointer table under fixed numbers that the library's
// controls select.
#include "platform/framework/Controls.h"

constexpr TCursor crUxHand = 14000;
constexpr TCursor crUxDrag = 14001;

// Loads both pointers into Screen's table; once per program run (later calls do
// nothing). Runs at start-up, after the window system has started.
void RegisterLibraryCursors();
