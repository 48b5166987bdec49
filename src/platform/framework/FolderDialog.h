#pragma once
// The folder browser: a modal dialog that lists folders and lets the user pick an
// existing one (OK is only possible on a folder that exists). It passes through the
// modal layer (ModalAnswers.h: BoxKind::FolderDialog, BoxAnswer::ChooseFolder).
#include <functional>

#include "platform/runtime/AnsiString.h"

class TComponent;

struct TFolderDialogRequest {
    AnsiString Caption;      // window title
    AnsiString Text;         // shown above the list (none when empty)
    AnsiString Folder;       // preselected when it exists
    bool ScreenCenter = true;
    TComponent* Dialog = nullptr;  // handed to a scripted answer's action
    std::function<void()> OnInitialized;                     // the dialog is up
    std::function<void(const AnsiString& Folder)> OnSelChanged;  // the selection moved
};

// True with Folder set to the chosen folder when the user pressed OK.
bool ExecuteFolderDialog(const TFolderDialogRequest& Request, AnsiString& Folder);
