#pragma once
// A minimal owning collection: items know their collection and the index they were
// added at; the collection is told of item changes unless an update batch is open.
#include <vector>

#include "platform/runtime/Component.h"

class TGvCollection;

class TGvCollectionItem : public TObject {
public:
    // Joins the collection (when given).
    explicit TGvCollectionItem(TGvCollection* Collection);
    // Leaves its collection.
    ~TGvCollectionItem() override;

    TGvCollection* Collection() const { return collection_; }
    // Leaves the old collection and is appended to the new one.
    void SetCollection(TGvCollection* Value);
    // The position it was appended at.
    int Index() const { return index_; }
    // Reports a change of this item (AllItems: of every item) to the collection.
    void Changed(bool AllItems);

private:
    friend class TGvCollection;
    TGvCollection* collection_ = nullptr;
    int index_ = -1;
};

class TGvCollection : public TObject {
public:
    TGvCollection() = default;
    // Reports nothing while it frees its items.
    ~TGvCollection() override;

    int Count() const { return static_cast<int>(items_.size()); }
    // An index outside the list raises EListError.
    TGvCollectionItem* Items(int Index) const;
    // Frees every item, last first.
    void Clear();
    virtual void BeginUpdate() { ++updateCount_; }
    virtual void EndUpdate();
    int UpdateCount() const { return updateCount_; }
    // A change of Item (null: of the whole collection); does nothing here.
    virtual void Update(TGvCollectionItem* Item) {}

protected:
    // Reports a change of the whole collection unless a batch is open.
    void Changed();

private:
    friend class TGvCollectionItem;
    void InsertItem(TGvCollectionItem* item);
    void RemoveItem(TGvCollectionItem* item);

    std::vector<TGvCollectionItem*> items_;
    int updateCount_ = 0;
};
