#pragma once
// The folder browser: a modal dialog that lists folders and lets the user pick one.
// OK takes an existing folder; with AllowCreate it also takes the name of one that
// does not exist yet (typed into the name box), after asking first with PromptCreate,
// and PerformCreate makes it (with any missing folders above it). The dialog's own
// "New Folder" button makes a folder at once. With OnHelp set the dialog has a Help
// button, which calls it and leaves the dialog open. Its places (the list beside the
// folders) and, without a folder to preselect, its first folder are those of its
// root: the user's desktop (then the home folder and the machine's mount points), or
// the level of drives (the mount points alone, from "/"). It passes through the modal
// layer (ModalAnswers.h: BoxKind::FolderDialog, BoxAnswer::ChooseFolder; the
// question before a folder is made is a MessageDlg).
#include <functional>
#include <vector>

#include "platform/runtime/AnsiString.h"

class TComponent;

enum class TFolderRoot { Desktop, Drives };

struct TFolderDialogRequest {
    AnsiString Caption;      // window title
    AnsiString Text;         // shown above the list (none when empty)
    AnsiString Folder;       // preselected when it exists
    bool ScreenCenter = true;
    TFolderRoot Root = TFolderRoot::Desktop;
    bool AllowCreate = false;    // a folder that does not exist may be chosen
    bool PromptCreate = false;   // ... after the user agreed to make it
    bool PerformCreate = false;  // ... and it is made before the dialog closes
    TComponent* Dialog = nullptr;  // handed to a scripted answer's action
    std::function<void()> OnInitialized;                     // the dialog is up
    std::function<void(const AnsiString& Folder)> OnSelChanged;  // the selection moved
    std::function<void()> OnHelp;                            // the Help button was pressed
};

// The machine's mount points (folders holding a mounted file system), "/" first.
std::vector<AnsiString> MountPoints();
// The user's desktop folder (the home folder where there is none).
AnsiString DesktopFolder();

// True with Folder set to the chosen folder when the user pressed OK.
bool ExecuteFolderDialog(const TFolderDialogRequest& Request, AnsiString& Folder);
