// The operator's program started as its own main does, up to the main window's first
// paint (of its "Test" page, the other pages still to come); then the main window is
// finished as before the program's event loop (its later pages), and then the windows
// the program builds on their first use are built, and each is shown for the first
// time and hidden again (see StartProbe.h).
#include <vector>

#include "FormShow.h"
#include "StartProbe.h"
#include "app/ProgramWindows.h"
#include "platform/framework/Application.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Screen.h"

int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    Application->SetTitle("zidaradide");
    app::ConnectBench();
    app::CreateProgramWindows();
    probe::PaintWatch watch;
    TCustomForm* main = Application->MainForm();
    main->Show();
    probe::WaitForPaint(main->Widget(), watch);
    probe::ReportPainted();
    app::FinishMainWindow();
    probe::ReportFinished();

    app::BuildAllProgramWindows();
    std::vector<TCustomForm*> hidden;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (!Screen->Forms(i)->Visible()) hidden.push_back(Screen->Forms(i));
    probe::ReportFirstShows(hidden, watch, probe::ShowForm, probe::HideForm);
    probe::ReportDone();
    Application->Terminate();
    app::DisconnectBench();
    return 0;
}
