#pragma once
// The program's fifteen windows. At start-up only the main window TForm1 is built (its
// creation runs the start-up: the settings files are read), and then the analog
// settings file is read and held. Every other window is built when first needed,
// through state::Window: the four calibration windows TForm6, TForm8, TForm10 and
// TForm11 together (their controls hold the analog settings the graph pages, the
// test loops and the live screens read, filled from what the file held at start-up),
// TForm13 with its buttons bound. Once built, a window lives until the program ends
// and is only shown and hidden. Before the first of them the component library's two
// pointers go into Screen's table (once a run).
namespace app {

void CreateProgramWindows();

// Builds every window not built yet: TForm12, TForm17, TForm14, TForm9, TForm16, the
// four calibration windows, TForm15, TForm13, TForm3, TForm4, TForm5 (the order in
// which the program once built them all at start-up, the calibration windows
// together). What a start-up that builds everything at once costs.
void BuildAllProgramWindows();

// Connects the bench the environment chooses (the simulated bench by default). A
// bench that cannot be connected is reported; start-up then finds no bench card.
void ConnectBench();
void DisconnectBench();

}  // namespace app
