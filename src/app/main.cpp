// Entry of the operator's program: the application object titled "zidaradide", the
// bench, the fifteen windows and the event loop until the main window closes. An
// exception that reaches this point is shown by the application object.
#include "app/ProgramWindows.h"
#include "platform/framework/Application.h"

int main(int argc, char** argv) {
    try {
        Application->Initialize(argc, argv);
        Application->SetTitle("zidaradide");
        app::ConnectBench();
        app::CreateProgramWindows();
        app::ShowMainWindow();
        Application->Run();
    } catch (...) {
        Application->HandleException(Application);
    }
    app::DisconnectBench();
    return 0;
}
