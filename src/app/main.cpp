// Entry of the operator's program: the application object, its windows and the
// event loop until the main window closes.
#include "app/StartWindow.h"
#include "platform/framework/Application.h"

int main(int argc, char** argv) {
    try {
        Application->Initialize(argc, argv);
        Application->SetTitle("zidaradide");
        Application->CreateForm(StartWindow);
        Application->Run();
    } catch (...) {
        Application->HandleException(Application);
    }
    return 0;
}
