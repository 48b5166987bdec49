/*
 * Runs the modal folder dialog from a component's stored settings and keeps the folder it gives
 * back. Execute turns the settings into a request whose callbacks point back at the component, so
 * the component must outlive the dialog. The one-call functions build a temporary component and
 * copy its result out only on success, leaving the caller's text untouched on cancel.
 */
#include "utilities/BrowseFolder.h"

#include "platform/framework/Application.h"
#include "platform/framework/FolderDialog.h"
#include "platform/runtime/SysFiles.h"
#include "utilities/FileUtil.h"

TBrowseFolderDlg::TBrowseFolderDlg(TComponent* AOwner) : TComponent(AOwner) {}

bool TBrowseFolderDlg::Execute() {
    if (browseKind_ == bfComputers) return false;
    TFolderDialogRequest request;
    request.Text = dialogText_;
    request.Folder = folderName_;
    request.ScreenCenter = position_ == dpScreenCenter;
    request.Root = desktopRoot_ ? TFolderRoot::Desktop : TFolderRoot::Drives;
    request.Dialog = this;
    if (helpContext_ != 0) request.OnHelp = [this] { Application->HelpContext(helpContext_); };
    request.OnInitialized = [this] {
        if (OnInitialized) OnInitialized(this);
    };
    request.OnSelChanged = [this](const AnsiString& folder) {
        // Stored before the event fires, so a handler that reads FolderName sees the new
        // selection.
        folderName_ = folder.IsEmpty() ? folder : ux::RemoveBackSlash(folder);
        if (OnSelChanged) OnSelChanged(this);
    };
    AnsiString chosen;
    if (!ExecuteFolderDialog(request, chosen)) return false;
    folderName_ = ux::RemoveBackSlash(chosen);
    displayName_ = ExtractFileName(folderName_);
    // A root has no last name part: "/" gives an empty file name, so the display name becomes "/"
    // itself.
    if (displayName_.IsEmpty()) displayName_ = folderName_;
    return true;
}

namespace ux {

bool BrowseDirectory(AnsiString& AFolderName, const AnsiString& DlgText, int AHelpContext) {
    TBrowseFolderDlg dialog(nullptr);
    dialog.SetDialogText(DlgText);
    dialog.SetHelpContext(AHelpContext);
    dialog.SetFolderName(AFolderName);
    if (!dialog.Execute()) return false;
    AFolderName = dialog.FolderName();
    return true;
}

bool BrowseComputer(AnsiString& ComputerName, const AnsiString& DlgText, int AHelpContext) {
    TBrowseFolderDlg dialog(nullptr);
    dialog.SetBrowseKind(bfComputers);
    dialog.SetDialogText(DlgText);
    dialog.SetHelpContext(AHelpContext);
    if (!dialog.Execute()) return false;
    ComputerName = dialog.DisplayName();
    return true;
}

}  // namespace ux
