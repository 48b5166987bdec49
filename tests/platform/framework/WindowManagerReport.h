#pragma once
// What a window manager tells a program when it minimises or maximises one of its
// windows. On the X server with a window manager running, the window manager is asked
// to do it as a task bar asks it, and reports it in its own way; a bare server (no
// window manager, as the test command's virtual one) never does so by itself, so the
// test sets the window's WM_STATE to iconic (or its _NET_WM_STATE to maximised) as the
// window manager would. Elsewhere (the offscreen platform) the platform window takes the
// state directly.
class QWidget;

void ReportMinimisedByWindowManager(QWidget* window);
void ReportMaximisedByWindowManager(QWidget* window);
