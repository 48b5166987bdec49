// The widgets' property objects: change batching, bevel inset and rings, the range
// rules, the bitmap list and its stored block, the integer list and the collection.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GvTestSupport.h"
#include "gauges/GvBevel.h"
#include "gauges/GvBitmaps.h"
#include "gauges/GvCollection.h"
#include "gauges/GvFont3D.h"
#include "gauges/GvGlyphs.h"
#include "gauges/GvIntList.h"
#include "gauges/GvMinMax.h"
#include "gauges/GvPalette.h"
#include "gauges/GvRect.h"
#include "platform/runtime/Streams.h"

using gvtest::Filled;
using gvtest::Px;

namespace {

// Counts OnChange of a property object.
template <class T>
struct Watched {
    T object;
    int changes = 0;
    Watched() {
        // The handler captures this, so a Watched has to stay where it was made: a copy would go
        // on counting into the original.
        object.OnChange = [this](TObject*) { ++changes; };
    }
};

// Three setters run inside the batch, yet the count goes from 0 straight to 1 at EndUpdate.
// Outside a batch a setter reports at once, but only when the value differs from the stored one.
TEST(PropertyBatch, ChangesInsideABatchAreReportedOnce) {
    Watched<TGvPalette> p;
    p.object.BeginUpdate();
    p.object.SetLow(clRed);
    p.object.SetHigh(clBlue);
    p.object.SetLow(clNavy);
    EXPECT_EQ(p.changes, 0);
    p.object.EndUpdate();
    EXPECT_EQ(p.changes, 1);
    p.object.SetLow(clNavy);  // unchanged: nothing
    EXPECT_EQ(p.changes, 1);
    p.object.EndUpdate();  // without a batch: still reported, the counter stays at 0
    EXPECT_EQ(p.changes, 2);
    EXPECT_EQ(p.object.UpdateCount(), 0);
    p.object.SetHigh(clLime);
    EXPECT_EQ(p.changes, 3);
}

TEST(PropertyAssign, CopiesFromItsOwnClassAndRefusesOthers) {
    Watched<TGvBevel> target;
    TGvBevel source;
    source.SetInnerWidth(3);
    source.SetOuterOutline(osInner);
    source.SetVisible(false);
    // Several settings arrive with one Assign, yet the target reports a single change.
    target.object.Assign(&source);
    EXPECT_EQ(target.object.InnerWidth(), 3);
    EXPECT_EQ(target.object.OuterOutline(), osInner);
    EXPECT_FALSE(target.object.Visible());
    EXPECT_EQ(target.changes, 1);
    TGvPalette palette;
    EXPECT_THROW(target.object.Assign(&palette), EConvertError);
}

// --- Bevel ---

TEST(BevelInset, CountsEveryVisibleLayer) {
    // The four layers of a fresh bevel are one pixel each: 1 + 1 + 1 + 1 = 4.
    TGvBevel start;
    EXPECT_EQ(start.Inset(), 4);
    TGvBevel bar;  // the level bar's bevel
    bar.SetInnerStyle(TGvBevelStyle::bsLowered);
    bar.SetInnerWidth(2);
    bar.SetInnerColor(clBlack);
    // The wider inner bevel alone makes the difference: 1 + 1 + 2 + 1 = 5. The colour has no part
    // in the sum.
    EXPECT_EQ(bar.Inset(), 5);
    TGvBevel hidden;
    hidden.SetVisible(false);
    EXPECT_EQ(hidden.Inset(), 0);
    TGvBevel full;
    full.SetBorderWidth(2);
    full.SetInnerOutline(osOuter);
    full.SetOuterSpace(3);
    full.SetOuterStyle(TGvBevelStyle::bsNone);
    // The border gives 2, the outer space 3 and the outer bevel 0 because its style is bsNone. The
    // four ones are the two outlines, the inner bevel and the inner space, nine in all.
    EXPECT_EQ(full.Inset(), 2 + 1 + 1 + 1 + 3 + 1 + 0);
    TRect r = Rect(0, 0, 40, 30);
    // GetVisibleArea shrinks the rectangle in place by Inset on each side: 0 + 9 = 9, 40 - 9 = 31
    // and 30 - 9 = 21.
    full.GetVisibleArea(r);
    EXPECT_EQ(r, Rect(9, 9, 31, 21));
}

TEST(BevelPaint, DrawsTheRingsFromTheOutsideIn) {
    auto b = Filled(20, 20, clWhite);
    TGvBevel bevel;  // outline, raised outer, lowered inner, inner space
    bevel.SetOuterHighlight(clYellow);
    bevel.SetOuterShadow(clMaroon);
    bevel.SetInnerHighlight(clAqua);
    bevel.SetInnerShadow(clPurple);
    bevel.SetInnerColor(clLime);
    TRect r = Rect(0, 0, 20, 20);
    // Paint narrows r in place to what is left inside the rings, so a caller can go on drawing
    // there.
    bevel.Paint(b->Canvas(), r);
    EXPECT_EQ(r, Rect(4, 4, 16, 16));
    EXPECT_EQ(Px(b.get(), 0, 5), clBlack);     // outline
    EXPECT_EQ(Px(b.get(), 1, 5), clYellow);    // raised: light top-left
    // A ring that starts at column n ends at column 19 - n: 18 belongs to the ring of column 1,
    // and 17 to that of column 2.
    EXPECT_EQ(Px(b.get(), 18, 5), clMaroon);   //         dark bottom-right
    EXPECT_EQ(Px(b.get(), 2, 5), clPurple);    // lowered: dark top-left
    EXPECT_EQ(Px(b.get(), 17, 5), clAqua);
    EXPECT_EQ(Px(b.get(), 3, 5), clLime);      // inner space
    EXPECT_EQ(Px(b.get(), 4, 5), clWhite);     // inside untouched

    auto untouched = Filled(20, 20, clWhite);
    TGvBevel hidden;
    hidden.SetVisible(false);
    TRect h = Rect(0, 0, 20, 20);
    // A hidden bevel must leave the rectangle alone as well as the pixels, or the content would
    // shift.
    hidden.Paint(untouched->Canvas(), h);
    EXPECT_EQ(h, Rect(0, 0, 20, 20));
    EXPECT_EQ(Px(untouched.get(), 0, 0), clWhite);
}

TEST(Font3D, RaisedTextHasShadowBelowRightAndHighlightAboveLeft) {
    auto b = Filled(60, 30, clWhite);
    TCanvas* c = b->Canvas();
    c->Font()->SetHeight(-20);
    c->Font()->SetColor(clBlack);
    TGvFont3D f;
    f.SetStyle(f3dRaised);
    f.SetShadowColor(clBlue);
    f.SetHighlightColor(clRed);
    f.SetShadowDepth(2);
    // The text starts at x = 5, which leaves columns to its left for the highlight.
    f.Paint(c, Rect(5, 2, 60, 30), "I", DT_LEFT | DT_TOP | DT_SINGLELINE);
    // The effect needs three colours, but the canvas font must have its own colour again
    // afterwards.
    EXPECT_EQ(c->Font()->Color(), clBlack);
    // Leftmost column of each colour: highlight, then the text, then the shadow.
    auto leftmost = [&](TColor color) {
        // The scan goes column by column, so the first hit is the leftmost one. A colour that is
        // nowhere gives -1, which the ASSERT_GE lines catch before it could pass as "further
        // left".
        for (int x = 0; x < 60; ++x)
            for (int y = 0; y < 30; ++y)
                if (Px(b.get(), x, y) == color) return x;
        return -1;
    };
    const int red = leftmost(clRed), black = leftmost(clBlack), blue = leftmost(clBlue);
    ASSERT_GE(red, 0);
    ASSERT_GE(black, 0);
    ASSERT_GE(blue, 0);
    EXPECT_LT(red, black);
    EXPECT_LT(black, blue);
}

// --- Range ---

TEST(MinMax, RefusesATurnedRangeAndKeepsThePositionInside) {
    Watched<TGvMinMax> m;
    m.object.SetMinValue(200);  // above MaxValue 100: ignored
    EXPECT_EQ(m.object.MinValue(), 0);
    EXPECT_EQ(m.changes, 0);
    m.object.SetPosition(80);
    EXPECT_EQ(m.changes, 1);
    m.object.SetMaxValue(50);  // position follows, one change from SetPosition
    EXPECT_EQ(m.object.MaxValue(), 50);
    EXPECT_EQ(m.object.Position(), 50);
    EXPECT_EQ(m.changes, 2);
    m.object.SetPosition(500);  // clamped to 50: unchanged
    EXPECT_EQ(m.changes, 2);
    m.object.SetMinValue(50);  // equal to MaxValue: ignored
    EXPECT_EQ(m.object.MinValue(), 0);
    m.object.SetMinValue(-10);
    EXPECT_EQ(m.changes, 3);
}

TEST(RectObject, ReportsAChangeOncePerNewBounds) {
    Watched<TGvRect> r;
    r.object.SetBounds(0, 0, 0, 0);
    EXPECT_EQ(r.changes, 0);
    r.object.SetWidth(30);
    EXPECT_EQ(r.changes, 1);
    // Left, top, width and height all differ from before (the width goes from 30 to 25 - 5 = 20),
    // but they count as one change.
    r.object.SetBoundsRect(Rect(5, 6, 25, 46));
    EXPECT_EQ(r.changes, 2);
    EXPECT_EQ(r.object.BoundsRect(), Rect(5, 6, 25, 46));
    EXPECT_EQ(r.object.Height(), 40);
}

TEST(Glyphs, KeepACopyAndHoldTheCellCountInRange) {
    Watched<TGvGlyphs> g;
    auto strip = Filled(8, 4, clRed);
    g.object.SetBitmap(strip.get());
    // Painting on the caller's strip after SetBitmap must not reach the object's own bitmap.
    strip->Canvas()->SetPixels(0, 0, clBlue);
    EXPECT_EQ(Px(g.object.Bitmap(), 0, 0), clRed);
    g.object.SetNumGlyphs(9);
    EXPECT_EQ(g.object.NumGlyphs(), 4);
    g.object.SetNumGlyphs(0);
    EXPECT_EQ(g.object.NumGlyphs(), 1);
    // One change each for the bitmap, the count held at 4 and the count held at 1. Painting on the
    // strip is not among them.
    EXPECT_EQ(g.changes, 3);
}

// --- Bitmap list ---

std::vector<std::uint8_t> Bytes(TMemoryStream& s) {
    const auto* p = static_cast<const std::uint8_t*>(s.Memory());
    // The two pointers are taken as a range, so this copies the whole stream from its start,
    // wherever its position is.
    return {p, p + s.Size()};
}

TEST(BitmapList, AnEmptyListStoresEightBytes) {
    TGvBitmaps list;
    TMemoryStream s;
    list.SaveToStream(&s);
    // The block opens with four signature bytes, followed by the number of bitmaps in four more,
    // here zero.
    EXPECT_EQ(Bytes(s), (std::vector<std::uint8_t>{0x62, 0x54, 0x35, 0x00, 0, 0, 0, 0}));
}

TEST(BitmapList, RoundTripKeepsOrderAndPixels) {
    TGvBitmaps list;
    auto red = Filled(3, 2, clRed);
    auto blue = Filled(5, 4, clBlue);
    list.Add(red.get());
    list.Add(blue.get());
    // Blue goes to the front before saving, so the stored order is the list's order and not the
    // order of the Add calls.
    list.Exchange(0, 1);
    TMemoryStream s;
    list.SaveToStream(&s);
    // Saving leaves the stream at its end; reading has to start from the beginning again.
    s.SetPosition(0);
    TGvBitmaps back;
    back.LoadFromStream(&s);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Bitmaps(0)->Width(), 5);
    EXPECT_EQ(Px(back.Bitmaps(0), 4, 3), clBlue);
    EXPECT_EQ(Px(back.Bitmaps(1), 0, 0), clRed);
    // The load reads exactly its own block and stops there, so other data could follow in the same
    // stream.
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_NE(back.Bitmaps(0), blue.get());  // copies, never the caller's bitmaps
}

TEST(BitmapList, BadBlocksRaiseAndLeaveTheListAsItWas) {
    TGvBitmaps list;
    auto kept = Filled(2, 2, clLime);
    list.Add(kept.get());

    TMemoryStream wrong;
    // The length is given because the text holds zero bytes. A full eight-byte header makes the
    // signature the reason for the failure, not a short read.
    wrong.WriteBuffer("BM\0\0\0\0\0\0", 8);
    wrong.SetPosition(0);
    try {
        list.LoadFromStream(&wrong);
        FAIL() << "a block with another signature loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, AnsiString("Invalid file format"));
    }

    // Two bitmaps announced, the second cut short.
    TGvBitmaps two;
    two.Add(kept.get());
    two.Add(kept.get());
    TMemoryStream full;
    two.SaveToStream(&full);
    std::vector<std::uint8_t> bytes = Bytes(full);
    // Ten bytes off the end leave the header and the first bitmap whole, so the load fails only
    // after one bitmap could be read. That one must not stay in the list.
    bytes.resize(bytes.size() - 10);
    TMemoryStream cut;
    cut.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    cut.SetPosition(0);
    EXPECT_ANY_THROW(list.LoadFromStream(&cut));

    // A count far beyond what the block holds.
    TMemoryStream lying;
    // The count is stored with its low byte first: FF FF FF 7F reads as 2147483647, with no bitmap
    // behind it.
    const std::uint8_t header[8] = {0x62, 0x54, 0x35, 0x00, 0xFF, 0xFF, 0xFF, 0x7F};
    lying.WriteBuffer(header, 8);
    lying.SetPosition(0);
    EXPECT_ANY_THROW(list.LoadFromStream(&lying));

    // After three failed loads the list still holds just the lime bitmap it had before them.
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(Px(list.Bitmaps(0), 1, 1), clLime);
}

TEST(BitmapList, LoadingAFileTwiceAppendsItTwice) {
    const std::string path = (std::filesystem::temp_directory_path() / "gv_bitmaps_test.bin").string();
    TGvBitmaps list;
    auto b = Filled(2, 3, clYellow);
    list.Add(b.get());
    list.SaveToFile(path.c_str());
    int changes = 0;
    TGvBitmaps loaded;
    loaded.OnChange = [&](TObject*) { ++changes; };
    loaded.LoadFromFile(path.c_str());
    // A load adds to what is there instead of replacing it: 1 + 1 = 2.
    loaded.LoadFromFile(path.c_str());
    EXPECT_EQ(loaded.Count(), 2);
    EXPECT_EQ(changes, 2);  // once per file
    std::remove(path.c_str());
}

TEST(BitmapList, ClearReportsTwiceAndIndexesAreChecked) {
    int changes = 0;
    TGvBitmaps list;
    list.OnChange = [&](TObject*) { ++changes; };
    // The list is already empty here, and both reports come all the same.
    list.Clear();
    EXPECT_EQ(changes, 2);
    EXPECT_THROW(list.Bitmaps(0), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
    auto b = Filled(1, 1, clRed);
    list.Insert(0, b.get());
    list.Insert(1, b.get());
    list.Move(1, 0);
    // Both entries have the same pixels, so a search by content would stop at 0. IndexOf compares
    // the objects themselves, which is also why the caller's b is not found: the list holds copies
    // of it.
    EXPECT_EQ(list.IndexOf(list.Bitmaps(1)), 1);
    EXPECT_EQ(list.IndexOf(b.get()), -1);
}

// --- Integer list ---

TEST(IntList, GrowsInStepsThatWidenWithTheCapacity) {
    TGvIntList list;
    std::vector<int> capacities;
    for (int i = 0; i < 90; ++i) {
        const int before = list.Capacity();
        EXPECT_EQ(list.Add(i * 3), i);
        if (list.Capacity() != before) capacities.push_back(list.Capacity());
    }
    // The step is 4 up to a capacity of 8, then 16, and a quarter of the capacity once that is
    // more: 8 + 4 = 12, 12 + 16 = 28, 76 + 76 / 4 = 95. The 77th Add makes the last step, and 95
    // is enough for all 90.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95}));
    list.Delete(0);
    EXPECT_EQ(list.Count(), 89);
    EXPECT_EQ(list.Items(0), 3);
    // Item i was added as i * 3. With the first one gone, index 88 holds the former item 89, and
    // 89 * 3 = 267.
    EXPECT_EQ(list.Items(88), 267);
}

// The step an Add takes on a full list, up to and past the cap of 134,217,727 items:
// always more than the list holds, so a full list at the cap asks for more than the
// cap, which the capacity's check refuses before anything is allocated or written.
TEST(IntList, GrowthPastTheCapIsRefused) {
    constexpr int kCap = 134217727;
    const struct {
        int capacity, grown;
    } steps[] = {
        {0, 4},
        {8, 12},
        {9, 25},
        {64, 80},
        {65, 81},
        {107374181, 134217726},
        {107374182, kCap},  // the last step that fits
        {107374183, 134217728},
        {kCap - 1, 167772157},
        {kCap, 167772158},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    };
    TGvIntList list;
    // One item gives the list a capacity of 4, the state each refused step below must leave as it
    // is.
    list.Add(5);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.capacity);
        // The quarter is rounded down: 107374182 + 26843545 is exactly the cap, and one more goes
        // past it. At the largest int the sum would overflow, so the result stays at that int.
        EXPECT_EQ(TGvIntList::GrownCapacity(step.capacity), step.grown);
        if (step.grown <= kCap) continue;
        try {
            list.SetCapacity(step.grown);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.Message.c_str()), "TGvIntList Capacity overrun");
        }
        EXPECT_EQ(list.Capacity(), 4);
        EXPECT_EQ(list.Count(), 1);
    }
}

TEST(IntList, RangeErrorsLeaveTheListUnchanged) {
    TGvIntList list;
    list.Add(7);
    // Turns a call into its error text, so that the message can be compared and not just the fact
    // that something was thrown.
    auto message = [](auto fn) {
        try {
            fn();
        } catch (const Exception& e) {
            return std::string(e.Message.c_str());
        }
        return std::string("no error");
    };
    // The list holds one item, so a capacity of 0 would be too small for it.
    EXPECT_EQ(message([&] { list.SetCapacity(0); }), "TGvIntList Capacity overrun");
    EXPECT_EQ(message([&] { list.SetCount(-1); }), "TGvIntList Count overrun");
    // One above the cap of 134217727 is the smallest count refused for its size.
    EXPECT_EQ(message([&] { list.SetCount(134217728); }), "TGvIntList Count overrun");
    EXPECT_EQ(message([&] { list.Delete(1); }), "TGvIntList index out of bounds");
    EXPECT_EQ(message([&] { (void)list.Items(5); }), "TGvIntList index out of bounds");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), 7);
    list.SetCount(3);
    // Items that SetCount adds start as 0.
    EXPECT_EQ(list.Items(2), 0);
    list.Clear();
    // Clear gives the storage back too, not only the items.
    EXPECT_EQ(list.Capacity(), 0);
}

// --- Collection ---

class CountingCollection : public TGvCollection {
public:
    std::vector<TGvCollectionItem*> updates;
    void Update(TGvCollectionItem* Item) override { updates.push_back(Item); }
};

TEST(Collection, ItemsJoinLeaveAndReportChanges) {
    CountingCollection a;
    CountingCollection b;
    // An item joins the collection named in its constructor and gets the next index. Joining does
    // not call Update, as the exact list of updates below shows.
    auto* first = new TGvCollectionItem(&a);
    auto* second = new TGvCollectionItem(&a);
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(second->Index(), 1);
    second->Changed(false);
    first->Changed(true);
    // Changed(false) passes the item itself to Update; Changed(true) passes null, which stands for
    // the collection as a whole.
    EXPECT_EQ(a.updates, (std::vector<TGvCollectionItem*>{second, nullptr}));
    a.BeginUpdate();
    first->Changed(false);  // batched: nothing
    a.EndUpdate();          // one report for the collection
    EXPECT_EQ(a.updates.size(), 3u);
    // Moving an item takes it out of the old collection and adds it to the new one, so it is never
    // in both.
    second->SetCollection(&b);
    EXPECT_EQ(a.Count(), 1);
    EXPECT_EQ(b.Items(0), second);
    // An item that is deleted takes itself out of its collection.
    delete first;
    EXPECT_EQ(a.Count(), 0);
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    EXPECT_THROW(b.Items(0), EListError);
}

}  // namespace
