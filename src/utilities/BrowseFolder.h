#pragma once
// The folder browser component: shows the folder dialog modally, preselecting
// FolderName, and gives back the folder chosen with OK. A chosen drive root keeps
// its separator; any other folder comes back without a trailing separator.
//
// DesktopRoot (the default) roots the dialog at the user's desktop; off, at the
// level of drives: the machine's mount points.
// A HelpContext other than 0 gives the dialog a Help button that asks the application
// for that topic (TApplication::HelpContext, answered by its OnHelp handler).
// This system has no network neighbourhood: browsing for computers (bfComputers,
// BrowseComputer) shows nothing and returns false.
#include "platform/runtime/Component.h"

enum TBrowseKind { bfFolders, bfComputers };
enum TDialogPosition { dpDefault, dpScreenCenter };

class TBrowseFolderDlg : public TComponent {
public:
    explicit TBrowseFolderDlg(TComponent* AOwner);

    bool Execute();

    TBrowseKind BrowseKind() const { return browseKind_; }
    void SetBrowseKind(TBrowseKind value) { browseKind_ = value; }
    bool DesktopRoot() const { return desktopRoot_; }
    void SetDesktopRoot(bool value) { desktopRoot_ = value; }
    const AnsiString& DialogText() const { return dialogText_; }
    void SetDialogText(const AnsiString& value) { dialogText_ = value; }
    const AnsiString& FolderName() const { return folderName_; }
    void SetFolderName(const AnsiString& value) { folderName_ = value; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int value) { helpContext_ = value; }
    TDialogPosition Position() const { return position_; }
    void SetPosition(TDialogPosition value) { position_ = value; }
    // The display name of the item chosen (the folder's own name).
    const AnsiString& DisplayName() const { return displayName_; }
    int ImageIndex() const { return 0; }

    TNotifyEvent OnInitialized;
    TNotifyEvent OnSelChanged;

private:
    TBrowseKind browseKind_ = bfFolders;
    bool desktopRoot_ = true;
    AnsiString dialogText_;
    AnsiString folderName_;
    int helpContext_ = 0;
    TDialogPosition position_ = dpScreenCenter;
    AnsiString displayName_;
};

namespace ux {
// One-call forms: Foldername in and out; true when the user chose with OK.
bool BrowseDirectory(AnsiString& AFolderName, const AnsiString& DlgText, int AHelpContext);
bool BrowseComputer(AnsiString& ComputerName, const AnsiString& DlgText, int AHelpContext);
}  // namespace ux
