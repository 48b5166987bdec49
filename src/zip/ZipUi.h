#pragma once
// What the zip component needs of the window layer, in one place: a message box,
// processing the waiting window messages while a library works, the hourglass
// cursor and the password dialog. Implemented over the framework (ZipUi.cpp).
#include "platform/runtime/AnsiString.h"
#include "platform/runtime/Set.h"

class TComponent;
enum TPasswordButton : int;

namespace zip::detail {

void ShowZipBox(const AnsiString& text);
void ProcessWindowMessages();
// ProcessWindowMessages from a library's callback: at most every 20 ms, so the
// windows stay responsive through a long operation while a short one (a test file
// of a few kilobytes) is not slowed by an event pass per report.
void KeepWindowsResponsive();
// Shows the hourglass; returns the cursor to restore.
int ShowHourglass();
void RestoreCursor(int cursor);
// Shows the password dialog (OK always, plus the buttons asked for) and returns its
// modal result (mrOk, mrCancel, mrNoToAll, mrAbort, ...); text gets the edit's text.
int RunPasswordDialog(TComponent* owner, const AnsiString& caption, const AnsiString& prompt,
                      Set<TPasswordButton> buttons, AnsiString& text);

}  // namespace zip::detail
