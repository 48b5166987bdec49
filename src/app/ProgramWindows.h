#pragma once
// The program's fifteen windows, created at start-up in this order: TForm1 (the main
// window, whose creation runs the start-up), TForm12, TForm17, TForm14, TForm9,
// TForm16, TForm6, TForm15, TForm13, TForm8, TForm10, TForm3, TForm4, TForm5, TForm11.
// They live until the program ends and are only shown and hidden. Before the first
// of them the component library's two pointers go into Screen's table (once a run).
namespace app {

void CreateProgramWindows();

// Connects the bench the environment chooses (the simulated bench by default). A
// bench that cannot be connected is reported; start-up then finds no bench card.
void ConnectBench();
void DisconnectBench();

}  // namespace app
