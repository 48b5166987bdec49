#pragma once
// The form placement component: dropped on a form, it saves the form's window
// placement (position, size, state, optionally the active control) when the form
// is asked to close or is destroyed, and restores it when the form is shown, in an
// ini file or under a key of the registry stand-in (AppUtils.h has the layout).
// It can also bound the form's size (MinMaxInfo) or fix it (PreventResize).
//
//     auto* placement = new TFormPlacement(form);    // inside the form's loading bracket
//     placement->SetIniFileName("wörk.ini");
//
// It joins the form's OnShow, OnCloseQuery and OnDestroy when the form is loaded
// (handlers the form had run as before) and gives them back when it is destroyed.
// Errors of the storage during these automatic saves and restores go to the
// application's exception handler; the form still shows, closes and goes away.
// A restore reads "FormVersion" first: a placement saved by an older Version is
// not restored. An active placement that never restored saves nothing. A save is one
// change of the file (the placement, the stored properties and lists, the values and
// what the links write): a save that fails leaves the old settings whole.
// A value that a descendant could not save or restore (NotStored) does not stop the
// others: once the save is written, or the restore is done, EStoredValueError names
// every such value.
//
// TIniLink lets another component save and load its own settings at the same
// moments, into the storage the placement has open then.
#include <functional>
#include <vector>

#include "platform/framework/Forms.h"
#include "platform/framework/Messages.h"
#include "platform/runtime/Set.h"

class TUxWindowHook;
class TFormPlacement;

enum TPlacementOption { fpState, fpPosition, fpActiveControl };
using TPlacementOptions = Set<TPlacementOption>;
enum TPlacementRegRoot { prCurrentUser, prLocalMachine, prCurrentConfig, prClassesRoot, prUsers, prDynData };
enum TPlacementOperation { poSave, poRestore };

// Size limits of a window; all 0: no limits.
class TWinMinMaxInfo : public TPersistent {
public:
    explicit TWinMinMaxInfo(TFormPlacement* Owner) : owner_(Owner) {}
    void Assign(TPersistent* Source) override;
    bool DefaultMinMaxInfo() const;
    const TMinMaxInfo& Info() const { return info_; }

    int MaxPosLeft() const { return info_.ptMaxPosition.x; }
    void SetMaxPosLeft(int v) { Set(info_.ptMaxPosition.x, v); }
    int MaxPosTop() const { return info_.ptMaxPosition.y; }
    void SetMaxPosTop(int v) { Set(info_.ptMaxPosition.y, v); }
    int MaxSizeHeight() const { return info_.ptMaxSize.y; }
    void SetMaxSizeHeight(int v) { Set(info_.ptMaxSize.y, v); }
    int MaxSizeWidth() const { return info_.ptMaxSize.x; }
    void SetMaxSizeWidth(int v) { Set(info_.ptMaxSize.x, v); }
    int MaxTrackHeight() const { return info_.ptMaxTrackSize.y; }
    void SetMaxTrackHeight(int v) { Set(info_.ptMaxTrackSize.y, v); }
    int MaxTrackWidth() const { return info_.ptMaxTrackSize.x; }
    void SetMaxTrackWidth(int v) { Set(info_.ptMaxTrackSize.x, v); }
    int MinTrackHeight() const { return info_.ptMinTrackSize.y; }
    void SetMinTrackHeight(int v) { Set(info_.ptMinTrackSize.y, v); }
    int MinTrackWidth() const { return info_.ptMinTrackSize.x; }
    void SetMinTrackWidth(int v) { Set(info_.ptMinTrackSize.x, v); }

private:
    void Set(int& member, int value);
    TFormPlacement* owner_;
    TMinMaxInfo info_{};
};

class TIniLink : public TPersistent {
public:
    TIniLink() = default;
    ~TIniLink() override;

    TFormPlacement* Storage() const { return storage_; }
    void SetStorage(TFormPlacement* Value);
    // The placement's open storage object (a TIniFile or TRegIniFile) while OnSave or
    // OnLoad runs; null otherwise.
    TObject* GetIniObject() const;
    // The placement's IniSection as set, followed by "\"; "" when there is none.
    AnsiString GetRootSection() const;

    virtual void SaveToIni();
    virtual void LoadFromIni();

    TNotifyEvent OnSave;
    TNotifyEvent OnLoad;

private:
    friend class TFormPlacement;
    TFormPlacement* storage_ = nullptr;
};

// Values a save or restore could not carry, one "item (reason)" each.
class EStoredValueError : public Exception {
public:
    using Exception::Exception;
};

class TFormPlacement : public TComponent {
public:
    explicit TFormPlacement(TComponent* AOwner);
    ~TFormPlacement() override;

    bool Active() const { return active_; }
    void SetActive(bool value) { active_ = value; }
    // Empty: the default ini name, or the default registry key with UseRegistry.
    AnsiString IniFileName() const;
    void SetIniFileName(const AnsiString& value) { iniFileName_ = value; }
    // Empty: the owner's default section (for a form its class name).
    AnsiString IniSection() const;
    const AnsiString& StoredIniSection() const { return iniSection_; }
    void SetIniSection(const AnsiString& value) { iniSection_ = value; }
    TWinMinMaxInfo* MinMaxInfo() { return &minMaxInfo_; }
    void SetMinMaxInfo(TWinMinMaxInfo* value) { minMaxInfo_.Assign(value); }
    TPlacementOptions Options() const { return options_; }
    void SetOptions(TPlacementOptions value) { options_ = value; }
    bool PreventResize() const { return preventResize_; }
    void SetPreventResize(bool value);
    TPlacementRegRoot RegistryRoot() const { return registryRoot_; }
    void SetRegistryRoot(TPlacementRegRoot value) { registryRoot_ = value; }
    bool UseRegistry() const { return useRegistry_; }
    void SetUseRegistry(bool value) { useRegistry_ = value; }
    int Version() const { return version_; }
    void SetVersion(int value) { version_ = value; }

    void SaveFormPlacement();
    void RestoreFormPlacement();
    AnsiString ReadString(const AnsiString& Ident, const AnsiString& Default);
    void WriteString(const AnsiString& Ident, const AnsiString& Value);
    int ReadInteger(const AnsiString& Ident, int Default);
    void WriteInteger(const AnsiString& Ident, int Value);
    // Runs Reads with the storage open (the one open, else one for them alone), all of
    // them from one version of its file (ux::IniReadAsOne).
    void ReadAsOne(const std::function<void()>& Reads);
    // Erases the section and every section below it ("Section.*", "Section\*").
    void EraseSections();
    TObject* GetIniFile() const { return ini_; }
    TCustomForm* GetForm() const;

    virtual AnsiString DoReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default);
    virtual void DoWriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value);

    TNotifyEvent OnSavePlacement;
    TNotifyEvent OnRestorePlacement;

protected:
    void Loaded() override;
    virtual void SavePlacement();
    virtual void RestorePlacement();
    virtual void Save();
    virtual void Restore();
    // Opens the storage (when none is open) / closes it.
    void IniNeeded(bool ReadOnly);
    void IniFree();
    void MarkRestored() { restored_ = true; }
    // An item that the save or restore under way could not carry, and why.
    void NotStored(const AnsiString& Item, const AnsiString& Reason);

private:
    friend class TIniLink;
    friend class TWinMinMaxInfo;

    void NotifyLinks(TPlacementOperation operation);
    void SetEvents();
    void RestoreEvents();
    void CheckToggleHook();
    void UpdatePreventResize();
    void MinMaxInfoModified();
    void WndMessage(TMessage& Message);
    template <class F>
    void Reported(F&& body);
    // Runs body with the storage open: the one already open, else one opened for it alone.
    template <class F>
    auto WithStorage(bool readOnly, F&& body);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormDestroy(TObject* Sender);
    void RestoreFromStorage();
    // Raises EStoredValueError for the items not stored (and forgets them).
    void ReportNotStored(const char* what);

    bool active_ = true;
    AnsiString iniFileName_;
    AnsiString iniSection_;
    TWinMinMaxInfo minMaxInfo_{this};
    TPlacementOptions options_;
    bool preventResize_ = false;
    TPlacementRegRoot registryRoot_ = prCurrentUser;
    bool useRegistry_ = false;
    int version_ = 0;

    TObject* ini_ = nullptr;
    std::vector<TIniLink*> links_;
    std::vector<AnsiString> notStored_;
    TUxWindowHook* hook_ = nullptr;
    TNotifyEvent saveShow_;
    TCloseQueryEvent saveCloseQuery_;
    TNotifyEvent saveDestroy_;
    bool eventsSet_ = false;
    bool saved_ = false;
    bool restored_ = false;
    bool destroying_ = false;
    bool defMaximize_ = false;
};
