#pragma once
// Window messages: the record a control's window procedure gets, the message numbers
// the framework sends, and the accelerator test of captions.
//
// Every control has a message path: Perform(Msg, WParam, LParam) passes the message
// to the hooks attached before (TControl::HookWindow; one that sets Handled swallows
// it), then to WindowProc (WndProc unless replaced), then to the hooks attached after.
// A component handles a message by overriding WndProc, switching on Message.Msg and
// calling the inherited WndProc for the rest; the base maps the change notifications
// (CM_TEXTCHANGED, CM_FONTCHANGED, ...) onto the matching virtual CM... methods.
//
// What the framework sends, and when:
//   CM_ENABLEDCHANGED, CM_VISIBLECHANGED, CM_COLORCHANGED, CM_FONTCHANGED,
//   CM_TEXTCHANGED, CM_CURSORCHANGED, CM_SHOWHINTCHANGED   the property changed
//   CM_CTL3DCHANGED, CM_BIDIMODECHANGED
//   CM_PARENTFONTCHANGED, CM_PARENTCOLORCHANGED            the parent's, followed
//   CM_PARENTCTL3DCHANGED, CM_PARENTBIDIMODECHANGED
//   CM_MOUSEENTER, CM_MOUSELEAVE                           the mouse crossed the edge
//   CM_ENTER, CM_EXIT, WM_SETFOCUS, WM_KILLFOCUS           the focus moved
//   CM_FOCUSCHANGED (LParam: the control)                  to a window and its controls
//   CM_DIALOGKEY (WParam: VK_RETURN or VK_ESCAPE)          sent to a window by a control
//                                                          that passes the key on: the
//                                                          default or cancel button
//   CM_DIALOGCHAR (WParam: character)                      an accelerator key, to a window
//                                                          and its controls until one
//                                                          sets Result (see IsAccel)
//   WM_SIZE (LParam: width | height << 16)                 a windowed control's new size
//   WM_ACTIVATE, WM_NCACTIVATE (WParam: active)            a window was (de)activated
//   WM_GETMINMAXINFO (LParam: TMinMaxInfo*)                a window is shown or resized;
//                                                          the answer bounds its size
//   WM_WININICHANGE, CM_WININICHANGE                       the system's settings changed
//                                                          (main-window hooks first)
// Mouse and keys reach controls through their virtual MouseDown, KeyDown, ... methods,
// not as messages; non-client messages (hit tests, the system menu) never arrive.
#include <cstdint>
#include <functional>

#include "platform/kernel/WinTypes.h"
#include "platform/runtime/AnsiString.h"
#include "platform/runtime/Types.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// A window procedure (TControl::WindowProc).
using TWndMethod = std::function<void(TMessage& Message)>;
// A hook of a control's messages: before the window procedure (Handled swallows the
// message) or after it (Handled is ignored; the result is already set).
using THookMessageEvent = std::function<void(TMessage& Message, bool& Handled)>;
// A hook of the application's main window: true when it handled the message, which
// then goes no further.
using TWindowHook = std::function<bool(TMessage& Message)>;
// Names a hook for its removal.
using THookId = int;

// The answer to WM_GETMINMAXINFO, in pixels.
struct TMinMaxInfo {
    TPoint ptReserved;
    TPoint ptMaxSize;      // the size of a maximised window
    TPoint ptMaxPosition;  // its position
    TPoint ptMinTrackSize;
    TPoint ptMaxTrackSize;
};

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_SETTINGCHANGE = WM_WININICHANGE;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;  // a window may realise its palette now
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE's WParam.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
// WM_SIZE's WParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
// WM_GETDLGCODE's answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// The framework's own messages.
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr UINT CM_WININICHANGE = CM_BASE + 37;
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 43;
constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 60;
constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 61;

// Packs and unpacks two 16-bit halves.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) | (low & 0xFFFF));
}
constexpr int LOWORD(LPARAM value) { return static_cast<int>(value & 0xFFFF); }
constexpr int HIWORD(LPARAM value) { return static_cast<int>((value >> 16) & 0xFFFF); }

// True when Caption marks the character (any letter case) as its accelerator: it
// follows a single '&' ("&&" is a plain '&').
bool IsAccel(WORD VK, const AnsiString& Caption);
