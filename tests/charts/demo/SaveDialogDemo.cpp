// A button that asks for a file name with the save-dialog component (forced
// extension "txt", the overwrite question for an existing file); the window
// shows the outcome.
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "charts/UnivSaveDialog.h"

namespace {

// Opens the save dialog from a button and writes the outcome to a label. The click handler waits
// for Execute, and an existing file is settled on the way by a callback that passes the user's
// answer back through a reference.
class TSaveDialogDemo : public TForm {
public:
    explicit TSaveDialogDemo(TComponent* AOwner) : TForm(AOwner) {
        BeginLoading();
        SetName("SaveDialogDemo");
        SetCaption("Save dialog");
        SetClientWidth(420);
        SetClientHeight(120);
        auto* ask = new TButton(this);
        ask->SetParent(this);
        ask->SetBounds(20, 20, 140, 30);
        ask->SetCaption("Save as...");
        result_ = new TLabel(this);
        result_->SetParent(this);
        result_->SetBounds(20, 70, 380, 20);
        result_->SetCaption("No file chosen yet");
        dialog_ = new TUnivSaveDialog(this);
        dialog_->SetName("SaveDlg");
        // One string carries all the settings, with quoted values because they contain spaces. The
        // filter alternates description and pattern, separated by bars.
        dialog_->SetParameters("caption=\"Export table\" ext=\"txt\" filter=\"Text files (*.txt)|*.txt|All files|*\"");
        dialog_->OnOverwrite = [](TUnivSaveDialog*, const AnsiString& name, int& reply) {
            // The dialog gets the button pressed, yes, no or cancel, through reply.
            reply = MessageDlg("Replace " + name + "?", mtConfirmation, mbYesNoCancel);
        };
        ask->OnClick = [this](TObject*) {
            // The file name is read only when Execute returns true; otherwise the label says
            // Cancelled.
            result_->SetCaption(dialog_->Execute() ? "Chosen: " + dialog_->FileName() : AnsiString("Cancelled"));
        };
        EndLoading();
    }

private:
    TLabel* result_ = nullptr;
    TUnivSaveDialog* dialog_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize(argc, argv);
    TSaveDialogDemo* demo = nullptr;
    Application->CreateForm(demo);
    Application->Run();
    return 0;
}
