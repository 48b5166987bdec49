#pragma once
// Published properties: the run-time list of a class's stored properties (name,
// kind, type, getter and setter, default) that the property and form storage walk,
// and the register of classes by name.
//
// A class publishes its properties once, in the source file of its constructor,
// after those of its base class, in declaration order:
//
//     static const auto kPublished = fw::Publish<TUxClock, TCustomPanel>("TUxClock")
//         .Boolean("ShowSeconds", &TUxClock::ShowSeconds, &TUxClock::SetShowSeconds)
//         .Enum("Alarm", AlarmTypeInfo(), &TUxClock::Alarm, &TUxClock::SetAlarm)
//         .Object("Font", &TUxClock::Font, &TUxClock::SetFont);
//
// An object's list (GetPropList) holds the properties of its nearest published
// class and of that class's bases, base first; a class that publishes a base's
// property again replaces it in place. A class that names an inherited property
// (Inherited("Font")) states its own full order instead: its list holds the
// base's properties it does not name, base first, then every name it published or
// named, in the order of the builder's steps. InOrder({...}), after the properties
// are published, names the whole order at once, own and inherited names alike (an
// own property it leaves out comes before them, after the base's). An inherited name is looked up when
// the list is first asked for (once per class), so it may be published later than
// the class that names it; a name no base publishes is left out. Without({...})
// takes properties of the bases out of the class's list, and so out of its
// descendants' (a class may still publish a property of its own by that name).
// Names match without regard to case.
// Ordinal kinds (integer, character, enumeration, set, Boolean) pass as 64-bit
// ordinals: an enumeration as its value, a set as the bit mask of its elements.
// A property without a setter is read-only: setting it raises EPropertyError (its
// object may still be changed in place, e.g. a TStrings by Assign).
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Set.h"
#include "platform/runtime/Variants.h"

enum TTypeKind {
    tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
    tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray
};
using TTypeKinds = Set<TTypeKind>;
// Every kind but unknown and method: what the property storage handles.
extern const TTypeKinds tkProperties;

enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

class EPropertyError : public Exception {
public:
    using Exception::Exception;
};
class EPropertyConvertError : public Exception {
public:
    using Exception::Exception;
};

struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    AnsiString Name;
    TFloatType FloatType = ftDouble;       // tkFloat
    std::vector<AnsiString> EnumNames;     // tkEnumeration: identifiers of 0, 1, ...
    const TTypeInfo* CompType = nullptr;   // tkSet: the element enumeration
};

// The common types; enumerations and sets are made by their classes.
const TTypeInfo* TypeInfoInteger();
const TTypeInfo* TypeInfoInt64();
const TTypeInfo* TypeInfoChar();
const TTypeInfo* TypeInfoBoolean();  // enumeration False, True
const TTypeInfo* TypeInfoFloat(TFloatType Type);
const TTypeInfo* TypeInfoString();       // long string (AnsiString)
const TTypeInfo* TypeInfoShortString();
const TTypeInfo* TypeInfoVariant();
// A type that lives as long as the program (for enumerations, sets and classes).
const TTypeInfo* MakeEnumTypeInfo(const AnsiString& Name, std::vector<AnsiString> Names);
const TTypeInfo* MakeSetTypeInfo(const AnsiString& Name, const TTypeInfo* Element);
const TTypeInfo* MakeClassTypeInfo(const AnsiString& Name);

// The identifier of an enumeration value ("" outside the type), the value of an
// identifier (-1 when none; without regard to case).
AnsiString GetEnumName(const TTypeInfo* TypeInfo, int Value);
int GetEnumValue(const TTypeInfo* TypeInfo, const AnsiString& Name);

struct TPropInfo {
    AnsiString Name;
    const TTypeInfo* PropType = nullptr;
    std::optional<std::int64_t> Default;            // ordinal kinds: not stored when equal
    std::function<std::int64_t(TObject*)> GetOrd;   // the getter of the property's kind
    std::function<void(TObject*, std::int64_t)> SetOrd;
    std::function<long double(TObject*)> GetFloat;
    std::function<void(TObject*, long double)> SetFloat;
    std::function<AnsiString(TObject*)> GetStr;
    std::function<void(TObject*, const AnsiString&)> SetStr;
    std::function<Variant(TObject*)> GetVariant;
    std::function<void(TObject*, const Variant&)> SetVariant;
    std::function<TObject*(TObject*)> GetObject;
    std::function<void(TObject*, TObject*)> SetObject;
    // The class an object property's value must be of.
    std::function<bool(TObject*)> AcceptsObject;

    bool ReadOnly() const { return !SetOrd && !SetFloat && !SetStr && !SetVariant && !SetObject; }
};

// A published class: its name, its base, and how to make one (when registered so).
struct TClassInfo {
    AnsiString Name;
    std::type_index Type;
    std::optional<std::type_index> Base;
    std::function<bool(const TObject*)> IsInstance;
    std::function<TComponent*(TComponent* Owner)> Create;  // empty unless creatable
    std::vector<TPropInfo> Props;                           // its own, in order
    std::vector<AnsiString> Order;                          // own and inherited names, in order
    bool StatesOrder = false;                               // some name in Order is inherited
    std::vector<AnsiString> LeftOut;                        // the bases' properties it does not publish
};

// ---- looking properties up -------------------------------------------------------

// The nearest published class of the object (null when none).
const TClassInfo* GetClassInfo(const TObject* Instance);
std::vector<const TPropInfo*> GetPropList(const TObject* Instance, TTypeKinds Kinds = tkProperties);
const TPropInfo* GetPropInfo(const TObject* Instance, const AnsiString& PropName);
bool IsPublishedProp(const TObject* Instance, const AnsiString& PropName);
TTypeKind PropType(const TObject* Instance, const AnsiString& PropName);
// Whether the property's value differs from its declared default (no default: true).
bool IsStoredProp(TObject* Instance, const TPropInfo* PropInfo);

// ---- reading and writing by kind (EPropertyError for a property of another kind) ----

std::int64_t GetOrdProp(TObject* Instance, const TPropInfo* PropInfo);
void SetOrdProp(TObject* Instance, const TPropInfo* PropInfo, std::int64_t Value);
long double GetFloatProp(TObject* Instance, const TPropInfo* PropInfo);
void SetFloatProp(TObject* Instance, const TPropInfo* PropInfo, long double Value);
AnsiString GetStrProp(TObject* Instance, const TPropInfo* PropInfo);
void SetStrProp(TObject* Instance, const TPropInfo* PropInfo, const AnsiString& Value);
Variant GetVariantProp(TObject* Instance, const TPropInfo* PropInfo);
void SetVariantProp(TObject* Instance, const TPropInfo* PropInfo, const Variant& Value);
TObject* GetObjectProp(TObject* Instance, const TPropInfo* PropInfo);
// EPropertyConvertError when Value is not of the property's class.
void SetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TObject* Value);

// ---- by name, with the value as text or variant ----------------------------------

// The identifier of an enumeration property's value; set with an identifier
// (EPropertyConvertError when it names no value).
AnsiString GetEnumProp(TObject* Instance, const AnsiString& PropName);
void SetEnumProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value);
// "[fsBold,fsItalic]" (brackets when asked); set from identifiers separated by
// blanks or commas, with or without brackets.
AnsiString GetSetProp(TObject* Instance, const AnsiString& PropName, bool Brackets = true);
void SetSetProp(TObject* Instance, const AnsiString& PropName, const AnsiString& Value);
// Any kind but class: an ordinal as a number (an enumeration as its identifier),
// a float as a double, a text as a text.
Variant GetPropValue(TObject* Instance, const AnsiString& PropName);
void SetPropValue(TObject* Instance, const AnsiString& PropName, const Variant& Value);

// ---- the register of classes -----------------------------------------------------

// The published class of that name (without regard to case), null when none.
const TClassInfo* GetClass(const AnsiString& ClassName);
// Every published class of the program's libraries, sorted by name.
std::vector<const TClassInfo*> GetClasses();
// As GetClass, but EClassNotFound when there is none.
class EClassNotFound : public Exception {
public:
    using Exception::Exception;
};
const TClassInfo* FindClass(const AnsiString& ClassName);
bool InheritsFrom(const TClassInfo* Class, const TClassInfo* Ancestor);

namespace fw::detail {
TClassInfo& RegisterClassInfo(const AnsiString& name, std::type_index type, std::optional<std::type_index> base,
                              std::function<bool(const TObject*)> isInstance);
void AddProp(TClassInfo& info, TPropInfo prop);
void AddInherited(TClassInfo& info, const AnsiString& name);
void StateOrder(TClassInfo& info, std::vector<AnsiString> names);
void LeaveOut(TClassInfo& info, std::vector<AnsiString> names);
}  // namespace fw::detail

namespace fw {

// Leaves a library's publishing (a function that publishes its classes and returns
// true) until the register of published classes is first asked for a class or an
// object's class, so that the program does not spend its start on it; returns true.
// The usual place is a constant at namespace scope:
//     const bool kPublished = fw::PublishOnFirstUse([] { fw::Publish<...>(...)...; return true; });
bool PublishOnFirstUse(bool (*publish)());

// Builds the published list of class T (base Base, TObject for none); see above.
template <class T>
class Publisher {
public:
    explicit Publisher(TClassInfo& info) : info_(&info) {}

    template <class G, class S = std::nullptr_t>
    Publisher& Integer(const char* name, G get, S set = nullptr, std::optional<std::int64_t> def = std::nullopt) {
        return Ordinal(name, TypeInfoInteger(), get, set, def);
    }
    template <class G, class S = std::nullptr_t>
    Publisher& Int64(const char* name, G get, S set = nullptr) {
        return Ordinal(name, TypeInfoInt64(), get, set, std::nullopt);
    }
    template <class G, class S = std::nullptr_t>
    Publisher& Char(const char* name, G get, S set = nullptr, std::optional<char> def = std::nullopt) {
        return Ordinal(name, TypeInfoChar(), get, set,
                       def ? std::optional<std::int64_t>(static_cast<unsigned char>(*def)) : std::nullopt);
    }
    template <class G, class S = std::nullptr_t>
    Publisher& Boolean(const char* name, G get, S set = nullptr, std::optional<bool> def = std::nullopt) {
        return Ordinal(name, TypeInfoBoolean(), get, set,
                       def ? std::optional<std::int64_t>(*def ? 1 : 0) : std::nullopt);
    }
    // An enumeration or a set (by the type's kind).
    template <class G, class S = std::nullptr_t>
    Publisher& Enum(const char* name, const TTypeInfo* type, G get, S set = nullptr,
                    std::optional<std::int64_t> def = std::nullopt) {
        return Ordinal(name, type, get, set, def);
    }
    template <class G, class S = std::nullptr_t>
    Publisher& Float(const char* name, TFloatType floatType, G get, S set = nullptr) {
        TPropInfo p = Named(name, TypeInfoFloat(floatType));
        p.GetFloat = [get](TObject* o) { return static_cast<long double>(std::invoke(get, *Cast(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetFloat = [set](TObject* o, long double v) {
                using V = ValueOf<G>;
                std::invoke(set, *Cast(o), static_cast<V>(v));
            };
        return Add(std::move(p));
    }
    template <class G, class S = std::nullptr_t>
    Publisher& String(const char* name, G get, S set = nullptr) {
        return Text(name, TypeInfoString(), get, set);
    }
    template <class G, class S = std::nullptr_t>
    Publisher& ShortString(const char* name, G get, S set = nullptr) {
        return Text(name, TypeInfoShortString(), get, set);
    }
    template <class G, class S = std::nullptr_t>
    Publisher& VariantValue(const char* name, G get, S set = nullptr) {
        TPropInfo p = Named(name, TypeInfoVariant());
        p.GetVariant = [get](TObject* o) { return Variant(std::invoke(get, *Cast(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetVariant = [set](TObject* o, const Variant& v) { std::invoke(set, *Cast(o), v); };
        return Add(std::move(p));
    }
    // An object property (a sub-object such as a font or a string list, a
    // collection, or a reference to a component).
    template <class G, class S = std::nullptr_t>
    Publisher& Object(const char* name, const TTypeInfo* classType, G get, S set = nullptr) {
        using P = std::remove_pointer_t<std::decay_t<std::invoke_result_t<G, T&>>>;
        TPropInfo p = Named(name, classType);
        p.GetObject = [get](TObject* o) -> TObject* { return std::invoke(get, *Cast(o)); };
        p.AcceptsObject = [](TObject* v) { return v == nullptr || dynamic_cast<P*>(v) != nullptr; };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetObject = [set](TObject* o, TObject* v) { std::invoke(set, *Cast(o), dynamic_cast<P*>(v)); };
        return Add(std::move(p));
    }
    // Places a property of a base class at this point of the class's list (see above).
    Publisher& Inherited(const char* name) {
        fw::detail::AddInherited(*info_, name);
        return *this;
    }
    // States the class's whole order (see above).
    Publisher& InOrder(std::initializer_list<const char*> names) {
        fw::detail::StateOrder(*info_, std::vector<AnsiString>(names.begin(), names.end()));
        return *this;
    }
    // Takes the bases' properties of these names out of the class's list (see above).
    Publisher& Without(std::initializer_list<const char*> names) {
        fw::detail::LeaveOut(*info_, std::vector<AnsiString>(names.begin(), names.end()));
        return *this;
    }
    // Makes the class creatable by name (GetClass(...)->Create(owner)).
    Publisher& Creatable() {
        if constexpr (std::is_constructible_v<T, TComponent*>)
            info_->Create = [](TComponent* owner) -> TComponent* { return new T(owner); };
        return *this;
    }

private:
    // The type of the value a getter returns.
    template <class G>
    using ValueOf = std::decay_t<std::invoke_result_t<G&, T&>>;
    static T* Cast(TObject* o) {
        T* t = dynamic_cast<T*>(o);
        if (t == nullptr) throw EPropertyError("The object has no such property");
        return t;
    }
    TPropInfo Named(const char* name, const TTypeInfo* type) {
        TPropInfo p;
        p.Name = name;
        p.PropType = type;
        return p;
    }
    Publisher& Add(TPropInfo p) {
        fw::detail::AddProp(*info_, std::move(p));
        return *this;
    }
    template <class G, class S>
    Publisher& Ordinal(const char* name, const TTypeInfo* type, G get, S set, std::optional<std::int64_t> def) {
        TPropInfo p = Named(name, type);
        p.Default = def;
        p.GetOrd = [get](TObject* o) -> std::int64_t {
            const auto v = std::invoke(get, *Cast(o));
            if constexpr (requires { v.Bits(); }) return static_cast<std::int64_t>(v.Bits());
            else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, char>) return static_cast<unsigned char>(v);
            else return static_cast<std::int64_t>(v);
        };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrd = [set](TObject* o, std::int64_t v) {
                using V = ValueOf<G>;
                if constexpr (requires { V::FromBits(0); }) std::invoke(set, *Cast(o), V::FromBits(static_cast<std::uint64_t>(v)));
                else std::invoke(set, *Cast(o), static_cast<V>(v));
            };
        return Add(std::move(p));
    }
    template <class G, class S>
    Publisher& Text(const char* name, const TTypeInfo* type, G get, S set) {
        TPropInfo p = Named(name, type);
        p.GetStr = [get](TObject* o) { return AnsiString(std::invoke(get, *Cast(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetStr = [set](TObject* o, const AnsiString& v) { std::invoke(set, *Cast(o), v); };
        return Add(std::move(p));
    }

    TClassInfo* info_;
};

template <class T, class Base = TObject>
Publisher<T> Publish(const char* className) {
    std::optional<std::type_index> base;
    if constexpr (!std::is_same_v<Base, TObject>) base = std::type_index(typeid(Base));
    TClassInfo& info = fw::detail::RegisterClassInfo(
        className, std::type_index(typeid(T)), base,
        [](const TObject* o) { return dynamic_cast<const T*>(o) != nullptr; });
    return Publisher<T>(info);
}

}  // namespace fw
