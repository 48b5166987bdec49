#pragma once
// The program's fifteen windows. At start-up only the main window TForm1 is built (its
// creation runs the start-up: the settings files are read), and then the analog
// settings file is read and held. Every other window is built when first needed,
// through state::Window: the four calibration windows TForm6, TForm8, TForm10 and
// TForm11 together (their controls hold the analog settings the graph pages, the
// test loops and the live screens read, filled from what the file held at start-up),
// TForm13 with its buttons bound. Once built, a window lives until the program ends
// and is only shown and hidden. Before the first of them, and before the main window's
// later pages, the component library's two pointers go into Screen's table (once a run).
//
// The main window is built with its "Test" page first (the page the operator sees
// first): ShowMainWindow shows and paints it, then builds the other pages before the
// event loop handles any input (FinishMainWindow, which whatever needs them earlier
// calls too).
#include "app/MainWindow.h"

namespace app {

void CreateProgramWindows(TForm1::PageOrder mainWindowPages = TForm1::PageOrder::TestPageFirst);

// Builds the main window's pages not built yet (see TForm1::BuildRemainingPages) and
// gives the system back the free heap pages the building wrote; nothing when they
// are built, or when there is no main window.
void FinishMainWindow();

// Shows the main window and, once it is painted, finishes it. Show returns when the
// window system has shown the window and its picture has been drawn and flushed; the
// event loop has not run meanwhile, so no input comes before the pages are complete.
void ShowMainWindow();

// Builds every window not built yet: the main window's remaining pages, TForm12, TForm17, TForm14, TForm9, TForm16, the
// four calibration windows, TForm15, TForm13, TForm3, TForm4, TForm5 (the order in
// which the program once built them all at start-up, the calibration windows
// together). What a start-up that builds everything at once costs.
void BuildAllProgramWindows();

// Connects the bench the environment chooses (the simulated bench by default). A
// bench that cannot be connected is reported in one box that says the program ends,
// and false is returned: start-up ends there. A card another program drives is
// named with that program, whose window is brought to the front.
bool ConnectBench();
void DisconnectBench();

}  // namespace app
