/*
 * Loads two pointers from the resource module into Screen's table; a missing one raises an
 * exception.
 */
#include "images/LibraryCursors.h"

#include "platform/framework/Screen.h"
#include "platform/runtime/SysUtils.h"
#include "images/UxResources.h"

namespace {

HCURSOR LoadLibraryCursor(const char* name) {
    HCURSOR cursor = LoadCursor(ux::ResourceModule(), name);
    if (!cursor) throw Exception(AnsiString("The pointer ") + name + " is missing from the program");
    return cursor;
}

}  // namespace

void RegisterLibraryCursors() {
    static bool registered = false;
    if (registered) return;
    Screen->SetCursors(crUxHand, LoadLibraryCursor("UX_HANDCUR"));
    Screen->SetCursors(crUxDrag, LoadLibraryCursor("UX_DRAGCUR"));
    // Set after both loads, so a call that failed can be repeated.
    registered = true;
}
