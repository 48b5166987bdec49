/*
 * Classes hand in their properties through the Publisher builder, which fills one program-wide
 * register of class descriptions; everything else here reads that register. Publishing functions
 * are first queued, and the first question about an object's class or a class name runs them. A
 * property question finds the object's nearest registered class, then that class's merged property
 * list, which is built from its bases and cached until a registration changes. The accessors by
 * kind call the stored getter and setter functions, and the accessors by name look the property up
 * and translate text or variants before passing to them.
 */
#include "platform/runtime/Published.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/runtime/Collections.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/Strings.h"

const TTypeKinds tkProperties = TTypeKinds{tkInteger, tkChar,     tkEnumeration, tkFloat,  tkString, tkSet,
                                           tkClass,   tkWChar,    tkLString,     tkWString, tkVariant, tkArray,
                                           tkRecord,  tkInterface, tkInt64,      tkDynArray};

namespace {

// Types and classes live as long as the program; the register only grows.
struct Register {
    // Not recursive, so a function holding it must not call Keep, GetClassInfo or anything else
    // that takes it. GetPropList and GetPropInfo therefore finish with GetClassInfo before they
    // lock.
    std::mutex lock;
    // A deque, because adding at its end leaves the addresses of earlier elements valid, and Keep
    // hands those addresses out.
    std::deque<TTypeInfo> types;
    // Each description has its own allocation, so its address stays fixed while the map grows.
    // Publisher, the two caches and callers all hold that address.
    std::map<std::type_index, std::unique_ptr<TClassInfo>> classes;
    // Null is stored too, for an object that matches no registered class.
    std::map<std::type_index, const TClassInfo*> nearest;  // cache of GetClassInfo
    // Each class's whole list (all kinds), built on first use; cleared when a class
    // or property is added.
    std::map<const TClassInfo*, std::vector<const TPropInfo*>> lists;
};

// The local static is built on first call, so code that runs while other source files are still
// initialising their globals finds a finished register whatever the order.
Register& TheRegister() {
    static Register r;
    return r;
}

// The publishing the libraries leave until the register is first asked: run one at a
// time, so that a publisher asking for another class finds it too.
struct PendingPublishers {
    // Guards the queue only and is released before a publisher runs, so a publisher may itself
    // queue another.
    std::mutex lock;
    std::recursive_mutex running;  // held while they run; a publisher may ask again
    std::deque<bool (*)()> list;
    // Lets the usual case, nothing waiting, pass without taking a lock.
    std::atomic<bool> any{false};
};

PendingPublishers& Pending() {
    static PendingPublishers pending;
    return pending;
}

// Runs the queue until it is empty. A publisher that asks for a class comes back in here on the
// same thread and goes on with the rest of the queue, which is why the outer mutex is recursive. A
// second thread that finds the flag set waits for the first to finish.
void PublishPending() {
    PendingPublishers& pending = Pending();
    if (!pending.any.load(std::memory_order_acquire)) return;
    std::lock_guard<std::recursive_mutex> running(pending.running);
    for (;;) {
        bool (*publish)() = nullptr;
        {
            std::lock_guard<std::mutex> guard(pending.lock);
            if (pending.list.empty()) {
                // Cleared under the same lock that PublishOnFirstUse holds while it adds and sets
                // the flag, so an entry added at this moment cannot end up in the queue with the
                // flag off.
                pending.any.store(false, std::memory_order_release);
                return;
            }
            publish = pending.list.front();
            // Removed before it is called, so a nested call does not start the same publisher
            // again.
            pending.list.pop_front();
        }
        publish();
    }
}

// Adds a new entry on each call, even for a name already present. Types are told apart by address,
// so a caller makes a type once and keeps the pointer, as the functions below do with their local
// statics.
const TTypeInfo* Keep(TTypeInfo info) {
    Register& r = TheRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    r.types.push_back(std::move(info));
    return &r.types.back();
}

const TTypeInfo* Simple(TTypeKind kind, const char* name, TFloatType floatType = ftDouble) {
    TTypeInfo info;
    info.Kind = kind;
    info.Name = name;
    info.FloatType = floatType;
    return Keep(std::move(info));
}

// Takes no lock itself, since ListOf and Depth call it with the register's lock already held. Null
// means that the type has not been registered, which can be so for a base that a class merely
// names.
const TClassInfo* ClassOfType(std::type_index type) {
    Register& r = TheRegister();
    auto it = r.classes.find(type);
    return it == r.classes.end() ? nullptr : it->second.get();
}

// Counts the steps up through the bases: TPersistent gives 0, TStrings 1, TStringList 2. A base
// that is named but not registered still counts as one step and ends the walk.
int Depth(const TClassInfo* info) {
    int depth = 0;
    while (info && info->Base) {
        info = ClassOfType(*info->Base);
        ++depth;
    }
    return depth;
}

// Gives the functions by name a non-null property to work with. A null Instance ends in the same
// exception, because GetPropInfo returns null for it.
const TPropInfo* Need(TObject* Instance, const AnsiString& PropName) {
    const TPropInfo* info = GetPropInfo(Instance, PropName);
    if (info == nullptr) throw EPropertyError("Unknown property: '" + PropName + "'");
    return info;
}

[[noreturn]] void WrongKind(const TPropInfo* PropInfo) {
    throw EPropertyError("Invalid property type: " + PropInfo->Name);
}

[[noreturn]] void ReadOnly(const TPropInfo* PropInfo) {
    throw EPropertyError("Property " + PropInfo->Name + " is read-only");
}

}  // namespace

// ---- types ---------------------------------------------------------------------------

const TTypeInfo* TypeInfoInteger() {
    static const TTypeInfo* info = Simple(tkInteger, "Integer");
    return info;
}
const TTypeInfo* TypeInfoInt64() {
    static const TTypeInfo* info = Simple(tkInt64, "Int64");
    return info;
}
const TTypeInfo* TypeInfoChar() {
    static const TTypeInfo* info = Simple(tkChar, "Char");
    return info;
}
const TTypeInfo* TypeInfoBoolean() {
    // The position in the list is the ordinal, so False is 0 and True is 1. GetPropValue and
    // SetPropValue compare with this pointer to tell a Boolean from other enumerations.
    static const TTypeInfo* info = MakeEnumTypeInfo("Boolean", {"False", "True"});
    return info;
}
const TTypeInfo* TypeInfoFloat(TFloatType Type) {
    // The order must follow TFloatType, whose value is used as the index. All five types are made
    // on the first call, whichever one is asked for.
    static const TTypeInfo* infos[] = {Simple(tkFloat, "Single", ftSingle), Simple(tkFloat, "Double", ftDouble),
                                       Simple(tkFloat, "Extended", ftExtended), Simple(tkFloat, "Comp", ftComp),
                                       Simple(tkFloat, "Currency", ftCurr)};
    return infos[Type];
}
const TTypeInfo* TypeInfoString() {
    static const TTypeInfo* info = Simple(tkLString, "AnsiString");
    return info;
}
const TTypeInfo* TypeInfoShortString() {
    static const TTypeInfo* info = Simple(tkString, "ShortString");
    return info;
}
const TTypeInfo* TypeInfoVariant() {
    static const TTypeInfo* info = Simple(tkVariant, "Variant");
    return info;
}

const TTypeInfo* MakeEnumTypeInfo(const AnsiString& Name, std::vector<AnsiString> Names) {
    TTypeInfo info;
    info.Kind = tkEnumeration;
    info.Name = Name;
    info.EnumNames = std::move(Names);
    return Keep(std::move(info));
}

const TTypeInfo* MakeSetTypeInfo(const AnsiString& Name, const TTypeInfo* Element) {
    TTypeInfo info;
    info.Kind = tkSet;
    info.Name = Name;
    info.CompType = Element;
    return Keep(std::move(info));
}

const TTypeInfo* MakeClassTypeInfo(const AnsiString& Name) {
    TTypeInfo info;
    info.Kind = tkClass;
    info.Name = Name;
    return Keep(std::move(info));
}

// A type of another kind has no names, so it gives an empty text for any value.
AnsiString GetEnumName(const TTypeInfo* TypeInfo, int Value) {
    if (TypeInfo == nullptr || Value < 0 || Value >= static_cast<int>(TypeInfo->EnumNames.size())) return {};
    return TypeInfo->EnumNames[static_cast<std::size_t>(Value)];
}

// The result is the position of the first matching name: "true" in {False, True} gives 1. Digits
// are not read as a number, so "1" gives -1 there.
int GetEnumValue(const TTypeInfo* TypeInfo, const AnsiString& Name) {
    if (TypeInfo == nullptr) return -1;
    for (std::size_t i = 0; i < TypeInfo->EnumNames.size(); ++i)
        if (SameText(TypeInfo->EnumNames[i], Name)) return static_cast<int>(i);
    return -1;
}

// ---- classes -------------------------------------------------------------------------

TClassInfo& fw::detail::RegisterClassInfo(const AnsiString& name, std::type_index type,
                                          std::optional<std::type_index> base,
                                          std::function<bool(const TObject*)> isInstance) {
    Register& r = TheRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    auto& slot = r.classes[type];
    // A type registered a second time keeps its first name and base; the properties published then
    // are added to the existing description.
    if (!slot) slot = std::make_unique<TClassInfo>(TClassInfo{name, type, base, std::move(isInstance), {}, {}, {}, false, {}});
    // The new class may be nearer to some object than the one remembered for it, or the first
    // match for an object remembered as having none.
    r.nearest.clear();
    r.lists.clear();
    return *slot;
}

namespace {

bool HasName(const std::vector<AnsiString>& names, const AnsiString& name) {
    return std::any_of(names.begin(), names.end(), [&](const AnsiString& n) { return SameText(n, name); });
}

const TPropInfo* ByName(const std::vector<const TPropInfo*>& list, const AnsiString& name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const TPropInfo* p) { return SameText(p->Name, name); });
    return it == list.end() ? nullptr : *it;
}

const TPropInfo* OwnProp(const TClassInfo* info, const AnsiString& name) {
    for (const TPropInfo& prop : info->Props)
        if (SameText(prop.Name, name)) return &prop;
    return nullptr;
}

// The whole list of a class (the register's lock held).
const std::vector<const TPropInfo*>& ListOf(Register& r, const TClassInfo* info) {
    // References into a std::map survive later insertions, so the result stays usable while the
    // recursion adds other classes, until a registration clears the map.
    if (auto it = r.lists.find(info); it != r.lists.end()) return it->second;
    std::vector<const TPropInfo*> list;
    const TClassInfo* base = info->Base ? ClassOfType(*info->Base) : nullptr;
    // This copies the base's list, so the changes below do not touch the base's own cached one.
    // The recursion caches the list of each registered base on the way.
    if (base != nullptr) list = ListOf(r, base);
    // Done before the class's own properties are placed, so that one of its own with a left-out
    // name still gets in.
    std::erase_if(list, [&](const TPropInfo* p) { return HasName(info->LeftOut, p->Name); });
    // With a base list A, B, C and a class that publishes D and then names B, Order is D, B. The
    // first loop keeps A and C, the second adds D and B, and the result is A, C, D, B.
    if (info->StatesOrder) {
        const std::vector<const TPropInfo*> inherited = std::move(list);
        list.clear();
        for (const TPropInfo* p : inherited)
            if (!HasName(info->Order, p->Name)) list.push_back(p);
        for (const AnsiString& name : info->Order) {
            const TPropInfo* p = OwnProp(info, name);
            // The class's own property wins over an inherited one of the same name. A name in
            // LeftOut is already gone from the inherited list, so naming it here does not bring it
            // back.
            if (p == nullptr) p = ByName(inherited, name);
            if (p != nullptr) list.push_back(p);
        }
    } else {
        for (const TPropInfo& prop : info->Props) {
            auto same = std::find_if(list.begin(), list.end(),
                                     [&](const TPropInfo* p) { return SameText(p->Name, prop.Name); });
            // Replacing in place keeps the base's order: a base list A, B with own properties B
            // and D becomes A, own B, D.
            if (same != list.end()) *same = &prop;
            else list.push_back(&prop);
        }
    }
    return r.lists[info] = std::move(list);
}

}  // namespace

// Publishing a name again replaces the earlier property but keeps its place in both Props and
// Order.
void fw::detail::AddProp(TClassInfo& info, TPropInfo prop) {
    Register& r = TheRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    // The cached lists point into Props, whose elements may move when it grows, so they have to go
    // before it is changed.
    r.lists.clear();
    // Recorded even while StatesOrder is false, because a later Inherited step makes ListOf follow
    // Order, and the properties published before it must be in there.
    if (!HasName(info.Order, prop.Name)) info.Order.push_back(prop.Name);
    for (TPropInfo& own : info.Props)
        if (SameText(own.Name, prop.Name)) {
            own = std::move(prop);
            return;
        }
    info.Props.push_back(std::move(prop));
}

// Names recorded earlier but absent from the new order go to the front. With Order A, B, C and
// names C, X, A the result is B, C, X, A.
void fw::detail::StateOrder(TClassInfo& info, std::vector<AnsiString> names) {
    Register& r = TheRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    r.lists.clear();
    info.StatesOrder = true;
    std::vector<AnsiString> order;
    for (const AnsiString& own : info.Order)
        if (!HasName(names, own)) order.push_back(own);
    order.insert(order.end(), names.begin(), names.end());
    info.Order = std::move(order);
}

// Only records the names; ListOf applies them when it builds the list, so a base property
// published later is left out as well.
void fw::detail::LeaveOut(TClassInfo& info, std::vector<AnsiString> names) {
    Register& r = TheRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    r.lists.clear();
    for (AnsiString& name : names)
        if (!HasName(info.LeftOut, name)) info.LeftOut.push_back(std::move(name));
}

// The name is not looked up here. Setting StatesOrder makes ListOf use Order instead of replacing
// in place, and a name already in Order keeps its position.
void fw::detail::AddInherited(TClassInfo& info, const AnsiString& name) {
    Register& r = TheRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    r.lists.clear();
    info.StatesOrder = true;
    if (!HasName(info.Order, name)) info.Order.push_back(name);
}

// Runs nothing itself. A publisher added after the register has been used sets the flag again and
// is run by the next question.
bool fw::PublishOnFirstUse(bool (*publish)()) {
    PendingPublishers& pending = Pending();
    std::lock_guard<std::mutex> guard(pending.lock);
    pending.list.push_back(publish);
    pending.any.store(true, std::memory_order_release);
    return true;
}

const TClassInfo* GetClassInfo(const TObject* Instance) {
    if (Instance == nullptr) return nullptr;
    // Must come before the lock, since the publishers register their classes under that same lock.
    PublishPending();
    Register& r = TheRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    // The reference gives the object's actual class, not TObject, so each concrete class has its
    // own cache entry.
    const std::type_index type(typeid(*Instance));
    if (auto it = r.nearest.find(type); it != r.nearest.end()) return it->second;
    // Every registered class the object is an instance of is a candidate, and the deepest wins. A
    // TStringList matches TPersistent, TStrings and TStringList at depths 0, 1 and 2, so
    // TStringList is chosen; an unregistered descendant of it gets the same answer. On equal depth
    // the first one met stays.
    const TClassInfo* best = nullptr;
    int bestDepth = -1;
    for (const auto& [_, info] : r.classes) {
        if (!info->IsInstance(Instance)) continue;
        const int depth = Depth(info.get());
        if (depth > bestDepth) {
            best = info.get();
            bestDepth = depth;
        }
    }
    r.nearest[type] = best;
    return best;
}

std::vector<const TPropInfo*> GetPropList(const TObject* Instance, TTypeKinds Kinds) {
    const TClassInfo* info = GetClassInfo(Instance);
    if (info == nullptr) return {};
    Register& r = TheRegister();
    std::vector<const TPropInfo*> list;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        // Copied, because the cached list holds all kinds and must stay whole for later callers;
        // the filter by kind then works on the copy without the lock.
        list = ListOf(r, info);
    }
    std::erase_if(list, [&](const TPropInfo* p) { return !Kinds.Contains(p->PropType->Kind); });
    return list;
}

const TPropInfo* GetPropInfo(const TObject* Instance, const AnsiString& PropName) {
    const TClassInfo* info = GetClassInfo(Instance);
    if (info == nullptr) return nullptr;
    Register& r = TheRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    return ByName(ListOf(r, info), PropName);
}

bool IsPublishedProp(const TObject* Instance, const AnsiString& PropName) {
    return GetPropInfo(Instance, PropName) != nullptr;
}

// An unknown property or a null object gives tkUnknown rather than an exception.
TTypeKind PropType(const TObject* Instance, const AnsiString& PropName) {
    const TPropInfo* info = GetPropInfo(Instance, PropName);
    return info ? info->PropType->Kind : tkUnknown;
}

// A property without a default or without an ordinal getter counts as stored. TComponent's Tag has
// the default 0, so a Tag of 0 gives false and 5 gives true, while its Name always gives true.
bool IsStoredProp(TObject* Instance, const TPropInfo* PropInfo) {
    return !PropInfo->Default || !PropInfo->GetOrd || PropInfo->GetOrd(Instance) != *PropInfo->Default;
}

// The register is keyed by type, so a name takes a walk through all classes. If two share a name,
// the first in type order is returned.
const TClassInfo* GetClass(const AnsiString& ClassName) {
    PublishPending();
    Register& r = TheRegister();
    std::lock_guard<std::mutex> guard(r.lock);
    for (const auto& [_, info] : r.classes)
        if (SameText(info->Name, ClassName)) return info.get();
    return nullptr;
}

std::vector<const TClassInfo*> GetClasses() {
    PublishPending();
    Register& r = TheRegister();
    std::vector<const TClassInfo*> classes;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        for (const auto& [_, info] : r.classes) classes.push_back(info.get());
    }
    std::sort(classes.begin(), classes.end(),
              [](const TClassInfo* a, const TClassInfo* b) { return CompareText(a->Name, b->Name) < 0; });
    return classes;
}

const TClassInfo* FindClass(const AnsiString& ClassName) {
    const TClassInfo* info = GetClass(ClassName);
    if (info == nullptr) throw EClassNotFound("Class " + ClassName + " not found");
    return info;
}

// A class counts as inheriting from itself. The walk follows the registered bases, so it ends with
// false at a base that is not registered, and a null argument on either side gives false too.
bool InheritsFrom(const TClassInfo* Class, const TClassInfo* Ancestor) {
    for (const TClassInfo* c = Class; c != nullptr; c = c->Base ? ClassOfType(*c->Base) : nullptr)
        if (c == Ancestor) return true;
    return false;
}

// ---- by kind ----------------------------------------------------------------------------

std::int64_t GetOrdProp(TObject* Instance, const TPropInfo* PropInfo) {
    // Whether a getter is present tells the kind, so it is tested first in the setters as well; a
    // getter without a setter then means read-only. The pairs below follow the same pattern.
    if (!PropInfo->GetOrd) WrongKind(PropInfo);
    return PropInfo->GetOrd(Instance);
}

void SetOrdProp(TObject* Instance, const TPropInfo* PropInfo, std::int64_t Value) {
    if (!PropInfo->GetOrd) WrongKind(PropInfo);
    if (!PropInfo->SetOrd) ReadOnly(PropInfo);
    PropInfo->SetOrd(Instance, Value);
}

long double GetFloatProp(TObject* Instance, const TPropInfo* PropInfo) {
    if (!PropInfo->GetFloat) WrongKind(PropInfo);
    return PropInfo->GetFloat(Instance);
}

void SetFloatProp(TObject* Instance, const TPropInfo* PropInfo, long double Value) {
    if (!PropInfo->GetFloat) WrongKind(PropInfo);
    if (!PropInfo->SetFloat) ReadOnly(PropInfo);
    PropInfo->SetFloat(Instance, Value);
}

AnsiString GetStrProp(TObject* Instance, const TPropInfo* PropInfo) {
    if (!PropInfo->GetStr) WrongKind(PropInfo);
    return PropInfo->GetStr(Instance);
}

void SetStrProp(TObject* Instance, const TPropInfo* PropInfo, const AnsiString& Value) {
    if (!PropInfo->GetStr) WrongKind(PropInfo);
    if (!PropInfo->SetStr) ReadOnly(PropInfo);
    PropInfo->SetStr(Instance, Value);
}

Variant GetVariantProp(TObject* Instance, const TPropInfo* PropInfo) {
    if (!PropInfo->GetVariant) WrongKind(PropInfo);
    return PropInfo->GetVariant(Instance);
}

void SetVariantProp(TObject* Instance, const TPropInfo* PropInfo, const Variant& Value) {
    if (!PropInfo->GetVariant) WrongKind(PropInfo);
    if (!PropInfo->SetVariant) ReadOnly(PropInfo);
    PropInfo->SetVariant(Instance, Value);
}

TObject* GetObjectProp(TObject* Instance, const TPropInfo* PropInfo) {
    if (!PropInfo->GetObject) WrongKind(PropInfo);
    return PropInfo->GetObject(Instance);
}

void SetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TObject* Value) {
    if (!PropInfo->GetObject) WrongKind(PropInfo);
    if (!PropInfo->SetObject) ReadOnly(PropInfo);
    // The setter that Publisher::Object makes casts the value and would pass null for an object of
    // the wrong class, so the mismatch has to be caught here. Null itself is accepted by that
    // check, so the message can ask Value for its class name.
    if (PropInfo->AcceptsObject && !PropInfo->AcceptsObject(Value))
        throw EPropertyConvertError("Invalid property value: " + PropInfo->Name + " takes no " + Value->ClassName());
    PropInfo->SetObject(Instance, Value);
}

// ---- by name ------------------------------------------------------------------------------

AnsiString GetEnumProp(TObject* Instance, const AnsiString& PropName) {
    const TPropInfo* info = Need(Instance, PropName);
    // Integers, characters and sets have an ordinal getter too, so GetOrdProp alone would not
    // refuse them.
    if (info->PropType->Kind != tkEnumeration) WrongKind(info);
    return GetEnumName(info->PropType, static_cast<int>(GetOrdProp(Instance, info)));
}

void SetEnumProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value) {
    const TPropInfo* info = Need(Instance, PropName);
    if (info->PropType->Kind != tkEnumeration) WrongKind(info);
    const int value = GetEnumValue(info->PropType, Trim(Value));
    if (value < 0) throw EPropertyConvertError("Invalid property value: " + Value);
    SetOrdProp(Instance, info, value);
}

// Bit i of the ordinal stands for element i: the mask 5 over names a, b, c gives "[a,c]". An empty
// set gives "[]" or, without brackets, an empty text.
AnsiString GetSetProp(TObject* Instance, const AnsiString& PropName, bool Brackets) {
    const TPropInfo* info = Need(Instance, PropName);
    if (info->PropType->Kind != tkSet) WrongKind(info);
    const auto bits = static_cast<std::uint64_t>(GetOrdProp(Instance, info));
    AnsiString text;
    for (int i = 0; i < 64; ++i)
        if (bits & (std::uint64_t{1} << i)) {
            if (!text.IsEmpty()) text += ",";
            text += GetEnumName(info->PropType->CompType, i);
        }
    return Brackets ? "[" + text + "]" : text;
}

// Replaces the whole set. The mask is complete before the property is written, so an unknown word
// raises the exception with the old value still in place. An empty text or "[]" clears the set.
void SetSetProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value) {
    const TPropInfo* info = Need(Instance, PropName);
    if (info->PropType->Kind != tkSet) WrongKind(info);
    std::uint64_t bits = 0;
    AnsiString word;
    auto flush = [&] {
        // Two separators in a row, such as a comma and a blank, end no word and are passed over.
        if (word.IsEmpty()) return;
        const int element = GetEnumValue(info->PropType->CompType, word);
        // The mask has 64 bits, so elements above 63 have no place in it.
        if (element < 0 || element > 63) throw EPropertyConvertError("Invalid property element: " + word);
        bits |= std::uint64_t{1} << element;
        word = AnsiString();
    };
    // AnsiString counts its characters from 1.
    for (int i = 1; i <= Value.Length(); ++i) {
        const char c = Value[i];
        if (c == ' ' || c == ',' || c == '[' || c == ']') flush();
        else word += c;
    }
    // The last word may have no separator after it, so it is still waiting here.
    flush();
    SetOrdProp(Instance, info, static_cast<std::int64_t>(bits));
}

Variant GetPropValue(TObject* Instance, const AnsiString& PropName) {
    const TPropInfo* info = Need(Instance, PropName);
    switch (info->PropType->Kind) {
        case tkEnumeration:
            // A Boolean becomes a real Boolean variant; other enumerations become their
            // identifier.
            return info->PropType == TypeInfoBoolean() ? Variant(GetOrdProp(Instance, info) != 0)
                                                       : Variant(GetEnumProp(Instance, PropName));
        case tkSet: return Variant(GetSetProp(Instance, PropName, false));
        case tkInt64: return Variant(GetOrdProp(Instance, info));
        case tkChar:
        case tkWChar: return Variant(AnsiString(static_cast<char>(GetOrdProp(Instance, info))));
        case tkInteger: return Variant(static_cast<int>(GetOrdProp(Instance, info)));
        case tkFloat: return Variant(static_cast<double>(GetFloatProp(Instance, info)));
        case tkString:
        case tkLString:
        case tkWString: return Variant(GetStrProp(Instance, info));
        case tkVariant: return GetVariantProp(Instance, info);
        // Class properties end here. WrongKind does not return, so this branch needs no value.
        default: WrongKind(info);
    }
}

void SetPropValue(TObject* Instance, const AnsiString& PropName, const Variant& Value) {
    const TPropInfo* info = Need(Instance, PropName);
    switch (info->PropType->Kind) {
        case tkEnumeration:
            // A text is taken as an identifier even for a Boolean, so "True" works there; other
            // variants go in as ordinals.
            if (Value.IsText()) SetEnumProp(Instance, PropName, Value.AsString());
            else if (info->PropType == TypeInfoBoolean()) SetOrdProp(Instance, info, Value.AsBoolean() ? 1 : 0);
            else SetOrdProp(Instance, info, Value.AsInt64());
            return;
        case tkSet: SetSetProp(Instance, PropName, Value.AsString()); return;
        case tkChar:
        case tkWChar: {
            const AnsiString text = Value.AsString();
            // Only the first character counts, and an empty text leaves the property as it was.
            // Going through unsigned char makes the character 0xE9 the ordinal 233 instead of a
            // negative number, as the getter also gives it.
            if (!text.IsEmpty()) SetOrdProp(Instance, info, static_cast<unsigned char>(text[1]));
            return;
        }
        case tkInteger:
        case tkInt64: SetOrdProp(Instance, info, Value.AsInt64()); return;
        case tkFloat: SetFloatProp(Instance, info, Value.AsDouble()); return;
        case tkString:
        case tkLString:
        case tkWString: SetStrProp(Instance, info, Value.AsString()); return;
        case tkVariant: SetVariantProp(Instance, info, Value); return;
        default: WrongKind(info);
    }
}

// ---- the runtime's own published classes --------------------------------------------------

namespace {

// The constant exists for its initialiser, which queues the function at program start; the classes
// are registered at the first question. None is made creatable here, so their Create stays empty.
const bool kRuntimePublished = fw::PublishOnFirstUse([] {
    fw::Publish<TPersistent>("TPersistent");
    fw::Publish<TComponent, TPersistent>("TComponent")
        .String("Name", &TComponent::Name, &TComponent::SetName)
        .Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
    fw::Publish<TStrings, TPersistent>("TStrings");
    fw::Publish<TStringList, TStrings>("TStringList");
    fw::Publish<TCollection, TPersistent>("TCollection");
    fw::Publish<TCollectionItem, TPersistent>("TCollectionItem");
    return true;
});

}  // namespace
