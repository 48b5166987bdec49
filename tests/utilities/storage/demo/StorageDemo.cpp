// A settings window that remembers itself: its place, size and state, the texts of
// its edit and memo, its check box, its number edit and a count of starts, in an ini file (or, with
// --registry, under a key of the registry stand-in). Its buttons copy a file with
// the progress bar, copy it with the file operator (into "<file>.copies", with the
// operator's progress window) and ask for a folder.
//
//     utilities_storage_demo [--registry] [settings file or key] [file to copy]
#include <cstring>

#include "gauges/GvEdits.h"
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "platform/framework/Memo.h"
#include "platform/framework/ProgressBar.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/SysFiles.h"
#include "platform/runtime/SystemText.h"
#include "utilities/BrowseFolder.h"
#include "utilities/FileOperator.h"
#include "utilities/FileUtil.h"
#include "utilities/FormStorage.h"

namespace {

// Shows a form whose settings outlive the program, with buttons that try out the file copying and
// the folder dialog. The main function fills three globals from the command line, and the form's
// constructor reads two of them to set up its storage, so they have to be set before the form is
// created. The storage knows its values by component and property name and raises an event after
// restoring, where the count of starts goes up by one. The outcomes of the copy and folder buttons
// appear in one shared label.
AnsiString gStore = "storage-demo.ini";
// Decides how gStore is read: as a registry key when true, as an ini file name when false.
bool gRegistry = false;
// Empty when no file was given; both copy buttons then show a message and do nothing else.
AnsiString gCopySource;

class TStorageDemo : public TForm {
public:
    explicit TStorageDemo(TComponent* AOwner) : TForm(AOwner) {
        // Lasts until EndLoading at the end of the constructor, so the controls, the storage's
        // list and its event handler are all in place before the form counts as loaded.
        BeginLoading();
        SetName("StorageDemo");
        SetCaption("Stored settings");
        SetPosition(poScreenCenter);
        SetClientWidth(440);
        SetClientHeight(370);
        // Returns the label so that those whose text changes later can be kept in a field; the
        // fixed captions ignore the result. The width of 120 is only a start, and the longer
        // labels widen it.
        auto label = [this](int y, const char* text) {
            auto* l = new TLabel(this);
            l->SetParent(this);
            l->SetBounds(16, y, 120, 20);
            l->SetCaption(text);
            return l;
        };
        label(18, "Operator:");
        nameEdit_ = new TEdit(this);
        // The stored line NameEdit.Text finds the edit by this name. Changing it here alone would
        // break that link, and the same holds for the memo, the check box and the speed edit.
        nameEdit_->SetName("NameEdit");
        nameEdit_->SetParent(this);
        nameEdit_->SetBounds(130, 14, 290, 24);
        label(50, "Notes:");
        notesMemo_ = new TMemo(this);
        notesMemo_->SetName("NotesMemo");
        notesMemo_->SetParent(this);
        notesMemo_->SetBounds(130, 48, 290, 80);
        brakeCheck_ = new TCheckBox(this);
        brakeCheck_->SetName("BrakeCheck");
        brakeCheck_->SetParent(this);
        brakeCheck_->SetBounds(130, 136, 200, 22);
        brakeCheck_->SetCaption("Brake enabled");
        auto* speed = new TGvNumEdit(this);
        speed->SetName("SpeedEdit");
        speed->SetParent(this);
        speed->SetBounds(340, 134, 80, 24);
        speed->SetMaxValue(300);
        speed->SetDecimals(1);
        speed->SetHint("Test speed (km/h)");
        starts_ = label(168, "");
        starts_->SetWidth(400);
        auto* copy = new TButton(this);
        copy->SetName("CopyButton");
        copy->SetParent(this);
        copy->SetBounds(16, 200, 130, 28);
        copy->SetCaption("Copy file");
        progress_ = new TProgressBar(this);
        progress_->SetName("CopyProgress");
        progress_->SetParent(this);
        progress_->SetBounds(160, 206, 260, 18);
        auto* browse = new TButton(this);
        browse->SetName("FolderButton");
        browse->SetParent(this);
        browse->SetBounds(16, 240, 130, 28);
        browse->SetCaption("Folder...");
        result_ = label(246, "");
        result_->SetLeft(160);
        result_->SetWidth(270);
        auto* operatorCopy = new TButton(this);
        operatorCopy->SetName("OperatorButton");
        operatorCopy->SetParent(this);
        operatorCopy->SetBounds(16, 280, 130, 28);
        operatorCopy->SetCaption("Operator copy");
        operatorCopy->OnClick = [this](TObject*) { CopyWithTheOperator(); };
        placeLabel_ = label(330, "");
        placeLabel_->SetWidth(420);

        storage_ = new TFormStorage(this);
        storage_->SetName("Storage");
        storage_->SetUseRegistry(gRegistry);
        storage_->SetIniFileName(gStore);
        storage_->SetOptions(TPlacementOptions{fpState, fpPosition, fpActiveControl});
        storage_->StoredProps()->Add("NameEdit.Text");
        storage_->StoredProps()->Add("NotesMemo.Lines");
        storage_->StoredProps()->Add("BrakeCheck.Checked");
        storage_->StoredProps()->Add("SpeedEdit.Value");
        // Creates the value with 0, so the first run has something to count from.
        storage_->SetStoredValue("Starts", 0);
        // Index 0 is the Starts value made just above, so this line has to follow it.
        storage_->StoredValues()->Items(0)->SetKeyString("bench");
        // Attached before EndLoading, so that a restore at the end of loading already finds it.
        storage_->OnRestorePlacement = [this](TObject*) { Restored(); };

        copy->OnClick = [this](TObject*) { CopyWithProgress(); };
        browse->OnClick = [this](TObject*) {
            AnsiString folder = result_->Caption();
            // The call puts the chosen folder into the variable passed to it, which is shown only
            // when the result is true.
            result_->SetCaption(ux::BrowseDirectory(folder, "Folder for test files", 0) ? folder
                                                                                       : AnsiString("(cancelled)"));
        };
        OnResize = [this](TObject*) { ShowPlace(); };
        EndLoading();
    }

private:
    void Restored() {
        // A stored 4 gives 5. Text that is not a number counts as 0, so the count starts again at
        // 1.
        const int n = StrToIntDef(VarToStr(storage_->GetStoredValue("Starts")), 0) + 1;
        // Put back into the storage, because the next save writes the value held there and not the
        // one on the label.
        storage_->SetStoredValue("Starts", n);
        starts_->SetCaption(Format("Started %d times with these settings", n));
        ShowPlace();
    }
    void ShowPlace() {
        // Lets the method be called before the constructor has made the label.
        if (placeLabel_ == nullptr) return;
        placeLabel_->SetCaption(Format("Window %d,%d  %dx%d", Left(), Top(), Width(), Height()));
    }
    void CopyWithProgress() {
        if (gCopySource.IsEmpty()) {
            result_->SetCaption("(no file to copy given)");
            return;
        }
        try {
            // The suffix goes after the full name, so run.dat is copied to run.dat.copy beside it.
            // A failure arrives as an exception, and its message takes the place of the success
            // text.
            ux::CopyFile(gCopySource, gCopySource + ".copy", progress_);
            result_->SetCaption("Copied to " + ExtractFileName(gCopySource) + ".copy");
        } catch (const Exception& e) {
            result_->SetCaption(e.Message);
        }
    }

    void CopyWithTheOperator() {
        if (gCopySource.IsEmpty()) {
            result_->SetCaption("(no file to copy given)");
            return;
        }
        // Has no owner because it lives on the stack and is destroyed when the method returns.
        TUxFileOperator copier(nullptr);
        copier.SetSource(gCopySource);
        copier.SetDestination(gCopySource + ".copies");
        copier.SetOptions(TFileOperFlags{flNoConfirmMkDir});
        copier.SetProgressTitle("Copying the test file");
        const bool done = copier.Execute();
        // There are three outcomes: done, stopped by the user, or failed. Aborted is asked only
        // when Execute returns false, to tell the last two apart.
        result_->SetCaption(done ? AnsiString("Copied into ") + ExtractFileName(gCopySource) + ".copies"
                                 : AnsiString(copier.Aborted() ? "(cancelled)" : "(not copied)"));
    }

    // The form owns these controls, since each was created with it as owner, so the pointers are
    // never deleted here.
    TEdit* nameEdit_ = nullptr;
    TMemo* notesMemo_ = nullptr;
    TCheckBox* brakeCheck_ = nullptr;
    TLabel* starts_ = nullptr;
    TLabel* result_ = nullptr;
    TLabel* placeLabel_ = nullptr;
    TProgressBar* progress_ = nullptr;
    TFormStorage* storage_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    // The switch is recognised only as the first argument. It also changes the default store to a
    // key, which a name given next still replaces.
    if (i < argc && std::strcmp(argv[i], "--registry") == 0) {
        gRegistry = true;
        gStore = "Software\\StorageDemo";
        ++i;
    }
    if (i < argc) gStore = fw::ProgramText(argv[i++], "The settings file");
    // Arguments go by position, so a file to copy can be given only after a settings file or key.
    if (i < argc) gCopySource = fw::ProgramText(argv[i++], "The file to copy");
    Application->Initialize(argc, argv);
    // Filled in by CreateForm, and the application owns the form, so nothing is deleted here.
    TStorageDemo* demo = nullptr;
    Application->CreateForm(demo);
    Application->Run();
    return 0;
}
