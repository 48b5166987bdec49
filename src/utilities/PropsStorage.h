#pragma once
// Property storage: turns published properties of components into text entries
// of a settings section and back, through read, write and erase handlers its user
// supplies (the form storage binds them to its ini file or registry key).
//
// Entries of a section (key: component name + "_" + property name):
//   integer, 64-bit integer  decimal            character   the character
//   enumeration             its identifier     floating    general format, "." as
//                                                           decimal mark
//   string                  the text as it is  set         "[a,b]" (elements 0..31)
//   variant                 its text           component   "Name", "Owner.Name" for
//                                                           another owner, "(null)"
//   string list             own section "<section>.<key>": "Count", "Item0".. (the
//                           section is erased first; an empty list writes no Count)
//   collection              "<key>.Count" here, each item's properties in the own
//                           section "<section>.<key>" as "Item<n>_<property>"
//   other object            its properties as "<key><property>"
// Texts of strings, characters and variants are written and read back exactly,
// blanks at either end included; numbers are trimmed. A string list or collection
// of more than 100000 entries in the storage is read as empty. Loading never
// raises: a text that does not fit the property leaves it as it was. A property
// whose getter raises on storing writes nothing (the entry stored before stays), and
// one whose setter raises on loading stays as far as it got; either is told to
// OnFailed (with the line of the stored list when a list is walked), and the others
// are stored or loaded all the same (without OnFailed a store raises, a load is
// silent). A property whose "Parent" switch (ParentFont for Font, ParentColor for
// Color) the list restores as on is not loaded: it is the parent's. A load (one
// property, the properties of a list) runs its reads inside the read handler
// OnReadAsOne, which binds them to one version of the settings file, so that a string
// list or collection comes from one save though another program saves meanwhile.
#include <functional>
#include <vector>

#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"

using TReadStrEvent =
    std::function<AnsiString(const AnsiString& ASection, const AnsiString& Item, const AnsiString& Default)>;
using TWriteStrEvent = std::function<void(const AnsiString& ASection, const AnsiString& Item, const AnsiString& Value)>;
using TEraseSectEvent = std::function<void(const AnsiString& ASection)>;
using TReadAsOneEvent = std::function<void(const std::function<void()>& Reads)>;
// A property that could not be stored or loaded: its item (the key, or the stored
// list's "Component.Property" line) and what was raised.
using TPropFailedEvent = std::function<void(const AnsiString& Item, const AnsiString& Message)>;

// "_" between a component's name and its property's.
extern const char* const sPropNameDelimiter;

// The published properties of one object, filtered by kind.
class TPropInfoList : public TObject {
public:
    TPropInfoList(TObject* AObject, TTypeKinds Filter);

    bool Contains(const TPropInfo* P) const;
    const TPropInfo* Find(const AnsiString& AName) const;
    void Delete(int Index);
    // Deletes every entry the other list does not contain.
    void Intersect(const TPropInfoList* List);
    const TPropInfo* Get(int Index) const { return list_[static_cast<std::size_t>(Index)]; }
    int Count() const { return static_cast<int>(list_.size()); }

private:
    std::vector<const TPropInfo*> list_;
};

class TPropsStorage : public TObject {
public:
    TPropsStorage() = default;

    TObject* AObject = nullptr;
    TComponent* Owner = nullptr;
    AnsiString Prefix;
    AnsiString Section;
    TReadStrEvent OnReadString;
    TWriteStrEvent OnWriteString;
    TEraseSectEvent OnEraseSection;
    TReadAsOneEvent OnReadAsOne;
    TPropFailedEvent OnFailed;

    // Reading without a read handler gives "".
    virtual AnsiString ReadString(const AnsiString& ASection, const AnsiString& Item, const AnsiString& Default);
    virtual void WriteString(const AnsiString& ASection, const AnsiString& Item, const AnsiString& Value);
    virtual void EraseSection(const AnsiString& ASection);
    // Runs Reads through OnReadAsOne (or simply, without one).
    virtual void ReadAsOne(const std::function<void()>& Reads);
    virtual AnsiString GetItemName(const AnsiString& APropName);
    virtual TPropsStorage* CreateStorage();

    void StoreAnyProperty(const TPropInfo* PropInfo);
    void LoadAnyProperty(const TPropInfo* PropInfo);
    void StoreProperties(TStrings* PropList);
    // The object's properties of those names. A component is loaded as a form loads
    // it (as LoadObjectsProps loads each of the list's): in its loading state while
    // they are set, whatever their order, and settled by its Loaded call after (what
    // Loaded raises passes on, as for the list).
    void LoadProperties(TStrings* PropList);
    // The properties named by the list's "Component.Property" lines, the components
    // those of Root (see UpdateStoredList).
    void StoreObjectsProps(TComponent* AObject, TStrings* List);
    void LoadObjectsProps(TComponent* AObject, TStrings* List);

protected:
    AnsiString StoreText(const TPropInfo* PropInfo);
    AnsiString StoreFloatProperty(const TPropInfo* PropInfo);
    AnsiString StoreSetProperty(const TPropInfo* PropInfo);
    AnsiString StoreClassProperty(const TPropInfo* PropInfo);
    AnsiString StoreStringsProperty(const TPropInfo* PropInfo);
    AnsiString StoreComponentProperty(const TPropInfo* PropInfo);
    void LoadFromText(const AnsiString& S, const TPropInfo* PropInfo);
    void LoadSetProperty(const AnsiString& S, const TPropInfo* PropInfo);
    void LoadClassProperty(const AnsiString& S, const TPropInfo* PropInfo);
    void LoadStringsProperty(const AnsiString& S, const TPropInfo* PropInfo);
    void LoadComponentProperty(const AnsiString& S, const TPropInfo* PropInfo);

private:
    void LoadOneProperty(const TPropInfo* PropInfo);
    // Tells OnFailed that the property could not be stored or loaded (the exception
    // being handled says why).
    void Failed(const TPropInfo* PropInfo);
    // A storage for an object inside this one (sharing the handlers).
    TPropsStorage* Nested(TObject* object, const AnsiString& prefix, const AnsiString& section);
    // Stores (loads) every published property of an object inside this one.
    void WalkNested(TObject* object, const AnsiString& prefix, const AnsiString& section, bool store);
    void ForEachObjectProp(TComponent* root, TStrings* list, bool store);
    // Runs load with the components in their loading state (see LoadProperties).
    static void LoadAsAForm(const std::vector<TComponent*>& components, const std::function<void()>& load);
    // Whether the list restores the component's "Parent" switch of the property (ParentFont
    // for Font) as on, which makes the property its parent's.
    bool TakenFromParent(TStrings* list, TComponent* c, const AnsiString& prop);
};

// "Component.Property" ("" when either is empty) and back.
AnsiString CreateStoredItem(const AnsiString& CompName, const AnsiString& PropName);
bool ParseStoredItem(const AnsiString& Item, AnsiString& CompName, AnsiString& PropName);
// FromForm: attaches each line's component of Root (by name) to the line; else
// renames each line after its attached component. Lines that do not parse or whose
// component is missing are deleted.
void UpdateStoredList(TComponent* AForm, TStrings* AStoredList, bool FromForm);
