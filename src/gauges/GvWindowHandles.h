#pragma once
// The family's window-handle calls, which its timer and system components make: each
// passes its argument unchanged to the framework's call of the same name.
#include "platform/framework/WindowHandles.h"

HWND Vi_AllocateHWnd(TWndMethod Method);
void Vi_DeallocateHWnd(HWND Wnd);
WNDPROC Vi_MakeObjectInstance(TWndMethod Method);
void Vi_FreeObjectInstance(WNDPROC ObjectInstance);
