/*
 * Extends TFormPlacement so that saving and restoring a form's placement also covers a list of
 * component properties and a collection of named values. SavePlacement and RestorePlacement run
 * the base part first, then the properties, then the values. Properties go through a temporary
 * TPropsStorage whose callbacks lead back to this object's own reads and writes. Values read and
 * write through the storage that their collection points to. Components in the property list are
 * watched with free notifications, so their lines go when they do.
 */
#include "utilities/FormStorage.h"

#include "platform/runtime/Published.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/StringUtils.h"
#include "utilities/AppUtils.h"
#include "utilities/PropsStorage.h"
#include "utilities/StrUtils.h"

// ---- TStoredValue ------------------------------------------------------------------

namespace {

// StoredProps is published with SetStoredProps as its setter, so a list assigned through the
// published property also asks for the free notifications.
const bool kFormStoragePublished = fw::PublishOnFirstUse([] {
    fw::Publish<TStoredValue, TCollectionItem>("TStoredValue")
        .String("Name", &TStoredValue::Name, &TStoredValue::SetName)
        .VariantValue("Value", &TStoredValue::Value, &TStoredValue::SetValue)
        .String("KeyString", &TStoredValue::KeyString, &TStoredValue::SetKeyString);
    fw::Publish<TFormStorage, TFormPlacement>("TFormStorage")
        .Object("StoredProps", MakeClassTypeInfo("TStrings"), &TFormStorage::StoredProps, &TFormStorage::SetStoredProps)
        .Object("StoredValues", MakeClassTypeInfo("TStoredValues"), &TFormStorage::StoredValues,
                &TFormStorage::SetStoredValues)
        .Creatable();
    return true;
});

}  // namespace

TStoredValue::TStoredValue(TCollection* Collection) : TCollectionItem(Collection) {}

// Null when the item is in no collection or in one of another class; Save and Restore then do
// nothing.
TStoredValues* TStoredValue::StoredValues() const { return dynamic_cast<TStoredValues*>(Collection()); }

// A null source, one of another class or the item itself changes nothing. The OnSave and OnRestore
// handlers are not copied.
void TStoredValue::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TStoredValue*>(Source);
    if (other == nullptr || other == this) return;
    value_ = other->value_;
    SetName(other->name_);
    keyString_ = other->keyString_;
}

AnsiString TStoredValue::GetDisplayName() const {
    return name_.IsEmpty() ? TCollectionItem::GetDisplayName() : name_;
}

void TStoredValue::SetDisplayNameImpl(const AnsiString& Value) {
    // Names are compared without regard to case. Changing only the case of the item's own name
    // ("Width" to "width") skips the search, which would otherwise find this item and refuse.
    // Empty names are not checked, so several items may have one.
    if (!Value.IsEmpty() && AnsiCompareText(Value, name_) != 0)
        if (TStoredValues* values = StoredValues(); values && values->IndexOf(Value) >= 0)
            throw Exception(SDuplicateString);
    name_ = Value;
    TCollectionItem::SetDisplayNameImpl(Value);
}

void TStoredValue::Save() {
    TStoredValues* values = StoredValues();
    if (values == nullptr || values->Storage() == nullptr) return;
    // The handler gets a copy: what it changes goes to the storage, while value_ keeps its
    // content. The text is encoded after the handler, which therefore sees the plain value.
    Variant copy = value_;
    if (OnSave) OnSave(this, copy);
    AnsiString text = VarToStr(copy);
    if (!keyString_.IsEmpty()) text = XorEncode(keyString_, text);
    values->Storage()->WriteString(name_, text);
}

void TStoredValue::Restore() {
    TStoredValues* values = StoredValues();
    if (values == nullptr || values->Storage() == nullptr) return;
    AnsiString def = VarToStr(value_);
    // The default is encoded because whatever ReadString returns is decoded below. Without this, a
    // missing entry would send the plain default through the decoder and spoil it.
    if (!keyString_.IsEmpty()) def = XorEncode(keyString_, def);
    AnsiString text = values->Storage()->ReadString(name_, def);
    if (!keyString_.IsEmpty()) text = XorDecode(keyString_, text);
    // The value comes back as text whatever it was before: a number 5 returns as "5". OnRestore
    // can turn it back into another type before it is kept.
    Variant restored(text);
    if (OnRestore) OnRestore(this, restored);
    value_ = restored;
}

// ---- TStoredValues ------------------------------------------------------------------

TStoredValues::TStoredValues(TPersistent* AOwner) : TOwnedCollection(AOwner, ItemClassOf<TStoredValue>()) {}

int TStoredValues::IndexOf(const AnsiString& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (AnsiCompareText(Items(i)->Name(), Name) == 0) return i;
    // With equal names, which only empty ones can normally be, the first item is the one found.
    return -1;
}

TStoredValue* TStoredValues::GetValue(const AnsiString& Name) const {
    const int i = IndexOf(Name);
    return i < 0 ? nullptr : Items(i);
}

void TStoredValues::SetValue(const AnsiString& Name, TStoredValue* Value) {
    // A name that is not in the collection is ignored here, whereas SetStoredValue adds an item
    // for it.
    if (TStoredValue* item = GetValue(Name)) item->Assign(Value);
}

Variant TStoredValues::GetStoredValue(const AnsiString& Name) const {
    const TStoredValue* item = GetValue(Name);
    // Null stands for a missing item, but an item may also hold Null itself; GetValue tells the
    // two apart.
    return item ? item->Value() : Null();
}

void TStoredValues::SetStoredValue(const AnsiString& Name, const Variant& Value) {
    TStoredValue* item = GetValue(Name);
    if (item == nullptr) {
        item = static_cast<TStoredValue*>(Add());
        item->SetName(Name);
    }
    item->SetValue(Value);
}

void TStoredValues::SaveValues() {
    for (int i = 0; i < Count(); ++i) Items(i)->Save();
}

void TStoredValues::RestoreValues() {
    auto restore = [this] {
        for (int i = 0; i < Count(); ++i) Items(i)->Restore();
    };
    // All the reads are handed to the storage as one group. Without a storage the plain loop
    // changes nothing, as each Restore returns at once.
    if (Storage() != nullptr) Storage()->ReadAsOne(restore);
    else restore();
}

// ---- TFormStorage ------------------------------------------------------------------

TFormStorage::TFormStorage(TComponent* AOwner) : TFormPlacement(AOwner) { storedValues_.SetStorage(this); }

TFormStorage::~TFormStorage() {
    // Set first so that Notification, which tests IsDestroying, leaves the list alone from here
    // on. The listed components must then forget this object, or they would notify one that is
    // gone when they are freed.
    SetComponentStateFlag(csDestroying, true);
    for (int i = 0; i < storedProps_.Count(); ++i)
        if (auto* c = dynamic_cast<TComponent*>(storedProps_.Objects(i))) c->RemoveFreeNotification(this);
}

void TFormStorage::SetStoredProps(TStrings* value) {
    storedProps_.Assign(value);
    for (int i = 0; i < storedProps_.Count(); ++i)
        if (auto* c = dynamic_cast<TComponent*>(storedProps_.Objects(i))) c->FreeNotification(this);
}

void TFormStorage::Loaded() {
    TFormPlacement::Loaded();
    // Comes before the loop because the notifications are asked of the components in the list's
    // Objects.
    UpdateStoredList(Owner(), &storedProps_, true);
    for (int i = 0; i < storedProps_.Count(); ++i)
        if (auto* c = dynamic_cast<TComponent*>(storedProps_.Objects(i))) c->FreeNotification(this);
}

void TFormStorage::WriteState() { UpdateStoredList(Owner(), &storedProps_, false); }

void TFormStorage::Notification(TComponent* AComponent, TOperation Operation) {
    TFormPlacement::Notification(AComponent, Operation);
    if (Operation != opRemove || IsDestroying() || AComponent == nullptr) return;
    // Runs backwards because Delete moves the later lines down. It goes on after a match, since
    // one component may have several stored properties.
    for (int i = storedProps_.Count() - 1; i >= 0; --i)
        if (storedProps_.Objects(i) == AComponent) storedProps_.Delete(i);
}

void TFormStorage::SavePlacement() {
    TFormPlacement::SavePlacement();
    SaveProperties();
    storedValues_.SaveValues();
}

void TFormStorage::RestorePlacement() {
    TFormPlacement::RestorePlacement();
    MarkRestored();
    // Exceptions are caught inside RestoreProperties, so a component that fails there does not
    // keep the values from being restored. The properties come first, so OnRestore handlers find
    // them already loaded.
    RestoreProperties();
    storedValues_.RestoreValues();
}

void TFormStorage::SaveProperties() {
    // Lives only for this call, so its callbacks may safely hold this object and the ini pointer.
    TPropsStorage storage;
    storage.Section = IniSection();
    storage.OnWriteString = [this](const AnsiString& s, const AnsiString& i, const AnsiString& v) {
        DoWriteString(s, i, v);
    };
    TObject* ini = GetIniFile();
    storage.OnEraseSection = [ini](const AnsiString& s) { ux::IniEraseSection(ini, s); };
    storage.OnFailed = [this](const AnsiString& line, const AnsiString& why) { NotStored(line, why); };
    storage.StoreObjectsProps(Owner(), &storedProps_);
}

void TFormStorage::RestoreProperties() {
    TPropsStorage storage;
    storage.Section = IniSection();
    storage.OnReadString = [this](const AnsiString& s, const AnsiString& i, const AnsiString& d) {
        return DoReadString(s, i, d);
    };
    // Passes the group of reads on to this object's ReadAsOne, the same route that RestoreValues
    // takes.
    storage.OnReadAsOne = [this](const std::function<void()>& reads) { ReadAsOne(reads); };
    storage.OnFailed = [this](const AnsiString& line, const AnsiString& why) { NotStored(line, why); };
    // Whatever is thrown ends as a NotStored report under this component's name, or under a
    // general text when it has none, and never reaches the caller.
    try {
        storage.LoadObjectsProps(Owner(), &storedProps_);
    } catch (const std::exception& e) {
        // What a component raised when its loading ended: the stored lines are set.
        NotStored(Name().IsEmpty() ? AnsiString("the stored properties") : Name(), e.what());
    } catch (...) {
        NotStored(Name().IsEmpty() ? AnsiString("the stored properties") : Name(), "unknown error");
    }
}
