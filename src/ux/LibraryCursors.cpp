/*
 * Loads the library's two pointer pictures from the program's resources and registers them with
 * the screen, once per run.
 */
#include "ux/LibraryCursors.h"

#include <QtGlobal>

#include "platform/framework/Screen.h"
#include "platform/runtime/SysUtils.h"

// Q_INIT_RESOURCE declares the resource's loader, so it must run at global scope.
static void LoadCursorResources() { Q_INIT_RESOURCE(ux_cursors); }

namespace {

HCURSOR LoadCursorPicture(const char* path, int hotX, int hotY) {
    // A null handle becomes an exception here, so no empty cursor is registered.
    HCURSOR cursor = CreateCursorFromFile(path, hotX, hotY);
    if (!cursor) throw Exception(AnsiString("The pointer picture ") + path + " is missing from the program");
    return cursor;
}

}  // namespace

void RegisterLibraryCursors() {
    static bool registered = false;
    if (registered) return;
    LoadCursorResources();
    Screen->SetCursors(crUxHand, LoadCursorPicture(":/ux/cursors/handcur.xpm", 6, 1));
    Screen->SetCursors(crUxDrag, LoadCursorPicture(":/ux/cursors/dragcur.xpm", 0, 0));
    // Set last, so that a call that threw can be repeated.
    registered = true;
}
