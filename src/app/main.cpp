// Entry of the operator's program: the application object titled "zidaradide", the
// bench, the fifteen windows and the event loop until the main window closes. An
// exception that reaches this point is shown by the application object.
#include "app/ProgramWindows.h"
#include "app/StartUp.h"
#include "platform/framework/Application.h"

int main(int argc, char** argv) {
    try {
        Application->Initialize(argc, argv);
        Application->SetTitle("zidaradide");
        // One copy per working folder and per bench card: a second one says which copy
        // holds it, and ends.
        if (!app::ClaimWorkingFolder() || !app::ConnectBench()) return 1;
        app::CreateProgramWindows();
        app::ShowMainWindow();
        Application->Run();
    } catch (...) {
        Application->HandleException(Application);
    }
    app::DisconnectBench();
    app::ReleaseWorkingFolder();
    return 0;
}
