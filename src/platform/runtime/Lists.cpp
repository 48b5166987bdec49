/*
 * Implements a pointer list over a vector and reports changes of content through the virtual
 * Notify. A notice goes out after the vector has changed, so an override sees the list in its new
 * state. Remove, Clear and a shrinking SetCount all go through Delete, which makes it the common
 * place for lnDeleted. Exchange, Move, Pack and Sort send no notice, since no non-null item enters
 * or leaves.
 */
#include "platform/runtime/Lists.h"

#include <algorithm>

#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"

namespace {

[[noreturn]] void ListError(const char* message, int value) { throw EListError(Format(message, value)); }

std::ptrdiff_t At(int index) { return static_cast<std::ptrdiff_t>(index); }

}  // namespace

TList::~TList() {
    // Notify is no longer the subclass's here; owning subclasses clear in their destructor.
    items_.clear();
}

void TList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) ListError(SListIndexError, Index);
}

int TList::Add(void* Item) {
    items_.push_back(Item);
    if (Item) Notify(Item, lnAdded);
    return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
    // Index may equal Count, which appends; that is why CheckIndex is not used here.
    if (Index < 0 || Index > Count()) ListError(SListIndexError, Index);
    items_.insert(items_.begin() + At(Index), Item);
    if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
    CheckIndex(Index);
    // Copied before the erase, because the notice still needs the pointer afterwards.
    void* item = items_[static_cast<std::size_t>(Index)];
    items_.erase(items_.begin() + At(Index));
    if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
    const int index = IndexOf(Item);
    if (index >= 0) Delete(index);
    return index;
}

void* TList::Extract(void* Item) {
    const int index = IndexOf(Item);
    if (index < 0) return nullptr;
    // Erases directly instead of calling Delete, so an owning subclass gets lnExtracted and not
    // the lnDeleted on which it would free the item.
    items_.erase(items_.begin() + At(index));
    Notify(Item, lnExtracted);
    return Item;
}

int TList::IndexOf(void* Item) const {
    const auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TList::Clear() {
    // Goes through SetCount so that the non-null items are reported one by one before the storage
    // is given up.
    SetCount(0);
    items_.shrink_to_fit();
}

void TList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(items_[static_cast<std::size_t>(Index1)], items_[static_cast<std::size_t>(Index2)]);
}

// NewIndex is the position in the finished list: moving 0 to 2 in a, b, c, d first leaves b, c, d
// and then gives b, c, a, d. Equal indexes return before any range check.
void TList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    void* item = items_[static_cast<std::size_t>(CurIndex)];
    items_.erase(items_.begin() + At(CurIndex));
    items_.insert(items_.begin() + At(NewIndex), item);
}

void TList::Pack() { items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end()); }

void TList::Sort(const TListSortCompare& Compare) {
    // An empty std::function would throw when called, so a missing Compare leaves the order as it
    // is.
    if (!Compare) return;
    std::stable_sort(items_.begin(), items_.end(), [&](void* a, void* b) { return Compare(a, b) < 0; });
}

void TList::SetCount(int NewCount) {
    if (NewCount < 0) ListError(SListCountError, NewCount);
    if (NewCount >= Count()) {
        items_.resize(static_cast<std::size_t>(NewCount), nullptr);
        return;
    }
    // from the end, so each deleted item's notice sees the list without it
    while (Count() > NewCount) Delete(Count() - 1);
}

void TList::SetCapacity(int NewCapacity) {
    if (NewCapacity < Count()) ListError(SListCapacityError, NewCapacity);
    if (NewCapacity > Capacity()) {
        items_.reserve(static_cast<std::size_t>(NewCapacity));
    } else if (NewCapacity < Capacity()) {
        // A vector's reserve never shrinks, so a smaller capacity is reached by filling a new
        // vector and swapping it in.
        std::vector<void*> exact;
        exact.reserve(static_cast<std::size_t>(NewCapacity));
        exact.assign(items_.begin(), items_.end());
        items_.swap(exact);
    }
}

void* TList::Items(int Index) const {
    CheckIndex(Index);
    return items_[static_cast<std::size_t>(Index)];
}

void TList::SetItems(int Index, void* Item) {
    CheckIndex(Index);
    void*& slot = items_[static_cast<std::size_t>(Index)];
    // Without this, storing the same pointer again would send lnDeleted for an item that stays in
    // the list, and an owning subclass would free it.
    if (slot == Item) return;
    void* old = slot;
    // Stored before the notices; slot must not be used after them, since an override may resize
    // the list and leave the reference dangling.
    slot = Item;
    if (old) Notify(old, lnDeleted);
    if (Item) Notify(Item, lnAdded);
}

void TList::Notify(void*, TListNotification) {}
