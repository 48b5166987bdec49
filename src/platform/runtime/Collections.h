#pragma once
// TCollection and TCollectionItem: an owned, ordered list of items of one class,
// as components keep their caption parts, stored values and column settings; the
// property storage walks an item's published properties like a component's.
//
// An item joins its collection when it is made with one (or by Add) and leaves it
// when it is destroyed or moved to another. Every change of the list or of an item
// tells the collection (Update, with the item, or null for the whole list) unless
// an update bracket (BeginUpdate / EndUpdate) is open; EndUpdate of the outermost
// bracket tells it once for the whole list. An index outside the list raises
// EListError.
#include <functional>
#include <vector>

#include "platform/runtime/Component.h"

class TCollection;

class TCollectionItem : public TPersistent {
public:
    explicit TCollectionItem(TCollection* Collection);
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    // Leaves the old collection (if any) and is appended to the new one (if any).
    virtual void SetCollection(TCollection* Value);
    // The position in the collection, -1 without one.
    int Index() const;
    // Moves the item to the position (clipped to the list).
    virtual void SetIndex(int Value);
    // A number unique within the collection, given when the item joined.
    int ID() const { return id_; }

    // GetDisplayName: the class name unless an item class names itself.
    AnsiString DisplayName() const { return GetDisplayName(); }
    void SetDisplayName(const AnsiString& Value) { SetDisplayNameImpl(Value); }

protected:
    virtual AnsiString GetDisplayName() const;
    virtual void SetDisplayNameImpl(const AnsiString& Value);
    // Tells the collection that this item (AllItems: every item) changed.
    void Changed(bool AllItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    int id_ = 0;
};

// Makes a new item in a collection (the collection's item class).
using TCollectionItemClass = std::function<TCollectionItem*(TCollection* Collection)>;

template <class T>
TCollectionItemClass ItemClassOf() {
    return [](TCollection* c) -> TCollectionItem* { return new T(c); };
}

class TCollection : public TPersistent {
public:
    explicit TCollection(TCollectionItemClass ItemClass);
    ~TCollection() override;

    TCollectionItem* Add();
    // A new item at the position.
    TCollectionItem* Insert(int Index);
    void Clear();
    void Delete(int Index);
    int Count() const { return static_cast<int>(items_.size()); }
    TCollectionItem* Items(int Index) const;
    // Copies Value into the item at the index (Assign).
    void SetItems(int Index, TCollectionItem* Value);
    TCollectionItem* FindItemID(int ID) const;

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    // Clears the collection, then adds one item per item of Source and copies it.
    void Assign(TPersistent* Source) override;
    // The component or object that owns the collection (none for a plain one).
    virtual TPersistent* Owner() const { return nullptr; }
    const TCollectionItemClass& ItemClass() const { return itemClass_; }

protected:
    // A change of Item, or of the whole list when null; nothing here.
    virtual void Update(TCollectionItem* Item) {}
    // Tells Update(null) unless a bracket is open.
    void Changed();

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    void CheckIndex(int index) const;

    TCollectionItemClass itemClass_;
    std::vector<TCollectionItem*> items_;
    int updateCount_ = 0;
    int nextId_ = 0;
    bool destroying_ = false;
};

// A collection whose Owner is the object given at creation.
class TOwnedCollection : public TCollection {
public:
    TOwnedCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
        : TCollection(std::move(ItemClass)), owner_(AOwner) {}
    TPersistent* Owner() const override { return owner_; }

private:
    TPersistent* owner_;
};
