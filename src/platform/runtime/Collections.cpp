/*
 * Keeps a list of owned items in step with each item's link back to it. Joining and leaving pass
 * through InsertItem and RemoveItem, whether an item is constructed, moved or deleted, so deleting
 * an item is enough to take it off the list. Changes end in the virtual Update, held back while
 * updateCount_ is above zero; Clear and Assign raise that count so that many steps are reported as
 * one.
 */
#include "platform/runtime/Collections.h"

#include <algorithm>

#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"

// ---- TCollectionItem --------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() {
    if (collection_) collection_->RemoveItem(this);
}

// Moving to another collection gives the item a fresh ID and the last position there; passing the
// present collection keeps both.
void TCollectionItem::SetCollection(TCollection* Value) {
    if (Value == collection_) return;
    if (collection_) collection_->RemoveItem(this);
    if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    const auto& items = collection_->items_;
    return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
    const int current = Index();
    if (current < 0) return;
    auto& items = collection_->items_;
    Value = std::clamp(Value, 0, static_cast<int>(items.size()) - 1);
    if (Value == current) return;
    // Value is the final position, counted after the erase: moving A to 2 in A, B, C, D leaves B,
    // C, D, and inserting at 2 gives B, C, A, D.
    items.erase(items.begin() + current);
    items.insert(items.begin() + Value, this);
    Changed(true);
}

AnsiString TCollectionItem::GetDisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayNameImpl(const AnsiString&) { Changed(false); }

void TCollectionItem::Changed(bool AllItems) {
    if (collection_ && collection_->updateCount_ == 0) collection_->Update(AllItems ? nullptr : this);
}

// ---- TCollection -------------------------------------------------------------------

TCollection::TCollection(TCollectionItemClass ItemClass) : itemClass_(std::move(ItemClass)) {}

TCollection::~TCollection() {
    destroying_ = true;
    ++updateCount_;  // nothing is reported while the items go
    while (!items_.empty()) delete items_.back();
}

TCollectionItem* TCollection::Add() {
    if (!itemClass_) throw EListError("The collection has no item class");
    TCollectionItem* item = itemClass_(this);
    if (item->collection_ != this) item->SetCollection(this);
    return item;
}

TCollectionItem* TCollection::Insert(int Index) {
    // Add appends and reports, then SetIndex reports again if the item really moves; an update
    // bracket around the call makes it one Update.
    TCollectionItem* item = Add();
    item->SetIndex(Index);
    return item;
}

void TCollection::Clear() {
    if (items_.empty()) return;
    BeginUpdate();
    try {
        while (!items_.empty()) delete items_.back();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format(SListIndexError, index));
}

void TCollection::Delete(int Index) {
    CheckIndex(Index);
    // The item's destructor takes the pointer out of items_, so no erase follows.
    delete items_[static_cast<std::size_t>(Index)];
}

TCollectionItem* TCollection::Items(int Index) const {
    CheckIndex(Index);
    return items_[static_cast<std::size_t>(Index)];
}

void TCollection::SetItems(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::FindItemID(int ID) const {
    for (TCollectionItem* item : items_)
        if (item->id_ == ID) return item;
    return nullptr;
}

void TCollection::EndUpdate() {
    // An EndUpdate without an open bracket is ignored, so the count can't go negative.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TCollection*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Clear below would empty the source as well.
    if (source == this) return;
    BeginUpdate();
    try {
        Clear();
        for (TCollectionItem* item : source->items_) Add()->Assign(item);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TCollection::InsertItem(TCollectionItem* item) {
    items_.push_back(item);
    item->collection_ = this;
    // IDs count up from 0 and aren't reused: after 0, 1, 2 and the deletion of 1, the next item
    // gets 3.
    item->id_ = nextId_++;
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->collection_ = nullptr;
    if (!destroying_) Changed();
}
