#pragma once
// TList: an ordered list of untyped pointers, as the windows' code keeps its
// records and objects. Indexes run from 0; an index outside the list raises
// EListError ("List index out of bounds (n)"). The list never frees what its
// pointers point to; a subclass that owns its items overrides Notify (called with
// lnDeleted for every item that leaves by Delete, Remove, Clear or SetCount) and
// calls Clear() in its own destructor, where its override is still in force.
#include <functional>
#include <vector>

#include "platform/runtime/Component.h"

enum TListNotification { lnAdded, lnExtracted, lnDeleted };

// < 0 when Item1 sorts before Item2, 0 when equal, > 0 after.
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList : public TObject {
public:
    TList() = default;
    ~TList() override;

    int Add(void* Item);
    void Insert(int Index, void* Item);
    void Delete(int Index);
    // Deletes the first occurrence; returns its former index, -1 when absent.
    int Remove(void* Item);
    // Takes the first occurrence out without the lnDeleted notice; returns it or nullptr.
    void* Extract(void* Item);
    int IndexOf(void* Item) const;
    virtual void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    // Removes the nil items.
    void Pack();
    // Orders the items by Compare (a stable sort).
    void Sort(const TListSortCompare& Compare);

    void* First() const { return Items(0); }
    void* Last() const { return Items(Count() - 1); }

    int Count() const { return static_cast<int>(items_.size()); }
    // Growing adds nil items; shrinking deletes items from the end.
    void SetCount(int NewCount);
    int Capacity() const { return static_cast<int>(items_.capacity()); }
    // Raises EListError when below Count.
    void SetCapacity(int NewCapacity);
    void* Items(int Index) const;
    void SetItems(int Index, void* Item);
    // The item array itself (valid until the list changes size).
    void** List() { return items_.data(); }

protected:
    virtual void Notify(void* Ptr, TListNotification Action);

private:
    void CheckIndex(int Index) const;

    std::vector<void*> items_;
};
