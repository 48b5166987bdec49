#pragma once
// The window system's answers while the window thread is busy. A test loop keeps the
// window thread for minutes and handles no input; the window manager still pings the
// program's windows now and then, and takes a window that does not answer for a hung
// program (offering to kill it, test and all). So while a long piece of work calls the
// kernel's waits, the layer handles the window system's own events at intervals:
// pings, exposures and changes of the windows, never timers; input made meanwhile is
// dropped (it is not meant for the work, and acted on when the work is done it would
// start what the operator no longer means).
//
// A close the window manager asks for meanwhile is held, not carried out in the middle
// of the work: the work's own code may take it when it ends (TakeHeldClose) and decide
// what to do with it; a close left untaken is carried out as soon as the event loop is
// idle again, outside any modal window.
class TCustomForm;

namespace fw {

// Called by the kernel's wait hook on the window thread: handles the window system's
// events when the event loop has not run for a while (at most a few times a second).
// Does nothing off the X server, where no window manager asks.
void AnswerWindowSystem();

// Whether a close of the form was asked while the window thread was busy. The close is
// then the caller's: taken, it is forgotten here and not carried out.
bool TakeHeldClose(TCustomForm* form);
// Whether a close of any of the program's windows was asked meanwhile: for a program
// whose windows are one program to the operator (the close of a screen shown during
// the work is the close of the program). Every held close is then the caller's.
bool TakeHeldCloses();

// Holds a close of the form as one asked for during busy work.
void HoldClose(TCustomForm* form);

namespace detail {
// Marks the event loop's waits the work itself makes (for a window it shows to be
// exposed): they are not the idle moment a held close waits for, whatever the loop's
// level (the program's handlers run in its top level loop).
class WorkWaitsInEventLoop {
public:
    WorkWaitsInEventLoop();
    ~WorkWaitsInEventLoop();
    WorkWaitsInEventLoop(const WorkWaitsInEventLoop&) = delete;
    WorkWaitsInEventLoop& operator=(const WorkWaitsInEventLoop&) = delete;
};

// Starts watching the event loop's idle moments and, on the X server, the window
// system's events of busy work (the application's start-up).
void WatchEventLoopIdle();
}  // namespace detail

}  // namespace fw
