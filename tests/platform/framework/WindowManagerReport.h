#pragma once
// What a window manager tells a program when it minimises one of its windows. On the X
// server the window manager sets the window's WM_STATE to iconic; a bare server (no
// window manager, as the test command's virtual one) never does so by itself, so the
// test sets it as the window manager would. Elsewhere (the offscreen platform) the
// platform window takes the state directly.
class QWidget;

void ReportMinimisedByWindowManager(QWidget* window);
