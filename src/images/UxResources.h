#pragma once
// The component library's module resources (listed in resources/resources.txt and
// built in by the build): its pointers "UX_HANDCUR" and "UX_DRAGCUR" and the
// calculator's key pictures "CALCBTNS". Any code may
// also find the module by its name, FindResourceModule("ux").
#include "platform/runtime/Resources.h"

namespace ux {
HINSTANCE ResourceModule();
// A text of the library's string table.
inline AnsiString LibraryText(int id) { return fw::LoadResourceString(ResourceModule(), id); }
}  // namespace ux
