#pragma once
// Edits with a button that hold a path: TFilenameEdit (the button opens the open or
// save dialog, or for pictures the same with a preview) and TDirectoryEdit (the button opens a folder dialog; with MultipleDirs
// the folders chosen or dropped are collected, separated by ";"). Both take files
// dropped from a file manager when AcceptFiles is set, and let OnBeforeDialog change
// the start name or cancel and OnAfterDialog change or reject the name chosen.
// A file name with a blank is shown in double quotes; a text holding a quoted name
// with parameters opens the dialog on the bare name.
#include <memory>
#include <vector>

#include "platform/framework/FileDialogs.h"
#include "platform/runtime/Strings.h"
#include "widgets/ComboEdit.h"

enum TFileDialogKind { dkOpen, dkSave, dkOpenPicture, dkSavePicture };
enum TDirDialogKind { dkFramework, dkWin32 };
enum TSelectDirOpt { sdAllowCreate, sdPerformCreate, sdPrompt };
using TSelectDirOpts = Set<TSelectDirOpt>;
using TExecOpenDialogEvent = std::function<void(TObject* Sender, AnsiString& Name, bool& Action)>;
using TFileExt = AnsiString;

// The name a text stands for: the text when such a file exists, else the program part
// of the text read as a command line ("\"a b.txt\" -x" gives "a b.txt").
AnsiString FileNamePart(const AnsiString& Text);
// A name with a blank in double quotes, unless it already starts with one.
AnsiString QuotedFileName(const AnsiString& Name);

class TFileDirEdit : public TCustomComboEdit {
public:
    explicit TFileDirEdit(TComponent* AOwner);
    ~TFileDirEdit() override;

    bool AcceptFiles() const { return acceptFiles_; }
    void SetAcceptFiles(bool Value);
    virtual AnsiString GetLongName() = 0;
    virtual AnsiString GetShortName() = 0;
    // Takes one name (dropped or chosen) into the edit.
    virtual void ReceptFileDir(const AnsiString& AFileName) = 0;
    virtual void ClearFileList() {}
    // What a drop of these names does (the files a file manager dropped).
    void DropFiles(const std::vector<AnsiString>& Names);
    // The help topic of the edit's dialogs (0: none, no Help button).
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int Value) { helpContext_ = Value; }

    TNotifyEvent OnDropFiles;
    TExecOpenDialogEvent OnBeforeDialog;
    TExecOpenDialogEvent OnAfterDialog;

protected:
    TBitmap* GetDefaultBitmap(bool& DestroyNeeded) override;
    virtual void DoBeforeDialog(AnsiString& FileName, bool& Action);
    virtual void DoAfterDialog(AnsiString& FileName, bool& Action);
    void DisableSysErrors() {}
    void EnableSysErrors() {}

    bool multipleFiles_ = false;

private:
    bool acceptFiles_ = false;
    int helpContext_ = 0;
};

class TFilenameEdit : public TFileDirEdit {
public:
    explicit TFilenameEdit(TComponent* AOwner);

    TOpenDialog* Dialog() const { return dialog_; }
    TFileDialogKind DialogKind() const { return dialogKind_; }
    void SetDialogKind(TFileDialogKind Value);
    AnsiString FileName() { return FileNamePart(Text()); }
    // Raises EComboEditError ("Invalid file name - <name>") and keeps the text for a
    // name that is no valid file name, except while loading: a stored name is one the
    // edit held, which its dialog may have given.
    void SetFileName(const AnsiString& Value);
    const AnsiString& DefaultExt() const { return dialog_->DefaultExt(); }
    void SetDefaultExt(const TFileExt& Value) { dialog_->SetDefaultExt(Value); }
    // fsComboBox: the dialog's file name box drops down HistoryList.
    TFileEditStyle FileEditStyle() const { return dialog_->FileEditStyle(); }
    void SetFileEditStyle(TFileEditStyle Value) { dialog_->SetFileEditStyle(Value); }
    const AnsiString& Filter() const { return dialog_->Filter(); }
    void SetFilter(const AnsiString& Value) { dialog_->SetFilter(Value); }
    bool IsCustomFilter() const;
    int FilterIndex() const { return dialog_->FilterIndex(); }
    void SetFilterIndex(int Value) { dialog_->SetFilterIndex(Value); }
    const AnsiString& InitialDir() const { return dialog_->InitialDir(); }
    void SetInitialDir(const AnsiString& Value) { dialog_->SetInitialDir(Value); }
    TStrings* HistoryList() const { return dialog_->HistoryList(); }
    void SetHistoryList(TStrings* Value) { dialog_->SetHistoryList(Value); }
    TOpenOptions DialogOptions() const { return dialog_->Options(); }
    void SetDialogOptions(TOpenOptions Value);
    const AnsiString& DialogTitle() const { return dialog_->Title(); }
    void SetDialogTitle(const AnsiString& Value) { dialog_->SetTitle(Value); }
    bool IsCustomTitle() const;
    // The files chosen in the dialog or dropped.
    const std::vector<AnsiString>& DialogFiles() const { return files_; }

    AnsiString GetLongName() override;
    AnsiString GetShortName() override;
    void ReceptFileDir(const AnsiString& AFileName) override;
    void ClearFileList() override { files_.clear(); }

protected:
    void ButtonClick() override;

private:
    void CreateEditDialog();

    TOpenDialog* dialog_ = nullptr;
    TFileDialogKind dialogKind_ = dkOpen;
    std::vector<AnsiString> files_;
};

// DialogOptions act on the "framework" folder dialog (dkFramework): sdAllowCreate lets it
// take a folder that does not exist yet, sdPrompt asks first, sdPerformCreate makes it.
class TDirectoryEdit : public TFileDirEdit {
public:
    explicit TDirectoryEdit(TComponent* AOwner);

    TSelectDirOpts DialogOptions() const { return options_; }
    void SetDialogOptions(TSelectDirOpts Value) { options_ = Value; }
    const AnsiString& InitialDir() const { return initialDir_; }
    void SetInitialDir(const AnsiString& Value) { initialDir_ = Value; }
    const AnsiString& DialogText() const { return dialogText_; }
    void SetDialogText(const AnsiString& Value) { dialogText_ = Value; }
    TDirDialogKind DialogKind() const { return dialogKind_; }
    void SetDialogKind(TDirDialogKind Value) { dialogKind_ = Value; }
    bool MultipleDirs() const { return multipleFiles_; }
    void SetMultipleDirs(bool Value) { multipleFiles_ = Value; }

    AnsiString GetLongName() override;
    AnsiString GetShortName() override;
    void ReceptFileDir(const AnsiString& AFileName) override;

protected:
    void ButtonClick() override;

private:
    AnsiString ConvertedNames(AnsiString (*convert)(const AnsiString&));

    TSelectDirOpts options_;
    AnsiString initialDir_;
    AnsiString dialogText_;
    TDirDialogKind dialogKind_ = dkFramework;
};
