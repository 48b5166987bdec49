#pragma once
// The file operator: copies, moves, renames or deletes files and folders in one
// call, asking the user through the program's own boxes (replace, make a folder,
// delete, errors) as its options say.
//
// Source and Destination may name several files separated by ';' or '|'. Copy and
// move put every source into the destination folder (one source onto a
// destination that is no folder takes that name), or, with flMultiDest, each
// source onto the destination of the same place in the list. Folders are copied
// with everything in them (links are copied as links), names the program's text
// cannot spell too. A folder is never copied or moved into a folder inside itself
// (an error, nothing done). A move removes a source only once all of it arrived:
// a file the user chose not to replace stays, with the folders that hold it.
// Delete with flAllowUndo moves into the user's trash.
//
// While it copies, moves or deletes, the operator shows a progress window titled
// ProgressTitle (or after the operation when that is empty) with a bar, the name
// of the file at work (not with flSimpleProgress) and a Cancel button; flSilent
// shows none. Cancel stops the operation at once, also inside a large file being
// copied: the files done before stay whole, the file at work is not copied (a file
// it was to replace stays as it was, a file being moved stays where it was), and a
// folder being moved keeps what did not go. That holds for a Cancel pressed while a
// copy is flushed to the disk (the window frozen until the flush is over) as well; a
// Cancel that comes once the last file is in place finds the operation done.
//
// Execute is true only when every file was done; Aborted tells that the user
// cancelled (a "Cancel" in a box or the progress window), which also makes Execute
// false.
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Set.h"

enum TFileOperation { foCopy, foDelete, foMove, foRename };
enum TFileOperFlag {
    flAllowUndo, flConfirmMouse, flFilesOnly, flMultiDest, flNoConfirmation, flNoConfirmMkDir,
    flRenameOnCollision, flSilent, flSimpleProgress, flNoErrorUI
};
using TFileOperFlags = Set<TFileOperFlag>;

class TUxFileOperator : public TComponent {
public:
    explicit TUxFileOperator(TComponent* AOwner);

    virtual bool Execute();

    TFileOperation Operation() const { return operation_; }
    void SetOperation(TFileOperation value) { operation_ = value; }
    TFileOperFlags Options() const { return options_; }
    void SetOptions(TFileOperFlags value) { options_ = value; }
    const AnsiString& Source() const { return source_; }
    void SetSource(const AnsiString& value) { source_ = value; }
    const AnsiString& Destination() const { return destination_; }
    void SetDestination(const AnsiString& value) { destination_ = value; }
    const AnsiString& ProgressTitle() const { return progressTitle_; }
    void SetProgressTitle(const AnsiString& value) { progressTitle_ = value; }
    bool Aborted() const { return aborted_; }

private:
    AnsiString ProgressTitleShown() const;

    TFileOperation operation_ = foCopy;
    TFileOperFlags options_{flAllowUndo, flNoConfirmMkDir};
    AnsiString source_;
    AnsiString destination_;
    AnsiString progressTitle_;
    bool aborted_ = false;
};

namespace ux {
// The names of a ';'- or '|'-separated list, empty ones left out.
std::vector<AnsiString> FileNameList(const AnsiString& Names);
// The platform's operation code of an operation (copy 2, delete 3, move 1,
// rename 4) and the flag bits of a set of options.
int FileOperationCode(TFileOperation Operation);
unsigned FileOperationFlagBits(TFileOperFlags Options);
}  // namespace ux
