/*
 * Keeps both sides of an item's membership in step: the collection's pointer list and the item's
 * own back pointer change together in InsertItem and RemoveItem, which SetCollection calls. Change
 * reports reach Update only while updateCount_ is 0.
 */
#include "gauges/GvCollection.h"

#include <algorithm>

TGvCollectionItem::TGvCollectionItem(TGvCollection* Collection) { SetCollection(Collection); }

TGvCollectionItem::~TGvCollectionItem() { SetCollection(nullptr); }

void TGvCollectionItem::SetCollection(TGvCollection* Value) {
    if (collection_ == Value) return;
    if (collection_) collection_->RemoveItem(this);
    if (Value) Value->InsertItem(this);
}

void TGvCollectionItem::Changed(bool AllItems) {
    if (!collection_ || collection_->updateCount_ != 0) return;
    collection_->Update(AllItems ? nullptr : this);
}

TGvCollection::~TGvCollection() {
    // Holds the count above zero: Clear takes it to 2 and back to 1, so Update is not called.
    updateCount_ = 1;
    Clear();
}

TGvCollectionItem* TGvCollection::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + AnsiString(Index) + ")");
    return items_[static_cast<std::size_t>(Index)];
}

void TGvCollection::Clear() {
    if (items_.empty()) return;
    BeginUpdate();
    while (!items_.empty()) delete items_.back();  // the item leaves the list as it goes
    EndUpdate();
}

void TGvCollection::EndUpdate() {
    --updateCount_;
    Changed();
}

void TGvCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TGvCollection::InsertItem(TGvCollectionItem* item) {
    items_.push_back(item);
    item->collection_ = this;
    item->index_ = Count() - 1;
}

// Leaves the index_ of the remaining items alone: of three items, removing the first leaves
// indexes 1 and 2 at positions 0 and 1.
void TGvCollection::RemoveItem(TGvCollectionItem* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->collection_ = nullptr;
}
