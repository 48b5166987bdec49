#pragma once
// Message routines of the component library: taking a pending message out of a
// window's queue, a wait that keeps the program's windows working, message boxes, the
// notice for a function that does not exist, and the warning beep. Window thread only.
#include "platform/framework/Dialogs.h"
#include "platform/framework/WindowHandles.h"

// Takes the oldest pending message of that number for the window out of its queue.
// A quit message taken out is posted again with its exit code, so it is never lost.
void KillMessage(HWND Wnd, UINT Msg);
// Processes the program's events until MSecs milliseconds of the program's clock have
// passed (or the clock wrapped); 0 processes them once. It waits for events between
// rounds instead of spinning.
void Delay(long MSecs);
// The application's message box; returns the button pressed (IDOK, IDYES, ...).
int MsgBox(const AnsiString& Msg, const AnsiString& Caption, int Flags);
// MessageDlg with the same arguments.
short MsgDlg(const AnsiString& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons, int HelpCtx);
// Tells the user "Function not yet implemented" in an information box with an OK
// button, then ends the operation silently (Abort).
[[noreturn]] void NotImplemented();
// The warning beep.
void Beep();
