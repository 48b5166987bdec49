#pragma once
// Immediate drawing reaches the screen by itself: every canvas reports the area it
// changed, and the window layer copies that area to the screen at most once every
// 16 ms while a long loop keeps drawing, once more when the event loop next runs,
// and whenever the program waits (Sleep, ProcessMessages, hardware waits).
// FlushScreen pushes everything pending to the screen now.
void FlushScreen();

// Keeps what is drawn off the screen until the matching ReleaseFlush (calls nest): a
// loop that erases an indicator and draws it at its new place shows no frame with
// the indicator missing. Nothing is lost: a flush asked for meanwhile (FlushScreen, a
// wait of the program) is carried out at the release.
void HoldFlush();
void ReleaseFlush();
