#pragma once
// TGvDirScan walks a folder, and with Recursive its subfolders, and reports through
// OnLocate every entry that fits Mask and the attribute set; OnPathChange announces
// each folder as it is entered and OnNotify a scan that ran to its end. Cancel (or
// the Cancel flag of OnLocate) ends the scan after the current entry, without OnNotify.
//
// Subfolders reached through a symbolic link are reported like any entry but not
// entered, so a scan never leaves the tree it was given and a link loop cannot keep
// it going. A scanner destroyed by one of its own handlers ends its scan at once.
#include <functional>
#include <memory>

#include "gauges/GvComponent.h"
#include "platform/runtime/Set.h"
#include "platform/runtime/SysFiles.h"

enum TFileAttribute { fatArchive, fatReadonly, fatHidden, fatSystem, fatDirectory };
using TFileAttributes = Set<TFileAttribute>;

using TGvLocateEvent = std::function<void(TObject* Sender, const AnsiString& Path, const TSearchRec& SearchRec,
                                          bool& Cancel)>;
using TGvPathChange = std::function<void(TObject* Sender, const AnsiString& Path)>;

class TGvDirScan : public TGvComponent {
public:
    explicit TGvDirScan(TComponent* AOwner);
    ~TGvDirScan() override;

    const AnsiString& Mask() const { return mask_; }
    void SetMask(const AnsiString& Value) { mask_ = Value; }
    const AnsiString& Path() const { return path_; }
    void SetPath(const AnsiString& Value) { path_ = Value; }
    bool Recursive() const { return recursive_; }
    void SetRecursive(bool Value) { recursive_ = Value; }
    TFileAttributes Attributes() const { return attributes_; }
    void SetAttributes(TFileAttributes Value) { attributes_ = Value; }

    // Runs one scan.
    void Execute();
    void Cancel() { aborted_ = true; }
    bool Scanning() const { return scanning_; }
    // The search attribute word of the last scan.
    int Attr() const { return attr_; }

    TGvLocateEvent OnLocate;
    TGvPathChange OnPathChange;
    TNotifyEvent OnNotify;

private:
    void Scan(const AnsiString& path, const AnsiString& mask, bool recursive);
    // Ends the scan (silently) when it was cancelled, the application is ending or
    // the scanner has gone.
    void CheckAborted(const std::shared_ptr<bool>& alive);

    AnsiString mask_ = "*.*";
    AnsiString path_ = "/";
    bool recursive_ = true;
    int attr_ = 0;
    TFileAttributes attributes_{fatArchive, fatReadonly};
    bool aborted_ = false;
    bool scanning_ = false;
    std::shared_ptr<bool> alive_;
};
