/*
 * Writes published properties as text entries and reads them back, through handlers that supply
 * the actual storage. StoreAnyProperty and LoadAnyProperty treat one property by its kind; for an
 * object property they go down into a nested storage that shares the handlers and extends the
 * prefix or section, so both directions must build the same names. For lists of
 * "Component.Property" lines, ForEachObjectProp sets Owner, AObject and Prefix before the
 * single-property methods use them. Loading a list also puts its components in their loading state
 * and runs the reads inside one ReadAsOne.
 */
#include "utilities/PropsStorage.h"

#include <exception>
#include <map>
#include <memory>

#include "platform/framework/Forms.h"
#include "platform/framework/Screen.h"
#include "platform/runtime/Collections.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/StringUtils.h"

// Stands between a component or item name and a property name, as in "Edit1_Text" or
// "Item0_Width". Loading builds its names with it too, so a change would orphan the entries
// already saved.
const char* const sPropNameDelimiter = "_";

namespace {

// The largest count accepted from storage, so a damaged entry cannot start a huge loop.
constexpr int kCountLimit = 100000;
const char* const kNull = "(null)";

bool IsTextKind(TTypeKind kind) { return kind == tkString || kind == tkLString || kind == tkWChar; }
// Kinds whose text is kept exactly as it is (blanks included).
bool KeepsBlanks(TTypeKind kind) { return IsTextKind(kind) || kind == tkChar || kind == tkVariant; }

// Significant digits written for each floating-point type, few enough to hide rounding noise: a
// single holding 0.1 is written as 0.1, not 0.100000001.
int FloatPrecision(TFloatType type) {
    switch (type) {
        case ftSingle: return 7;
        case ftDouble: return 15;
        default: return 18;
    }
}

AnsiString ReplaceChar(AnsiString s, char from, char to) {
    for (int i = 1; i <= s.Length(); ++i)
        if (s[i] == from) s[i] = to;
    return s;
}

// A property that refers to a component (rather than owning a sub-object).
bool IsComponentReference(TObject* value, const TPropInfo* p) {
    if (value != nullptr) return dynamic_cast<TComponent*>(value) != nullptr;
    static const TClassInfo* component = GetClass("TComponent");
    return InheritsFrom(GetClass(p->PropType->Name), component);
}

int ReadCount(const AnsiString& text, int def) {
    int n = def;
    if (!TryStrToInt(text.Trim(), n)) n = 0;
    // Text that is no number, a negative count and one above the limit all give 0, so "-3" and
    // "100001" end alike.
    return (n < 0 || n > kCountLimit) ? 0 : n;
}

}  // namespace

// ---- TPropInfoList ----------------------------------------------------------------

TPropInfoList::TPropInfoList(TObject* AObject, TTypeKinds Filter) {
    if (AObject != nullptr) list_ = GetPropList(AObject, Filter);
}

bool TPropInfoList::Contains(const TPropInfo* P) const {
    // Types are compared by identity and names without regard to case, so a property of the same
    // name but another type does not count as shared.
    for (const TPropInfo* q : list_)
        if (q->PropType == P->PropType && CompareText(q->Name, P->Name) == 0) return true;
    return false;
}

const TPropInfo* TPropInfoList::Find(const AnsiString& AName) const {
    for (const TPropInfo* q : list_)
        if (CompareText(q->Name, AName) == 0) return q;
    return nullptr;
}

void TPropInfoList::Delete(int Index) { list_.erase(list_.begin() + Index); }

void TPropInfoList::Intersect(const TPropInfoList* List) {
    for (int i = Count() - 1; i >= 0; --i)
        if (!List->Contains(Get(i))) Delete(i);
}

// ---- stored items -------------------------------------------------------------------

AnsiString CreateStoredItem(const AnsiString& CompName, const AnsiString& PropName) {
    if (CompName.IsEmpty() || PropName.IsEmpty()) return AnsiString();
    return CompName + "." + PropName;
}

bool ParseStoredItem(const AnsiString& Item, AnsiString& CompName, AnsiString& PropName) {
    // Only the first dot splits: "Edit1.Font.Color" gives "Edit1" and "Font.Color", while ".Text"
    // is refused for its empty component name. The outputs may have changed even when the result
    // is false.
    const int dot = Item.Pos(".");
    if (Item.IsEmpty() || dot == 0) return false;
    CompName = Item.SubString(1, dot - 1).Trim();
    PropName = Item.SubString(dot + 1, Item.Length() - dot).Trim();
    return !CompName.IsEmpty() && !PropName.IsEmpty();
}

// Keeps each line and its component object in step. With FromForm the name in the line finds the
// component; without it the object decides and the line is rewritten with its present name, so a
// renamed component keeps its line. Lines that cannot be parsed or have no component are deleted,
// which is why the loop runs backwards.
void UpdateStoredList(TComponent* AForm, TStrings* AStoredList, bool FromForm) {
    if (AForm == nullptr || AStoredList == nullptr) return;
    for (int i = AStoredList->Count() - 1; i >= 0; --i) {
        AnsiString comp, prop;
        if (!ParseStoredItem((*AStoredList)[i], comp, prop)) {
            AStoredList->Delete(i);
        } else if (FromForm) {
            TComponent* c = AForm->FindComponent(comp);
            if (c == nullptr) AStoredList->Delete(i);
            else AStoredList->SetObjects(i, c);
        } else {
            auto* c = dynamic_cast<TComponent*>(AStoredList->Objects(i));
            if (c == nullptr) AStoredList->Delete(i);
            else AStoredList->SetStrings(i, CreateStoredItem(c->Name(), prop));
        }
    }
}

// ---- handlers ---------------------------------------------------------------------

AnsiString TPropsStorage::ReadString(const AnsiString& ASection, const AnsiString& Item, const AnsiString& Default) {
    return OnReadString ? OnReadString(ASection, Item, Default) : AnsiString();
}

void TPropsStorage::WriteString(const AnsiString& ASection, const AnsiString& Item, const AnsiString& Value) {
    if (OnWriteString) OnWriteString(ASection, Item, Value);
}

void TPropsStorage::EraseSection(const AnsiString& ASection) {
    if (OnEraseSection) OnEraseSection(ASection);
}

// The handler must run Reads before it returns, since callers capture their locals by reference,
// and must allow calls from within Reads: a list load wraps the call that each property makes for
// itself.
void TPropsStorage::ReadAsOne(const std::function<void()>& Reads) {
    if (OnReadAsOne) OnReadAsOne(Reads);
    else Reads();
}

AnsiString TPropsStorage::GetItemName(const AnsiString& APropName) { return Prefix + APropName; }

TPropsStorage* TPropsStorage::CreateStorage() { return new TPropsStorage; }

// Makes the storage for a sub-object; the caller owns it. The handlers are copied as they stand
// now, so failures further down also reach the OnFailed that ForEachObjectProp has set for the
// current line.
TPropsStorage* TPropsStorage::Nested(TObject* object, const AnsiString& prefix, const AnsiString& section) {
    TPropsStorage* s = CreateStorage();
    s->AObject = object;
    s->Prefix = prefix;
    s->Section = section;
    s->OnReadString = OnReadString;
    s->OnWriteString = OnWriteString;
    s->OnEraseSection = OnEraseSection;
    s->OnReadAsOne = OnReadAsOne;
    s->OnFailed = OnFailed;
    return s;
}

// Goes through the published properties of a sub-object, each of which may lead further down. With
// prefix "Edit1_Font" the property Color gets the item name "Edit1_FontColor".
void TPropsStorage::WalkNested(TObject* object, const AnsiString& prefix, const AnsiString& section, bool store) {
    std::unique_ptr<TPropsStorage> s(Nested(object, prefix, section));
    TPropInfoList props(object, tkProperties);
    for (int k = 0; k < props.Count(); ++k) {
        if (store) s->StoreAnyProperty(props.Get(k));
        else s->LoadAnyProperty(props.Get(k));
    }
}

// ---- storing ------------------------------------------------------------------------

AnsiString TPropsStorage::StoreText(const TPropInfo* P) {
    TObject* o = AObject;
    // The simple kinds only read the property, but tkClass erases and writes entries on the way,
    // so a caller that just wants the current value must not come here with an object property.
    switch (P->PropType->Kind) {
        case tkInteger: return IntToStr(static_cast<int>(GetOrdProp(o, P)));
        case tkInt64: return IntToStr(GetOrdProp(o, P));
        case tkChar:
        case tkWChar: return AnsiString(std::string(1, static_cast<char>(GetOrdProp(o, P))));
        case tkEnumeration: return GetEnumName(P->PropType, static_cast<int>(GetOrdProp(o, P)));
        case tkFloat: return StoreFloatProperty(P);
        case tkString:
        case tkLString: return GetStrProp(o, P);
        case tkSet: return StoreSetProperty(P);
        case tkVariant: return VarToStr(GetVariantProp(o, P));
        case tkClass: return StoreClassProperty(P);
        default: return AnsiString();
    }
}

AnsiString TPropsStorage::StoreFloatProperty(const TPropInfo* P) {
    const AnsiString text = FloatToStrF(GetFloatProp(AObject, P), ffGeneral, FloatPrecision(P->PropType->FloatType), 0);
    // Stored with a point whatever the locale: 1,5 under a comma separator becomes 1.5 and is
    // changed back on load, so the settings survive a change of separator.
    return ReplaceChar(text, DecimalSeparator, '.');
}

// Each set bit stands for the element with that ordinal: bits 5 (binary 101) gives the names of
// elements 0 and 2 in brackets. An empty set gives "[]", which is not empty text and so is still
// written.
AnsiString TPropsStorage::StoreSetProperty(const TPropInfo* P) {
    const std::int64_t bits = GetOrdProp(AObject, P);
    AnsiString text = "[";
    bool first = true;
    for (int e = 0; e < 32; ++e)
        if (bits & (std::int64_t{1} << e)) {
            if (!first) text += ",";
            text += GetEnumName(P->PropType->CompType, e);
            first = false;
        }
    return text + "]";
}

AnsiString TPropsStorage::StoreStringsProperty(const TPropInfo* P) {
    auto* strings = dynamic_cast<TStrings*>(GetObjectProp(AObject, P));
    const AnsiString section = Format("%s.%s", Section, GetItemName(P->Name));
    // Erased first, so that a list shrinking from five lines to two leaves no Item2 to Item4
    // behind.
    EraseSection(section);
    if (strings != nullptr && strings->Count() > 0) {
        WriteString(section, "Count", IntToStr(strings->Count()));
        for (int i = 0; i < strings->Count(); ++i) WriteString(section, Format("Item%d", i), (*strings)[i]);
    }
    return AnsiString();
}

AnsiString TPropsStorage::StoreComponentProperty(const TPropInfo* P) {
    auto* c = dynamic_cast<TComponent*>(GetObjectProp(AObject, P));
    if (c == nullptr) return kNull;
    TComponent* owner = c->Owner();
    // A component of the same owner is stored by its name alone; one that belongs elsewhere needs
    // a root in front, as in "MainForm.Table1". An owner without a name lends its class name less
    // the leading T.
    if (owner == nullptr || owner == Owner) return c->Name();
    AnsiString root = owner->Name();
    if (root.IsEmpty()) {
        root = owner->ClassName();
        if (!root.IsEmpty() && (root[1] == 'T' || root[1] == 't')) root = root.SubString(2, root.Length() - 1);
    }
    return Format("%s.%s", root, c->Name());
}

AnsiString TPropsStorage::StoreClassProperty(const TPropInfo* P) {
    TObject* object = GetObjectProp(AObject, P);
    if (IsComponentReference(object, P)) return StoreComponentProperty(P);
    if (dynamic_cast<TStrings*>(object)) {
        StoreStringsProperty(P);
    } else if (auto* collection = dynamic_cast<TCollection*>(object)) {
        const AnsiString section = Format("%s.%s", Section, Prefix + P->Name);
        EraseSection(section);
        // The count goes into the parent section, for example as "Grid1_Columns.Count", while the
        // items get a section of their own with names such as "Item0_Width".
        WriteString(Section, Format("%s.%s", Prefix + P->Name, "Count"), IntToStr(collection->Count()));
        for (int i = 0; i < collection->Count(); ++i) {
            WalkNested(collection->Items(i), Format("Item%d", i) + sPropNameDelimiter, section, true);
        }
    }
    if (object != nullptr) WalkNested(object, Prefix + P->Name, Section, true);
    // Empty text keeps StoreAnyProperty from writing an entry for the object itself, as its parts
    // are already stored.
    return AnsiString();
}

void TPropsStorage::StoreAnyProperty(const TPropInfo* PropInfo) {
    if (PropInfo == nullptr || AObject == nullptr) return;
    const TTypeKind kind = PropInfo->PropType->Kind;
    switch (kind) {
        case tkInteger: case tkChar: case tkEnumeration: case tkFloat: case tkString: case tkSet:
        case tkClass: case tkWChar: case tkLString: case tkVariant: case tkInt64: break;
        default: return;
    }
    AnsiString text;
    try {
        text = StoreText(PropInfo);
    } catch (...) {
        if (!OnFailed) throw;  // nobody to tell: the caller learns it
        Failed(PropInfo);      // the entry stored before stays
        return;
    }
    if (!KeepsBlanks(kind)) text = text.Trim();
    // An empty string is a value of its own and must be written, or a load would fall back to the
    // current text. For other kinds empty text means there is nothing to write here.
    if (!text.IsEmpty() || IsTextKind(kind)) WriteString(Section, GetItemName(PropInfo->Name), text);
}

// ---- loading ------------------------------------------------------------------------

void TPropsStorage::LoadAnyProperty(const TPropInfo* PropInfo) {
    if (PropInfo == nullptr || AObject == nullptr) return;
    ReadAsOne([&] { LoadOneProperty(PropInfo); });
}

void TPropsStorage::LoadOneProperty(const TPropInfo* PropInfo) {
    const TTypeKind kind = PropInfo->PropType->Kind;
    // A value the component only shows (a count, a state of the device) is not set
    // back; an object property is filled in place.
    if (PropInfo->ReadOnly() && kind != tkClass) return;
    try {
        AnsiString def;
        switch (kind) {
            // No default is taken, because StoreText would erase and write the object's entries.
            case tkClass: break;
            case tkInteger: case tkChar: case tkEnumeration: case tkFloat: case tkString: case tkSet:
            case tkWChar: case tkLString: case tkVariant: case tkInt64: {
                // The current value is the default; reading it must not write anything.
                def = StoreText(PropInfo);
                break;
            }
            default: return;
        }
        AnsiString text;
        // A variant that is empty now is read all the same: its stored text is its value.
        if (!def.IsEmpty() || KeepsBlanks(kind) || kind == tkClass) {
            // The current value goes along as the default, so a missing entry sets the property to
            // what it already holds.
            text = ReadString(Section, GetItemName(PropInfo->Name), def);
            if (!KeepsBlanks(kind)) text = text.Trim();
        }
        LoadFromText(text, PropInfo);
    } catch (...) {
        // The property stays as far as it got.
        Failed(PropInfo);
    }
}

// Must be called from inside a catch block: the bare throw raises the exception being handled once
// more to get at its message, and with none active the program would terminate.
void TPropsStorage::Failed(const TPropInfo* PropInfo) {
    if (!OnFailed) return;
    AnsiString message;
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    OnFailed(GetItemName(PropInfo->Name), message);
}

void TPropsStorage::LoadFromText(const AnsiString& S, const TPropInfo* P) {
    TObject* o = AObject;
    // Text that is no number sets an integer to 0, while an empty character, a negative result for
    // an enumeration name or an unreadable float leaves the property as it was.
    switch (P->PropType->Kind) {
        case tkInteger: SetOrdProp(o, P, StrToIntDef(S.Trim(), 0)); break;
        case tkInt64: SetOrdProp(o, P, StrToInt64Def(S.Trim(), 0)); break;
        case tkChar:
        case tkWChar:
            if (!S.IsEmpty()) SetOrdProp(o, P, static_cast<unsigned char>(S[1]));
            break;
        case tkEnumeration: {
            const int v = GetEnumValue(P->PropType, S.Trim());
            if (v >= 0) SetOrdProp(o, P, v);
            break;
        }
        case tkFloat: {
            double v = 0;
            if (TryStrToFloat(ReplaceChar(S.Trim(), '.', DecimalSeparator), v)) SetFloatProp(o, P, v);
            break;
        }
        case tkString:
        case tkLString: SetStrProp(o, P, S); break;
        case tkSet: LoadSetProperty(S, P); break;
        case tkVariant: SetVariantProp(o, P, Variant(S)); break;
        case tkClass: LoadClassProperty(S, P); break;
        default: break;
    }
}

// Splits at blanks, commas and brackets, so "[a,c]" and "a c" read alike. The result replaces the
// whole set, so elements not named are switched off. A name that raises or has no ordinal from 0
// to 31 is passed over and the others still count.
void TPropsStorage::LoadSetProperty(const AnsiString& S, const TPropInfo* P) {
    std::int64_t bits = 0;
    std::string word;
    auto take = [&] {
        if (word.empty()) return;
        try {
            const int e = GetEnumValue(P->PropType->CompType, AnsiString(word));
            if (e >= 0 && e < 32) bits |= std::int64_t{1} << e;
        } catch (...) {
        }
        word.clear();
    };
    for (char c : S.str()) {
        if (c == ' ' || c == ',' || c == '[' || c == ']') take();
        else word += c;
    }
    take();
    SetOrdProp(AObject, P, bits);
}

void TPropsStorage::LoadStringsProperty(const AnsiString&, const TPropInfo* P) {
    auto* strings = dynamic_cast<TStrings*>(GetObjectProp(AObject, P));
    if (strings == nullptr) return;
    const AnsiString section = Format("%s.%s", Section, GetItemName(P->Name));
    const int count = ReadCount(ReadString(section, "Count", "0"), 0);
    if (count <= 0) return;
    // Collected apart and assigned once, so a read that raises halfway leaves the current lines
    // whole.
    TStringList lines;
    for (int i = 0; i < count; ++i) lines.Add(ReadString(section, Format("Item%d", i), ""));
    strings->Assign(&lines);
}

// Takes "Name", looked up in Owner, or "Root.Name", where the root is sought among the Screen's
// forms without regard to case. "(null)" clears the reference; empty text or a root that is not
// found leaves it alone.
void TPropsStorage::LoadComponentProperty(const AnsiString& S, const TPropInfo* P) {
    const AnsiString text = S.Trim();
    if (text.IsEmpty()) return;
    if (CompareText(text, kNull) == 0) {
        SetObjectProp(AObject, P, nullptr);
        return;
    }
    const int dot = text.Pos(".");
    const AnsiString rootName = dot > 0 ? text.SubString(1, dot - 1).Trim() : AnsiString();
    const AnsiString name = dot > 0 ? text.SubString(dot + 1, text.Length() - dot).Trim() : text;
    TComponent* root = nullptr;
    if (dot > 0) {
        for (int i = 0; i < Screen->FormCount() && root == nullptr; ++i)
            if (CompareText(Screen->Forms(i)->Name(), rootName) == 0) root = Screen->Forms(i);
    } else {
        root = Owner;
    }
    if (root != nullptr) SetObjectProp(AObject, P, root->FindComponent(name));
}

void TPropsStorage::LoadClassProperty(const AnsiString& S, const TPropInfo* P) {
    TObject* object = GetObjectProp(AObject, P);
    if (IsComponentReference(object, P)) {
        LoadComponentProperty(S, P);
        return;
    }
    if (dynamic_cast<TStrings*>(object)) {
        LoadStringsProperty(S, P);
    } else if (auto* collection = dynamic_cast<TCollection*>(object)) {
        const AnsiString section = Format("%s.%s", Section, Prefix + P->Name);
        const int count = ReadCount(
            ReadString(Section, Format("%s.%s", Prefix + P->Name, "Count"), IntToStr(collection->Count())), 0);
        collection->BeginUpdate();
        // Ends the update even when something below raises, so BeginUpdate is always matched.
        struct End {
            TCollection* c;
            ~End() { c->EndUpdate(); }
        } end{collection};
        // Items are rebuilt only when the number differs: with five present and three stored, all
        // are cleared and three new ones added. With equal numbers the existing items stay and
        // just their properties are loaded.
        if (count != collection->Count()) {
            collection->Clear();
            for (int i = 0; i < count; ++i) collection->Add();
        }
        for (int i = 0; i < collection->Count(); ++i) {
            WalkNested(collection->Items(i), Format("Item%d", i) + sPropNameDelimiter, section, false);
        }
    }
    if (object != nullptr) WalkNested(object, Prefix + P->Name, Section, false);
}

// ---- lists ---------------------------------------------------------------------------

void TPropsStorage::StoreProperties(TStrings* PropList) {
    TPropInfoList props(AObject, tkProperties);
    for (int i = 0; i < PropList->Count(); ++i) StoreAnyProperty(props.Find((*PropList)[i]));
}

void TPropsStorage::LoadProperties(TStrings* PropList) {
    TPropInfoList props(AObject, tkProperties);
    std::vector<TComponent*> loaded;
    // Only a component has a loading state; for another kind of object the list stays empty and
    // the load simply runs.
    if (auto* c = dynamic_cast<TComponent*>(AObject)) loaded.push_back(c);
    LoadAsAForm(loaded, [&] {
        ReadAsOne([&] {
            for (int i = 0; i < PropList->Count(); ++i) LoadAnyProperty(props.Find((*PropList)[i]));
        });
    });
}

void TPropsStorage::ForEachObjectProp(TComponent* root, TStrings* list, bool store) {
    if (root == nullptr || list == nullptr) return;
    UpdateStoredList(root, list, false);
    std::map<AnsiString, std::unique_ptr<TPropInfoList>> infos;
    for (int i = 0; i < list->Count(); ++i)
        if (auto* c = dynamic_cast<TComponent*>(list->Objects(i)); c && !infos.count(c->Name()))
            infos[c->Name()] = std::make_unique<TPropInfoList>(c, tkProperties);
    Owner = root;
    // Kept apart from OnFailed, which is replaced for each line: every wrapper must call this
    // original, not the wrapper of the line before.
    const TPropFailedEvent failed = OnFailed;
    // Puts Owner and OnFailed back however the loop ends, by an exception too, so no wrapper
    // outlives its line's work.
    struct Reset {
        TPropsStorage* s;
        TPropFailedEvent failed;
        ~Reset() {
            s->Owner = nullptr;
            s->OnFailed = failed;
        }
    } reset{this, failed};
    for (int i = 0; i < list->Count(); ++i) {
        AnsiString comp, prop;
        if (!ParseStoredItem((*list)[i], comp, prop)) continue;
        // A failure anywhere in the property (its sub-objects too) is told by the line.
        if (failed) {
            const AnsiString line = (*list)[i];
            OnFailed = [failed, line](const AnsiString&, const AnsiString& message) { failed(line, message); };
        }
        auto* c = dynamic_cast<TComponent*>(list->Objects(i));
        if (c == nullptr) continue;
        AObject = c;
        Prefix = c->Name();
        const auto it = infos.find(c->Name());
        if (it == infos.end()) continue;
        // Must be set before the calls below: TakenFromParent builds the name of the stored switch
        // from it, as in "Edit1_ParentFont".
        Prefix = c->Name() + sPropNameDelimiter;
        const TPropInfo* p = it->second->Find(prop);
        if (store) StoreAnyProperty(p);
        else if (!TakenFromParent(list, c, prop)) LoadAnyProperty(p);
    }
}

// A control stores its font (colour, hint switch, ...) as its own only while its
// "Parent" switch is off; with the switch restored on, the stored font is the parent's
// of the day it was saved, and setting it would turn the switch off again.
bool TPropsStorage::TakenFromParent(TStrings* list, TComponent* c, const AnsiString& prop) {
    const AnsiString parentProp = "Parent" + prop;
    const TPropInfo* parent = GetPropInfo(c, parentProp);
    if (parent == nullptr || parent->PropType != TypeInfoBoolean()) return false;
    // The switch counts only if the list has a line for it on the same component, since otherwise
    // it is not restored. With "Edit1.ParentFont" listed and stored as "True", Edit1's font is
    // left out; without that line the font is loaded.
    for (int i = 0; i < list->Count(); ++i) {
        AnsiString comp, name;
        if (list->Objects(i) == c && ParseStoredItem((*list)[i], comp, name) && CompareText(name, parentProp) == 0)
            return SameText(ReadString(Section, GetItemName(parent->Name), "").Trim(), "True");
    }
    return false;
}

void TPropsStorage::StoreObjectsProps(TComponent* AObject, TStrings* List) { ForEachObjectProp(AObject, List, true); }

// Each component is in its loading state while its properties are set (whatever their
// order; a component's own objects, such as a chart's axes, follow it) and gets its
// Loaded call after, when values that depend on each other are settled. One that was
// loading already is left to whoever began it. What load or a Loaded raised first
// passes on once every component is finished.
void TPropsStorage::LoadAsAForm(const std::vector<TComponent*>& components, const std::function<void()>& load) {
    std::vector<TComponent*> begun;
    for (TComponent* c : components) {
        // A component with several lines appears several times in the vector; after its first
        // BeginLoading it is already loading, so it is begun and finished just once.
        if (c == nullptr || c->IsLoading()) continue;
        c->BeginLoading();
        begun.push_back(c);
    }
    std::exception_ptr failure;
    try {
        load();
    } catch (...) {
        failure = std::current_exception();
    }
    // Runs after a failed load too and goes on past a component that raises, so that each one
    // begun gets its FinishLoading call.
    for (TComponent* c : begun) {
        try {
            c->FinishLoading();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void TPropsStorage::LoadObjectsProps(TComponent* AObject, TStrings* List) {
    if (AObject == nullptr || List == nullptr) return;
    UpdateStoredList(AObject, List, false);
    std::vector<TComponent*> components;
    for (int i = 0; i < List->Count(); ++i) components.push_back(dynamic_cast<TComponent*>(List->Objects(i)));
    // One version of the file for the whole list, while another program may save it.
    LoadAsAForm(components, [&] { ReadAsOne([&] { ForEachObjectProp(AObject, List, false); }); });
}
