/*
 * Forwards to the framework's calls, moving each TWndMethod on so that no second copy of the
 * callable is made.
 */
#include "gauges/GvWindowHandles.h"

#include <utility>

HWND Vi_AllocateHWnd(TWndMethod Method) { return AllocateHWnd(std::move(Method)); }

void Vi_DeallocateHWnd(HWND Wnd) { DeallocateHWnd(Wnd); }

WNDPROC Vi_MakeObjectInstance(TWndMethod Method) { return MakeObjectInstance(std::move(Method)); }

void Vi_FreeObjectInstance(WNDPROC ObjectInstance) { FreeObjectInstance(ObjectInstance); }
