#pragma once
// Hidden windows: a window procedure behind a handle, for components that take timer
// ticks and posted messages without being a control.
//
//     window_ = AllocateHWnd([this](TMessage& m) { WndProc(m); });
//     SetTimer(window_, 1, 250);                  // WM_TIMER, WParam 1, every 250 ms
//     PostMessage(window_, WM_USER, 0, 0);        // from any thread: runs when the loop does
//     ...
//     KillTimer(window_, 1);  DeallocateHWnd(window_);
//
// Everything reaches the procedure on the window thread, from the event loop. Handles
// are never reused: a message posted to a window that has been released is dropped,
// and calls with such a handle fail. An exception from the procedure goes to the
// application's HandleException.
//
// An object instance is a window procedure as a plain function, for what takes one
// in place of a method (a window class, a subclassed window):
//
//     WNDPROC proc = MakeObjectInstance([this](TMessage& m) { WndProc(m); });
//     LRESULT r = proc(wnd, WM_USER, 0, 0);     // runs WndProc, returns its Result
//     ...
//     FreeObjectInstance(proc);
#include <cstdint>

#include "platform/framework/Messages.h"

struct HWND__;
using HWND = HWND__*;
using UINT_PTR = std::uintptr_t;
using WNDPROC = LRESULT (*)(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// Makes a hidden window whose procedure is Method (window thread only).
HWND AllocateHWnd(TWndMethod Method);
// Releases it with its timers; its posted messages not yet delivered are dropped.
void DeallocateHWnd(HWND Wnd);
bool IsWindow(HWND Wnd);

// How many object instances may live at once.
constexpr int kMaxObjectInstances = 512;
// A plain procedure that hands each call to Method as a message (on the calling
// thread) and returns the message's Result; valid until FreeObjectInstance. An
// exception from Method goes to the application's HandleException. Raises an
// Exception when kMaxObjectInstances are already live.
WNDPROC MakeObjectInstance(TWndMethod Method);
// Releases the instance; its slot may be handed out again. A released or unknown
// instance (or null) is left alone; a call through a released one returns 0 and
// reaches no method.
void FreeObjectInstance(WNDPROC ObjectInstance);

// Calls the procedure now and returns the result (window thread only; 0 for no window).
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// Queues the message for the procedure; from any thread. FALSE for no window.
BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
// PeekMessage's RemoveMsg: leave the message queued, or take it out.
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
// The oldest message posted to the window and not yet delivered whose number lies in
// FilterMin .. FilterMax (both 0: any number); TRUE and Message filled when there is
// one, which PM_REMOVE takes out of the queue. Any thread.
BOOL PeekMessage(TMessage& Message, HWND Wnd, UINT FilterMin, UINT FilterMax, UINT RemoveMsg);
// The default answer to a message nobody handles: 0.
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// Sends WM_TIMER (WParam: IDEvent) every Elapse milliseconds; a timer of the same id
// on the window is replaced. Returns IDEvent, or 0 for no window.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse);
BOOL KillTimer(HWND Wnd, UINT_PTR IDEvent);
