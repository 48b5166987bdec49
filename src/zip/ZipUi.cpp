// The zip component's window-layer needs, served by the framework: its message box,
// Application->ProcessMessages while a library works, and the screen cursor.
#include "zip/ZipUi.h"

#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Screen.h"

namespace zip::detail {

void ShowZipBox(const AnsiString& text) { ShowMessage(text); }

void ProcessWindowMessages() { Application->ProcessMessages(); }

int ShowHourglass() {
    int previous = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    return previous;
}

void RestoreCursor(int cursor) { Screen->SetCursor(cursor); }

}  // namespace zip::detail
