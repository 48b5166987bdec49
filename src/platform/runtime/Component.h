#pragma once
// The object model every window and component stands on.
//
// TObject      - root with a virtual destructor and the class name.
// TPersistent  - Assign/AssignTo: copying one object's state into another.
// TComponent   - owner tree (an owner frees what it owns), Name, Tag, component state
//                with Loading, Loaded(), and Notification/FreeNotification so that a
//                component drops its references to another that goes away.
//
// Properties are methods: the getter carries the property's name (Caption(), Width()),
// the setter is Set<Name>(value). Events are public std::function members (OnClick).
//
// Windows are built in code inside a loading bracket: BeginLoading() on the form,
// components created with an owner that is loading start in state Loading too, their
// stored properties are set, and EndLoading() calls Loaded() once on every component
// still loading (owned ones first, in creation order), which clears the state.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/AnsiString.h"
#include "platform/runtime/Set.h"
#include "platform/runtime/SysUtils.h"

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The class name without namespaces, e.g. "TButton".
    AnsiString ClassName() const;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TFiler;

class TPersistent : public TObject {
public:
    // Copies source's state into this object; raises EConvertError
    // "Cannot assign a <source class> to a <this class>" when neither side knows how.
    virtual void Assign(TPersistent* Source);
    // Names the properties the object stores in a component stream itself (Filer.h);
    // the writer writes them, the reader hands each one read back.
    virtual void DefineProperties(TFiler* Filer) {}

protected:
    virtual void AssignTo(TPersistent* Dest);
};

enum TComponentStateFlag { csLoading, csReading, csWriting, csDestroying, csDesigning, csUpdating };
using TComponentState = Set<TComponentStateFlag>;

enum TOperation { opInsert, opRemove };

class EComponentError : public Exception {
public:
    using Exception::Exception;
};

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    TComponent* FindComponent(const AnsiString& name) const;

    const AnsiString& Name() const { return name_; }
    // Names are identifiers, unique (case-insensitively) among the owner's components;
    // an invalid or duplicate name raises EComponentError.
    virtual void SetName(const AnsiString& value);
    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    TComponentState ComponentState() const { return state_; }
    bool IsLoading() const { return state_.Contains(csLoading); }
    bool IsDestroying() const { return state_.Contains(csDestroying); }

    // Loading bracket of a window built in code (see above). A component whose
    // setters check each other's values while not loading may extend BeginLoading.
    virtual void BeginLoading();
    void EndLoading();
    // Ends the loading of this component alone (its owned ones untouched): Loaded()
    // when it is still loading. For one that is restored on its own, such as by a
    // form storage.
    void FinishLoading();

    // Asks to be told (Notification with opRemove) when AComponent is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();

protected:
    // Called once after the stored properties were set; clears Loading.
    virtual void Loaded();
    // Tells this component that AComponent was inserted into or removed from its
    // owner tree, or that a component it watches is going away.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    void SetComponentStateFlag(TComponentStateFlag flag, bool on);

private:
    void LoadedTree();
    void Unlink(std::vector<TComponent*>& list, TComponent* c);
    void IndexName(TComponent* c);
    void UnindexName(const AnsiString& name, const TComponent* c);

    // The owned components by name (folded to one case), so that a form checks and
    // finds each of its hundreds of names without walking the list.
    std::unordered_map<std::string, TComponent*> byName_;

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    AnsiString name_;
    int tag_ = 0;
    TComponentState state_;
};
