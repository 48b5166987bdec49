/*
 * Exercises TList as an ordered list of untyped pointers: editing, index errors, sizing, sorting
 * and the notices a subclass gets. The items are addresses inside one shared array, so a slot can
 * be checked by pointer and read back as a number. The lists never free what they point to;
 * OwningList only records which items were deleted or extracted.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/Lists.h"
#include "platform/runtime/SysUtils.h"

namespace {

int values[6] = {0, 1, 2, 3, 4, 5};
void* P(int i) { return &values[i]; }
int IntAt(void* p) { return *static_cast<int*>(p); }

// Shows an empty slot as -1, a number the values array does not hold, so a null item cannot be
// taken for the item 0.
std::vector<int> Contents(const TList& list) {
    std::vector<int> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Items(i) ? IntAt(list.Items(i)) : -1);
    return out;
}

// A list that owns its items, as the program's record lists do.
class OwningList : public TList {
public:
    // Clear has to run here: once the base destructor is reached, virtual calls no longer come to
    // this class and both vectors are gone.
    ~OwningList() override { Clear(); }
    std::vector<int> deleted;
    std::vector<int> extracted;

protected:
    void Notify(void* Ptr, TListNotification Action) override {
        if (Action == lnDeleted) deleted.push_back(IntAt(Ptr));
        if (Action == lnExtracted) extracted.push_back(IntAt(Ptr));
    }
};

}  // namespace

TEST(TList, AddInsertDeleteRemoveKeepOrder) {
    TList list;
    EXPECT_EQ(list.Add(P(1)), 0);
    EXPECT_EQ(list.Add(P(3)), 1);
    // From 1, 3 the inserts give 1, 2, 3, then 0, 1, 2, 3; index 4 equals the count then and
    // appends.
    list.Insert(1, P(2));
    list.Insert(0, P(0));
    list.Insert(4, P(4));
    EXPECT_EQ(Contents(list), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.IndexOf(P(3)), 3);
    EXPECT_EQ(list.IndexOf(P(5)), -1);
    list.Delete(0);
    EXPECT_EQ(list.Remove(P(3)), 2);
    EXPECT_EQ(list.Remove(P(5)), -1);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2, 4}));
    list.Move(0, 2);
    EXPECT_EQ(Contents(list), (std::vector<int>{2, 4, 1}));
    list.Exchange(0, 2);
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(IntAt(list.First()), 1);
    EXPECT_EQ(IntAt(list.Last()), 2);
    list.SetItems(1, nullptr);
    list.Pack();
    EXPECT_EQ(Contents(list), (std::vector<int>{1, 2}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TList, BadIndexesRaiseListError) {
    TList list;
    list.Add(P(1));
    // With one item, index 1 is already out of range for reading and deleting, but Insert would
    // accept it as the end, so its first bad index is 2. SetCapacity(0) fails because it is below
    // the count.
    const std::vector<std::function<void()>> calls = {
        [&] { list.Items(1); }, [&] { list.Items(-1); }, [&] { list.Delete(1); },
        [&] { list.Insert(2, P(0)); }, [&] { list.Insert(-1, P(0)); }, [&] { list.SetItems(5, P(0)); },
        [&] { list.Exchange(0, 1); }, [&] { list.Move(0, 3); }, [&] { list.SetCount(-1); },
        [&] { list.SetCapacity(0); }, [&] { TList empty; empty.First(); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_THROW(calls[i](), EListError) << i;
    try {
        list.Items(7);
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "List index out of bounds (7)");
    }
    EXPECT_EQ(Contents(list), (std::vector<int>{1}));  // nothing changed
}

TEST(TList, CountAndCapacity) {
    TList list;
    list.SetCapacity(100);
    EXPECT_GE(list.Capacity(), 100);
    list.SetCount(3);
    EXPECT_EQ(Contents(list), (std::vector<int>{-1, -1, -1}));
    list.SetItems(2, P(5));
    list.SetCount(2);
    EXPECT_EQ(list.Count(), 2);
    list.SetCapacity(2);
    EXPECT_EQ(list.Capacity(), 2);
}

TEST(TList, SortIsStableAndUsesTheComparison) {
    struct Rec { int key; int seq; };
    Rec recs[] = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}};
    TList list;
    for (Rec& r : recs) list.Add(&r);
    // Records with equal keys keep their order of adding: key 1 gives seq 1, 4, key 2 gives 3, key
    // 3 gives 0, 2.
    list.Sort([](void* a, void* b) { return static_cast<Rec*>(a)->key - static_cast<Rec*>(b)->key; });
    std::vector<int> seq;
    for (int i = 0; i < list.Count(); ++i) seq.push_back(static_cast<Rec*>(list.Items(i))->seq);
    EXPECT_EQ(seq, (std::vector<int>{1, 4, 3, 0, 2}));
    // a comparison that contradicts itself must not break the list
    list.Sort([](void*, void*) { return 1; });
    EXPECT_EQ(list.Count(), 5);
}

TEST(TList, OwningSubclassHearsEveryItemThatLeaves) {
    std::vector<int> deleted;
    {
        OwningList list;
        for (int i = 0; i < 6; ++i) list.Add(P(i));
        list.Delete(0);
        list.Remove(P(1));
        EXPECT_EQ(list.Extract(P(2)), P(2));
        // The list holds 3, 4, 5 here and 0, 4 after the next two calls.
        list.SetItems(0, P(0));  // replaces 3
        list.SetCount(2);        // drops 5
        EXPECT_EQ(list.extracted, (std::vector<int>{2}));
        EXPECT_EQ(list.deleted, (std::vector<int>{0, 1, 3, 5}));
        list.Clear();
        deleted = list.deleted;
    }
    // The closing 4, 0 shows that Clear reports the last item first.
    EXPECT_EQ(deleted, (std::vector<int>{0, 1, 3, 5, 4, 0}));
}
