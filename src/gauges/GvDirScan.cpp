/*
 * Walks a directory tree on the caller's thread and reports what it finds through the component's
 * events. Execute fixes the attribute word, start folder and mask, then Scan lists one folder
 * against the mask and calls itself for the subfolders. Cancellation travels as a flag that
 * CheckAborted turns into a ScanEnded exception, which unwinds all levels of the recursion back to
 * Execute. Local copies of alive_ outlive the component, so code that resumes after a handler can
 * tell whether its members still exist.
 */
#include "gauges/GvDirScan.h"

#include <filesystem>
#include <system_error>

#include "platform/framework/Application.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Streams.h"

namespace {

// The search attribute word of an attribute set.
int AttributeWord(TFileAttributes attributes) {
    int attr = 0;
    if (attributes.Contains(fatArchive)) attr += faArchive;
    if (attributes.Contains(fatReadonly)) attr += faReadOnly;
    if (attributes.Contains(fatHidden)) attr += faHidden;
    if (attributes.Contains(fatSystem)) attr += faSysFile;
    if (attributes.Contains(fatDirectory)) attr += faDirectory;
    return attr;
}

bool EndsWithDelimiter(const AnsiString& path) {
    // AnsiString counts from 1, so this is the last character; the path must not be empty, which
    // Execute tests before the call.
    const char last = path[path.Length()];
    return last == '/' || last == '\\';
}

bool IsSymbolicLink(const AnsiString& name) {
    std::error_code error;
    return std::filesystem::is_symlink(fw::SystemFileName(name), error);
}

// Ends the whole scan; caught in Execute.
struct ScanEnded {};

}  // namespace

namespace {

const bool kDirScanPublished = fw::PublishOnFirstUse([] {
    using D = TGvDirScan;
    const TTypeInfo* attribute =
        MakeEnumTypeInfo("TFileAttribute", {"fatArchive", "fatReadonly", "fatHidden", "fatSystem", "fatDirectory"});
    fw::Publish<D, TComponent>("TGvDirScan")
        .String("Mask", &D::Mask, &D::SetMask)
        .String("Path", &D::Path, &D::SetPath)
        .Boolean("Recursive", &D::Recursive, &D::SetRecursive, true)
        .Enum("Attributes", MakeSetTypeInfo("TFileAttributes", attribute), &D::Attributes, &D::SetAttributes,
              TFileAttributes{fatArchive, fatReadonly}.Bits())
        .InOrder({"Mask", "Path", "Recursive", "Attributes"})
        .Creatable();
    return true;
});

}  // namespace

TGvDirScan::TGvDirScan(TComponent* AOwner) : TGvComponent(AOwner), alive_(std::make_shared<bool>(true)) {}

TGvDirScan::~TGvDirScan() {
    // A scan runs on the caller's thread, so a scan still going on here is one whose
    // handler destroys the scanner: it stops at its next check instead of being waited for.
    aborted_ = true;
    *alive_ = false;
}

void TGvDirScan::Execute() {
    // Execute holds its own reference, because a handler may destroy the scanner and the alive_
    // member with it.
    const std::shared_ptr<bool> alive = alive_;
    attr_ = AttributeWord(attributes_);
    // A Cancel made before this point has no effect on the new scan.
    aborted_ = false;
    scanning_ = true;
    AnsiString path = path_;
    if (!path.IsEmpty() && !EndsWithDelimiter(path)) path += "/";
    AnsiString mask = mask_.Trim();
    if (mask.IsEmpty()) mask = "*.*";
    try {
        Scan(path, mask, recursive_);
    } catch (const ScanEnded&) {
        if (*alive) scanning_ = false;
        return;
    } catch (const EAbort&) {
        if (*alive) scanning_ = false;
        return;
    }
    scanning_ = false;
    if (OnNotify) OnNotify(this);
}

void TGvDirScan::CheckAborted(const std::shared_ptr<bool>& alive) {
    if (!*alive || aborted_ || Application->Terminated()) throw ScanEnded{};
}

void TGvDirScan::Scan(const AnsiString& path, const AnsiString& mask, bool recursive) {
    const std::shared_ptr<bool> alive = alive_;
    CheckAborted(alive);
    if (OnPathChange) OnPathChange(this, path);
    CheckAborted(alive);
    TSearchRec entry;
    for (int found = FindFirst(path + mask, attr_, entry); found == 0; found = FindNext(entry)) {
        bool cancel = aborted_;
        if (OnLocate) OnLocate(this, path, entry, cancel);
        // Tested before aborted_ is touched, since OnLocate may have destroyed the scanner.
        if (!*alive) throw ScanEnded{};
        // Or-ing keeps a Cancel() made inside the handler even when the handler leaves its own
        // flag false.
        aborted_ = aborted_ || cancel;
        CheckAborted(alive);
    }
    FindClose(entry);
    if (recursive) {
        // A second pass over all names, so that with the mask *.txt a subfolder called docs is
        // still entered.
        for (int found = FindFirst(path + "*.*", faDirectory, entry); found == 0; found = FindNext(entry)) {
            Application->ProcessMessages();
            CheckAborted(alive);
            // The search returns ordinary files along with directories, hence the attribute test;
            // following . or .. would recurse without end.
            if ((entry.Attr & faDirectory) == 0 || entry.Name == "." || entry.Name == "..") continue;
            if (IsSymbolicLink(path + entry.Name)) continue;
            Scan(path + entry.Name + "/", mask, recursive);
            CheckAborted(alive);
        }
        FindClose(entry);
    }
    Application->ProcessMessages();
}
