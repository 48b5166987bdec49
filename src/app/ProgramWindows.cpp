#include "app/ProgramWindows.h"

#include "app/DisplaySetupHandlers.h"
#include "app/MainWindow.h"
#include "bench/AdvancedSetupWindow.h"
#include "bench/BrakeTestScreen.h"
#include "bench/DisplaySetupWindow.h"
#include "bench/MainTestScreen.h"
#include "evaluation/NumericalTableWindow.h"
#include "evaluation/PrintSettingsWindow.h"
#include "evaluation/RaceWindow.h"
#include "files/ConversionWindow.h"
#include "files/ConversionWindow2.h"
#include "files/LambdaTableWindow.h"
#include "files/LeftScaleWindow.h"
#include "files/LeftScaleWindow2.h"
#include "link/InjectionLinkWindow.h"
#include "link/InjectionMapWindow.h"
#include "platform/framework/Application.h"
#include "sim/BenchConnection.h"
#include "state/WindowPointers.h"
#include "ux/DateUtil.h"
#include "ux/LibraryCursors.h"

namespace app {

void CreateProgramWindows() {
    // The component library's pointers are in Screen's table before any window that
    // selects them is made.
    RegisterLibraryCursors();
    InitDateUtil();
    Application->CreateForm(Form1);
    Application->CreateForm(Form12);
    Application->CreateForm(Form17);
    Application->CreateForm(Form14);
    Application->CreateForm(Form9);
    Application->CreateForm(Form16);
    Application->CreateForm(Form6);
    Application->CreateForm(Form15);
    Application->CreateForm(Form13);
    Application->CreateForm(Form8);
    Application->CreateForm(Form10);
    Application->CreateForm(Form3);
    Application->CreateForm(Form4);
    Application->CreateForm(Form5);
    Application->CreateForm(Form11);
    BindDisplaySetupHandlers();
}

void ConnectBench() {
    try {
        sim::ConnectBenchFromEnvironment();
    } catch (const Exception& error) {
        Application->MessageBox(error.Message, "Bench", MB_OK | MB_ICONERROR);
    }
}

void DisconnectBench() { sim::DisconnectBench(); }

}  // namespace app
