// The zip component's window-layer needs, served by the framework: its message box,
// Application->ProcessMessages while a library works, and the screen cursor.
#include "zip/ZipUi.h"

#include <chrono>

#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Screen.h"

namespace zip::detail {

void ShowZipBox(const AnsiString& text) { ShowMessage(text); }

void ProcessWindowMessages() { Application->ProcessMessages(); }

void KeepWindowsResponsive() {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point lastPass;  // the epoch: the first report passes the events
    const Clock::time_point now = Clock::now();
    if (now - lastPass < std::chrono::milliseconds(20)) return;
    lastPass = now;
    ProcessWindowMessages();
}

int ShowHourglass() {
    int previous = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
    return previous;
}

void RestoreCursor(int cursor) { Screen->SetCursor(cursor); }

}  // namespace zip::detail
