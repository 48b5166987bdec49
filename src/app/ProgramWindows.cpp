#include "app/ProgramWindows.h"

#include "app/DisplaySetupHandlers.h"
#include "app/MainWindow.h"
#include "app/StartUp.h"
#include "bench/AdvancedSetupWindow.h"
#include "bench/BrakeTestScreen.h"
#include "bench/DisplaySetupWindow.h"
#include "bench/MainTestScreen.h"
#include "evaluation/NumericalTableWindow.h"
#include "evaluation/PrintSettingsWindow.h"
#include "evaluation/RaceWindow.h"
#include "files/AnalogSettingsFile.h"
#include "files/ConversionWindow.h"
#include "files/ConversionWindow2.h"
#include "files/LambdaTableWindow.h"
#include "files/LeftScaleWindow.h"
#include "files/LeftScaleWindow2.h"
#include "link/InjectionLinkWindow.h"
#include "link/InjectionMapWindow.h"
#include "platform/framework/Application.h"
#include "platform/kernel/HeapPages.h"
#include "platform/ports/PortBus.h"
#include "sim/BenchConnection.h"
#include "state/AnalogWindowControls.h"
#include "state/WindowPointers.h"
#include "utilities/DateUtil.h"
#include "images/LibraryCursors.h"

namespace app {
namespace {

// Each builder leaves a window already built as it is. The component library's pointers
// are in Screen's table before any window that may select them is made (the main
// window's "Test" page selects none: they are decoded after its first paint).
template <auto& Pointer>
void Build() {
    RegisterLibraryCursors();
    if (Pointer == nullptr) Application->CreateForm(Pointer);
}

// The four calibration windows together, TForm11 last: its creation fills all four
// with the analog settings read at start-up.
void BuildCalibrationWindows() {
    Build<Form6>();
    Build<Form8>();
    Build<Form10>();
    Build<Form11>();
}

void BuildDisplaySetup() {
    if (Form13 != nullptr) return;
    RegisterLibraryCursors();
    Application->CreateForm(Form13);
    BindDisplaySetupHandlers();
}

// The windows built on first use, with how each is built.
struct OnFirstUse {
    const void* pointer;
    state::WindowBuilder build;
};
const OnFirstUse kOnFirstUse[] = {
    {&Form12, Build<Form12>},
    {&Form17, Build<Form17>},
    {&Form14, Build<Form14>},
    {&Form9, Build<Form9>},
    {&Form16, Build<Form16>},
    {&Form6, BuildCalibrationWindows},
    {&Form8, BuildCalibrationWindows},
    {&Form10, BuildCalibrationWindows},
    {&Form11, BuildCalibrationWindows},
    {&Form6Controls, BuildCalibrationWindows},
    {&Form8Controls, BuildCalibrationWindows},
    {&Form10Controls, BuildCalibrationWindows},
    {&Form11Controls, BuildCalibrationWindows},
    {&Form15, Build<Form15>},
    {&Form13, BuildDisplaySetup},
    {&Form3, Build<Form3>},
    {&Form4, Build<Form4>},
    {&Form5, Build<Form5>},
};

}  // namespace

void CreateProgramWindows(TForm1::PageOrder mainWindowPages) {
    InitDateUtil();
    for (const OnFirstUse& window : kOnFirstUse) state::SetWindowBuilder(window.pointer, window.build);
    Application->CreateForm(Form1, mainWindowPages);
    files::ReadAnalogSettingsAtStart();
}

void FinishMainWindow() {
    RegisterLibraryCursors();
    if (Form1 == nullptr || Form1->RemainingPagesBuilt()) return;
    Form1->BuildRemainingPages();
    kernel::ReturnFreeHeapPages();  // what the building passed through stays no longer resident
}

void ShowMainWindow() {
    Form1->Show();
    FinishMainWindow();
}

void BuildAllProgramWindows() {
    FinishMainWindow();
    for (const OnFirstUse& window : kOnFirstUse) state::BuildWindowFor(window.pointer);
}

bool ConnectBench() {
    try {
        sim::ConnectBenchFromEnvironment();
        return true;
    } catch (const EPortInUse& error) {
        RefuseSecondCopy(error.Message, error.Holder(), "Bench");
    } catch (const Exception& error) {
        Application->MessageBox(error.Message + "\n\nWithout its bench the program cannot start: it ends now.", "Bench",
                                MB_OK | MB_ICONERROR);
    }
    return false;
}

void DisconnectBench() { sim::DisconnectBench(); }

}  // namespace app
