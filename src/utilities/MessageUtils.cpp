// Message removal, the event-keeping wait, message boxes and the beep.
#include "utilities/MessageUtils.h"

#include <algorithm>

#include "platform/framework/Application.h"
#include "platform/framework/Screen.h"
#include "platform/kernel/Clock.h"
#include "platform/runtime/SysUtils.h"
#include "utilities/Beep.h"
#include "utilities/CtrlUtils.h"
#include "images/UxResources.h"

void KillMessage(HWND Wnd, UINT Msg) {
    TMessage removed;
    // A peek limited to Msg can still hand back WM_QUIT, so the number of the message taken is
    // checked.
    if (PeekMessage(removed, Wnd, Msg, Msg, PM_REMOVE) && removed.Msg == WM_QUIT)
        PostMessage(Wnd, WM_QUIT, removed.WParam, 0);
}

void Delay(long MSecs) {
    const DWORD start = GetTickCount();
    for (;;) {
        Application->ProcessMessages();
        const DWORD now = GetTickCount();
        const long passed = static_cast<long>(now - start);
        // These tests also keep the remainder below positive: a negative one would become a huge
        // DWORD and a very long sleep. With 12 ms asked for and 10 passed, the last rest is 2 ms,
        // not 5.
        if (now < start || MSecs <= 0 || passed >= MSecs) return;
        // Rest a little between rounds: events that come meanwhile wait at most this.
        Sleep(static_cast<DWORD>(std::min<long>(MSecs - passed, 5)));
    }
}

int MsgBox(const AnsiString& Msg, const AnsiString& Caption, int Flags) {
    return Application->MessageBox(Msg, Caption, Flags);
}

short MsgDlg(const AnsiString& Msg, TMsgDlgType AType, TMsgDlgButtons AButtons, int HelpCtx) {
    return static_cast<short>(MessageDlg(Msg, AType, AButtons, HelpCtx));
}

void NotImplemented() {
    // A wait cursor set by the operation that called this would otherwise stay over the message
    // box and after Abort.
    Screen->SetCursor(crDefault);
    MessageDlg(ResStr(fw::LoadResourceString(ux::ResourceModule(), 61257)), mtInformation, TMsgDlgButtons{mbOK}, 0);
    Abort();
}

void Beep() { ux::MessageBeep(); }
