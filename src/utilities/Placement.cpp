/*
 * Saves a form's placement to an ini file or the registry and brings it back, by standing in for
 * the form's OnShow, OnCloseQuery and OnDestroy handlers. While the component is active, showing
 * the form restores, an allowed close saves, and destruction saves if no save has gone through
 * since the last restore. Each run opens the storage in ini_, handles the placement and the linked
 * TIniLink objects, fires the program's own event and closes the storage. Size limits take a
 * separate path: a message hook on the form, switched on only while there is a limit to apply.
 */
#include "utilities/Placement.h"

#include <algorithm>
#include <memory>

#include "platform/framework/Application.h"
#include "platform/kernel/IniFiles.h"
#include "platform/kernel/Registry.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"
#include "utilities/AppUtils.h"
#include "utilities/StrUtils.h"
#include "utilities/WindowHook.h"

// ---- TWinMinMaxInfo ----------------------------------------------------------

void TWinMinMaxInfo::Assign(TPersistent* Source) {
    // The members are copied together, so the placement is notified once and not for each limit. A
    // null source, or one of another type, fails the cast and is left to the base class.
    if (auto* other = dynamic_cast<TWinMinMaxInfo*>(Source)) {
        info_ = other->info_;
        if (owner_) owner_->MinMaxInfoModified();
        return;
    }
    TPersistent::Assign(Source);
}

// Zero means "not set" in each member, so a single non-zero limit is enough for CheckToggleHook to
// hook the form.
bool TWinMinMaxInfo::DefaultMinMaxInfo() const {
    const TMinMaxInfo& i = info_;
    return i.ptMaxSize.x == 0 && i.ptMaxSize.y == 0 && i.ptMaxPosition.x == 0 && i.ptMaxPosition.y == 0 &&
           i.ptMinTrackSize.x == 0 && i.ptMinTrackSize.y == 0 && i.ptMaxTrackSize.x == 0 && i.ptMaxTrackSize.y == 0;
}

void TWinMinMaxInfo::Set(int& member, int value) {
    // An unchanged value ends here, which spares the form a needless refresh of its size limits.
    if (member == value) return;
    member = value;
    if (owner_) owner_->MinMaxInfoModified();
}

// ---- TIniLink -------------------------------------------------------------------

TIniLink::~TIniLink() {
    OnSave = nullptr;
    OnLoad = nullptr;
    // Takes this pointer out of the storage's links_, which NotifyLinks would otherwise follow to
    // a destroyed link.
    SetStorage(nullptr);
}

// Keeps both sides in step: a link stands in the links_ of its current storage and in no other.
// Setting the same storage again returns at once, so a link is never listed twice.
void TIniLink::SetStorage(TFormPlacement* Value) {
    if (storage_ == Value) return;
    if (storage_) {
        auto& links = storage_->links_;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    storage_ = Value;
    if (storage_) storage_->links_.push_back(this);
}

TObject* TIniLink::GetIniObject() const { return storage_ ? storage_->GetIniFile() : nullptr; }

// For the stored section "Main" this gives "Main\", so a link that appends "List" writes to
// "Main\List", a name that EraseSections also removes.
AnsiString TIniLink::GetRootSection() const {
    if (storage_ == nullptr || storage_->StoredIniSection().IsEmpty()) return AnsiString();
    return storage_->StoredIniSection() + "\\";
}

void TIniLink::SaveToIni() {
    if (OnSave) OnSave(this);
}

void TIniLink::LoadFromIni() {
    if (OnLoad) OnLoad(this);
}

// ---- TFormPlacement: life -----------------------------------------------------

namespace {

// In stream order.
const bool kPlacementPublished = fw::PublishOnFirstUse([] {
    using M = TWinMinMaxInfo;
    fw::Publish<M, TPersistent>("TWinMinMaxInfo")
        .Integer("MaxPosLeft", &M::MaxPosLeft, &M::SetMaxPosLeft, 0)
        .Integer("MaxPosTop", &M::MaxPosTop, &M::SetMaxPosTop, 0)
        .Integer("MaxSizeHeight", &M::MaxSizeHeight, &M::SetMaxSizeHeight, 0)
        .Integer("MaxSizeWidth", &M::MaxSizeWidth, &M::SetMaxSizeWidth, 0)
        .Integer("MaxTrackHeight", &M::MaxTrackHeight, &M::SetMaxTrackHeight, 0)
        .Integer("MaxTrackWidth", &M::MaxTrackWidth, &M::SetMaxTrackWidth, 0)
        .Integer("MinTrackHeight", &M::MinTrackHeight, &M::SetMinTrackHeight, 0)
        .Integer("MinTrackWidth", &M::MinTrackWidth, &M::SetMinTrackWidth, 0);
    using P = TFormPlacement;
    fw::Publish<P, TComponent>("TFormPlacement")
        .Boolean("Active", &P::Active, &P::SetActive, true)
        .String("IniFileName", &P::IniFileName, &P::SetIniFileName)
        .String("IniSection", &P::IniSection, &P::SetIniSection)
        .Object("MinMaxInfo", MakeClassTypeInfo("TWinMinMaxInfo"), &P::MinMaxInfo, &P::SetMinMaxInfo)
        .Enum("Options",
              MakeSetTypeInfo("TPlacementOptions",
                              MakeEnumTypeInfo("TPlacementOption", {"fpState", "fpPosition", "fpActiveControl"})),
              &P::Options, &P::SetOptions)
        .Boolean("PreventResize", &P::PreventResize, &P::SetPreventResize, false)
        .Enum("RegistryRoot",
              MakeEnumTypeInfo("TPlacementRegRoot", {"prCurrentUser", "prLocalMachine", "prCurrentConfig",
                                                     "prClassesRoot", "prUsers", "prDynData"}),
              &P::RegistryRoot, &P::SetRegistryRoot, prCurrentUser)
        .Boolean("UseRegistry", &P::UseRegistry, &P::SetUseRegistry, false)
        .Integer("Version", &P::Version, &P::SetVersion, 0)
        .InOrder({"Active", "IniFileName", "IniSection", "MinMaxInfo", "Options", "PreventResize", "RegistryRoot",
                  "UseRegistry", "Version"})
        .Creatable();
    return true;
});

}  // namespace

TFormPlacement::TFormPlacement(TComponent* AOwner) : TComponent(AOwner) {
    // A custom form that is not a TForm is still accepted by GetForm, but options_ then keeps its
    // declared initial value.
    if (dynamic_cast<TForm*>(AOwner)) options_ = TPlacementOptions{fpState, fpPosition};
    // The hook has no window yet; CheckToggleHook gives it the form once a limit is wanted.
    hook_ = new TUxWindowHook(this);
    hook_->AfterMessage = [this](TMessage& Message, bool&) { WndMessage(Message); };
}

// Detaching a link erases it from links_, so the loop takes the last one until none is left and
// holds no iterator that the erasing would invalidate.
TFormPlacement::~TFormPlacement() {
    IniFree();
    while (!links_.empty()) links_.back()->SetStorage(nullptr);
    // The form may outlive this component, and the handlers put on it capture this pointer.
    RestoreEvents();
}

// Null when the owner is not a form; the callers test for that.
TCustomForm* TFormPlacement::GetForm() const { return dynamic_cast<TCustomForm*>(Owner()); }

void TFormPlacement::Loaded() {
    // Read before the base call, because TComponent::Loaded ends the loading state. The form's
    // handlers are taken over only after a real load.
    const bool loading = IsLoading();
    TComponent::Loaded();
    if (loading) SetEvents();
    CheckToggleHook();
}

void TFormPlacement::SetEvents() {
    TCustomForm* form = GetForm();
    // A second run would keep this object's own lambdas as the form's handlers, and FormShow would
    // then call itself without end.
    if (form == nullptr || eventsSet_) return;
    saveShow_ = form->OnShow;
    saveCloseQuery_ = form->OnCloseQuery;
    saveDestroy_ = form->OnDestroy;
    form->OnShow = [this](TObject* Sender) { FormShow(Sender); };
    form->OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    form->OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
    eventsSet_ = true;
    // Remembered so that UpdatePreventResize can give the maximize button back when PreventResize
    // is turned off.
    defMaximize_ = form->BorderIcons().Contains(biMaximize);
    if (preventResize_) UpdatePreventResize();
}

// Puts back the handlers found by SetEvents; one assigned to the form in the meantime is
// overwritten.
void TFormPlacement::RestoreEvents() {
    TCustomForm* form = GetForm();
    if (form == nullptr || !eventsSet_) return;
    form->OnShow = saveShow_;
    form->OnCloseQuery = saveCloseQuery_;
    form->OnDestroy = saveDestroy_;
    eventsSet_ = false;
}

// Hands an exception to the application instead of letting it out, so a failed save or restore
// stops neither the form's own handler nor the showing, closing or destroying of the form.
// HandleException is called inside the catch block, while the exception is still the current one.
template <class F>
void TFormPlacement::Reported(F&& body) {
    try {
        body();
    } catch (...) {
        Application->HandleException(this);
    }
}

void TFormPlacement::FormShow(TObject* Sender) {
    // The restore comes first, so the form's own OnShow handler already sees the restored
    // placement.
    if (active_) Reported([this] { RestoreFormPlacement(); });
    if (saveShow_) saveShow_(Sender);
}

void TFormPlacement::FormCloseQuery(TObject* Sender, bool& CanClose) {
    // Here the form's own handler goes first, since it may clear CanClose; a refused close saves
    // nothing.
    if (saveCloseQuery_) saveCloseQuery_(Sender, CanClose);
    if (CanClose && active_ && GetForm() != nullptr) Reported([this] { SaveFormPlacement(); });
}

void TFormPlacement::FormDestroy(TObject* Sender) {
    // Covers a form destroyed without a close query that saved. SavePlacement writes destroying_
    // as the "Visible" value, so that is true for a save made here and false for one made on
    // closing.
    if (active_ && !saved_) {
        destroying_ = true;
        Reported([this] { SaveFormPlacement(); });
        destroying_ = false;
    }
    if (saveDestroy_) saveDestroy_(Sender);
}

// ---- names and storage -------------------------------------------------------------

AnsiString TFormPlacement::IniFileName() const {
    // A name that was set wins; otherwise the default is a registry key or a file name, depending
    // on useRegistry_.
    if (!iniFileName_.IsEmpty()) return iniFileName_;
    return useRegistry_ ? ux::GetDefaultIniRegKey() : ux::GetDefaultIniName();
}

AnsiString TFormPlacement::IniSection() const {
    if (!iniSection_.IsEmpty()) return iniSection_;
    return ux::GetDefaultSection(Owner());
}

void TFormPlacement::IniNeeded(bool ReadOnly) {
    // An object already open is kept whatever ReadOnly says, so nested calls share it. ReadOnly
    // matters only for the registry.
    if (ini_ != nullptr) return;
    if (!useRegistry_) {
        ini_ = new TIniFile(IniFileName());
        return;
    }
    // Indexed by registryRoot_, so the order must stay that of the TPlacementRegRoot names
    // published above.
    static constexpr HKEY kRoots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CURRENT_CONFIG,
                                      HKEY_CLASSES_ROOT, HKEY_USERS,         HKEY_DYN_DATA};
    // Held by the unique_ptr until the key is open, so an exception on the way leaks nothing and
    // leaves ini_ null.
    auto reg = std::make_unique<TRegIniFile>(IniFileName(), ReadOnly ? KEY_READ : KEY_ALL_ACCESS);
    // The constructor works under HKEY_CURRENT_USER, so another root has to be set and the key
    // opened again there. The key may be created only when writing.
    if (registryRoot_ != prCurrentUser) {
        reg->SetRootKey(kRoots[registryRoot_]);
        reg->OpenKey(reg->FileName(), !ReadOnly);
    }
    ini_ = reg.release();
}

void TFormPlacement::IniFree() {
    delete ini_;
    // Null is the sign for "closed" that IniNeeded, WithStorage and EraseSections test.
    ini_ = nullptr;
}

// Runs body with the storage open and closes it only if it was opened here. A WriteString from an
// OnSavePlacement handler thus uses the object of the running save and leaves it open, while the
// same call at another time opens and closes its own.
template <class F>
auto TFormPlacement::WithStorage(bool readOnly, F&& body) {
    // Must be read before IniNeeded, after which ini_ is set in either case.
    const bool own = ini_ == nullptr;
    if (own) IniNeeded(readOnly);
    // The destructor runs after the result of body has been made, and also when body throws.
    struct Close {
        TFormPlacement* p;
        bool own;
        ~Close() {
            if (own) p->IniFree();
        }
    } close{this, own};
    return body();
}

// Reads made inside the function find ini_ already set, so a group of them shares one opening of
// the storage.
void TFormPlacement::ReadAsOne(const std::function<void()>& Reads) {
    WithStorage(true, [&] { ux::IniReadAsOne(ini_, Reads); });
}

AnsiString TFormPlacement::DoReadString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Default) {
    return WithStorage(true, [&] { return ux::IniReadString(ini_, Section, Ident, Default); });
}

void TFormPlacement::DoWriteString(const AnsiString& Section, const AnsiString& Ident, const AnsiString& Value) {
    WithStorage(false, [&] { ux::IniWriteString(ini_, Section, Ident, Value); });
}

AnsiString TFormPlacement::ReadString(const AnsiString& Ident, const AnsiString& Default) {
    return DoReadString(IniSection(), Ident, Default);
}

void TFormPlacement::WriteString(const AnsiString& Ident, const AnsiString& Value) {
    DoWriteString(IniSection(), Ident, Value);
}

int TFormPlacement::ReadInteger(const AnsiString& Ident, int Default) {
    return WithStorage(true, [&] { return ux::IniReadInteger(ini_, IniSection(), Ident, Default); });
}

void TFormPlacement::WriteInteger(const AnsiString& Ident, int Value) {
    WithStorage(false, [&] { ux::IniWriteInteger(ini_, IniSection(), Ident, Value); });
}

void TFormPlacement::EraseSections() {
    // Does nothing while the storage is open, that is, during a save, a restore or a ReadAsOne.
    if (ini_ != nullptr) return;
    WithStorage(false, [&] {
        TStringList sections;
        // The names are listed in full before the first erase, so erasing does not shift the loop.
        ux::IniReadSections(ini_, &sections);
        const AnsiString section = IniSection();
        ux::IniChangeAsOne(ini_, [&] {
            for (int i = 0; i < sections.Count(); ++i) {
                const AnsiString name = sections[i];
                // For the section "Main" this erases "Main", "Main.Grid" and "Main\List" but
                // leaves "MainForm", because the patterns require the dot or the backslash.
                if (name == section || IsWild(name, section + ".*", false) || IsWild(name, section + "\\*", false))
                    ux::IniEraseSection(ini_, name);
            }
        });
    });
}

// ---- save and restore -----------------------------------------------------------

void TFormPlacement::NotStored(const AnsiString& Item, const AnsiString& Reason) {
    notStored_.push_back(Item + " (" + Reason + ")");
}

void TFormPlacement::ReportNotStored(const char* what) {
    if (notStored_.empty()) return;
    AnsiString items;
    // Two entries "A.Text (r1)" and "B.Text (r2)" become "A.Text (r1); B.Text (r2)" behind the
    // text in what.
    for (const AnsiString& item : notStored_) items += (items.IsEmpty() ? "" : "; ") + item;
    notStored_.clear();
    throw EStoredValueError(AnsiString(what) + items);
}

void TFormPlacement::SaveFormPlacement() {
    // An active placement that was not restored yet must not save: a form closed before it was
    // ever shown would overwrite the stored placement with its initial one. An inactive placement
    // can be saved by a direct call at any time.
    if (!restored_ && active_) return;
    notStored_.clear();
    {
        IniNeeded(false);
        struct Close {
            TFormPlacement* p;
            ~Close() { p->IniFree(); }
        } close{this};
        // The whole placement, stored properties and lists included, is one change of the
        // file: a save that fails leaves the old one whole.
        ux::IniChangeAsOne(ini_, [this] {
            ux::IniWriteInteger(ini_, IniSection(), "FormVersion", version_);
            SavePlacement();
            Save();
        });
        // Reached only when the whole change went through. After an exception a false saved_ stays
        // false, and FormDestroy tries again.
        saved_ = true;
    }
    // Raised outside the block, with the storage closed and saved_ set, so values that could not
    // be read do not by themselves cause a second save on destruction.
    ReportNotStored("Saved all but these values, which could not be read (the ones stored before are kept): ");
}

void TFormPlacement::RestoreFormPlacement() {
    // A form shown again needs a new save, even if it was saved when it closed before.
    saved_ = false;
    notStored_.clear();
    RestoreFromStorage();
    ReportNotStored("Restored all but these stored values, which the components refused: ");
}

void TFormPlacement::RestoreFromStorage() {
    IniNeeded(true);
    struct Close {
        TFormPlacement* p;
        ~Close() {
            // Set even when the restore stopped early, on an older version or an exception.
            // Otherwise SaveFormPlacement would keep refusing for an active placement, and the new
            // version would never be stored.
            p->restored_ = true;
            p->IniFree();
        }
    } close{this};
    // Everything restored comes from one save, though another program saves meanwhile.
    ReadAsOne([this] {
        // A missing FormVersion reads as 0. With version_ 2, a placement saved under 1 is skipped
        // and one saved under 2 or 3 is restored; with version_ 0, one without a number is
        // accepted too.
        if (ux::IniReadInteger(ini_, IniSection(), "FormVersion", 0) < version_) return;
        RestorePlacement();
        restored_ = true;
        Restore();
        TCustomForm* form = GetForm();
        // Done last, since the steps before may still change which controls are visible or
        // enabled.
        if (options_.Contains(fpActiveControl) && form != nullptr) {
            const AnsiString name = ux::IniReadString(ini_, IniSection(), "ActiveControl", "");
            // An empty or unknown name, or a component that is not a window control, gives null
            // and leaves the focus alone. The form may not be able to take focus yet while it is
            // being shown, so a control that is itself visible and enabled is accepted even if
            // CanFocus says no.
            if (auto* control = dynamic_cast<TWinControl*>(name.IsEmpty() ? nullptr : form->FindComponent(name)))
                if (control->CanFocus() || (control->Visible() && control->Enabled()))
                    form->SetActiveControl(control);
        }
    });
}

void TFormPlacement::SavePlacement() {
    if (TCustomForm* form = GetForm()) {
        // Either option writes the whole placement; state and position are told apart only when
        // RestorePlacement reads it.
        if (options_.Contains(fpState) || options_.Contains(fpPosition)) {
            ux::WriteFormPlacement(form, ini_, IniSection());
            ux::IniWriteBool(ini_, IniSection(), "Visible", destroying_);
        }
        // With no active control nothing is written, and the name stored before stays.
        if (options_.Contains(fpActiveControl) && form->ActiveControl() != nullptr)
            ux::IniWriteString(ini_, IniSection(), "ActiveControl", form->ActiveControl()->Name());
    }
    // Outside the form test, so links are served even when the owner is not a form.
    NotifyLinks(poSave);
}

void TFormPlacement::RestorePlacement() {
    if (TCustomForm* form = GetForm())
        ux::ReadFormPlacement(form, ini_, IniSection(), options_.Contains(fpState), options_.Contains(fpPosition));
    NotifyLinks(poRestore);
}

void TFormPlacement::Save() {
    if (OnSavePlacement) OnSavePlacement(this);
}

void TFormPlacement::Restore() {
    if (OnRestorePlacement) OnRestorePlacement(this);
}

void TFormPlacement::NotifyLinks(TPlacementOperation operation) {
    // A copy, because a handler may attach or detach links, which would change links_ under the
    // loop.
    const std::vector<TIniLink*> links = links_;
    for (TIniLink* link : links) {
        if (operation == poSave) link->SaveToIni();
        else link->LoadFromIni();
    }
}

// ---- size limits ------------------------------------------------------------------

void TFormPlacement::SetPreventResize(bool value) {
    // Without a form only the flag is kept, as there are no icons or limits to change.
    if (preventResize_ == value || GetForm() == nullptr) {
        preventResize_ = value;
        return;
    }
    // Set first, since UpdatePreventResize works from the flag.
    preventResize_ = value;
    UpdatePreventResize();
}

void TFormPlacement::UpdatePreventResize() {
    TCustomForm* form = GetForm();
    if (form == nullptr) return;
    if (preventResize_) defMaximize_ = form->BorderIcons().Contains(biMaximize);
    // With active_ off, form events that the icon change may set off neither restore nor save the
    // placement.
    const bool wasActive = active_;
    active_ = false;
    TBorderIcons icons = form->BorderIcons();
    // The button returns only to a form that had it before and whose border style is not a
    // dialog's.
    if (!preventResize_ && defMaximize_ && form->BorderStyle() != bsDialog) icons << biMaximize;
    else icons >> biMaximize;
    form->SetBorderIcons(icons);
    active_ = wasActive;
    // While loading, this is left to Loaded, which checks once at the end.
    if (!IsLoading()) CheckToggleHook();
}

void TFormPlacement::MinMaxInfoModified() {
    // The same holds for limits read from the stream: Loaded checks them together, not one by one.
    if (!IsLoading()) CheckToggleHook();
}

void TFormPlacement::CheckToggleHook() {
    TCustomForm* form = GetForm();
    if (form == nullptr) return;
    const bool wanted = !minMaxInfo_.DefaultMinMaxInfo() || preventResize_;
    // Without a limit to apply, the form is unhooked and its messages no longer pass through
    // WndMessage.
    hook_->SetWinControl(wanted ? form : nullptr);
    // Comes after the hook has changed, so the limits are worked out with it already on or off.
    form->RefreshSizeLimits();
}

void TFormPlacement::WndMessage(TMessage& Message) {
    if (Message.Msg != WM_GETMINMAXINFO) return;
    // The hook calls this after the form has handled the message, so the structure is already
    // filled and is only adjusted here.
    auto* info = reinterpret_cast<TMinMaxInfo*>(Message.LParam);
    TCustomForm* form = GetForm();
    if (preventResize_ && form != nullptr) {
        if (form->Visible()) {
            // Equal least and greatest sizes leave no room to drag: a form of 640 by 480 gets 640
            // by 480 for both. A form not yet visible is not held, so its size can still be set
            // before it shows.
            info->ptMinTrackSize = Point(form->Width(), form->Height());
            info->ptMaxTrackSize = Point(form->Width(), form->Height());
            Message.Result = 1;
        }
        // PreventResize takes precedence: the limits in minMaxInfo_ are not applied as well.
        return;
    }
    if (preventResize_) return;
    const TMinMaxInfo& limits = minMaxInfo_.Info();
    if (!minMaxInfo_.DefaultMinMaxInfo()) {
        // A zero limit keeps what the form supplied. With a least width of 300 and a least height
        // of 0, the width becomes 300 and the height stays as it was.
        auto take = [](int& member, int value) {
            if (value != 0) member = value;
        };
        take(info->ptMaxPosition.x, limits.ptMaxPosition.x);
        take(info->ptMaxPosition.y, limits.ptMaxPosition.y);
        take(info->ptMaxSize.x, limits.ptMaxSize.x);
        take(info->ptMaxSize.y, limits.ptMaxSize.y);
        take(info->ptMaxTrackSize.x, limits.ptMaxTrackSize.x);
        take(info->ptMaxTrackSize.y, limits.ptMaxTrackSize.y);
        take(info->ptMinTrackSize.x, limits.ptMinTrackSize.x);
        take(info->ptMinTrackSize.y, limits.ptMinTrackSize.y);
    } else {
        info->ptMaxPosition = Point(0, 0);
    }
    Message.Result = 1;
}
