// The chart's item list: appending, counters, removal, selection and the checks on
// item indices that come from callers.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "charts/XYChart.h"

namespace {

std::unique_ptr<TCustomXYChart> NewChart() { return std::make_unique<TCustomXYChart>(nullptr); }

// Items of kinds 8, 3, 3, 1, 7 at x = 0..4.
void AddFiveKinds(TCustomXYChart& c) {
    c.MoveTo(0, 0);
    c.DrawTo(1, 1);
    c.DrawTo(2, 2);
    c.MarkAt(3, 3, 1);
    c.Text(4, 4, 10, "t");
}

TEST(XYChartItems, FreshChartIsEmptyEverywhere) {
    auto c = NewChart();
    EXPECT_EQ(c->ItemCount(), 0);
    EXPECT_EQ(c->ItemCapacity(), 0);
    for (int k = 0; k < kItemKinds; ++k) EXPECT_EQ(c->GetItemCount(TrcItem(k)), 0) << k;
    EXPECT_EQ(c->GetTypeOfFirstItem(), tkNone);
    EXPECT_EQ(c->GetTypeOfLastItem(), tkNone);
    // Reading index 0 of an empty list yields an item of kind tkNone instead of touching storage
    // that does not exist.
    EXPECT_EQ(c->GetChartItem(0).ElemType, tkNone);
}

TEST(XYChartItems, RemovingAnItemKeepsTheOrderAndTheCounters) {
    auto c = NewChart();
    AddFiveKinds(*c);
    // Index 3 is the mark. The text behind it moves down from 4 to 3, so an index kept by a caller
    // from before a removal may name another item afterwards.
    c->RemoveItem(3);
    ASSERT_EQ(c->ItemCount(), 4);
    const TrcItem expected[] = {tkMoveTo, tkLineto, tkLineto, tkText};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c->GetChartItem(i).ElemType, expected[i]) << i;
    EXPECT_EQ(c->GetItemCount(tkMarkAt), 0);
    EXPECT_EQ(c->GetItemCount(tkText), 1);
    EXPECT_EQ(c->GetItemCount(tkLineto), 2);
}

// With five items, 5 is the first index past the end, the likeliest off-by-one. The setters ignore
// such indices and the getter answers with an item of kind tkNone. The zero count of rectangles
// shows that the kind counters were not touched either.
TEST(XYChartItems, CallerIndicesOutsideTheListChangeNothing) {
    auto c = NewChart();
    AddFiveKinds(*c);
    TrcChartItem item;
    item.ElemType = tkRect;
    for (int i : {-1, 5, 1000000}) {
        c->RemoveItem(i);
        c->SetItemParams(i, item);
        c->SetChartItem(i, item);
        c->ScaleItem(i, 2, 1, 2, 1);
        EXPECT_EQ(c->GetItemParams(i).ElemType, tkNone) << i;
    }
    EXPECT_EQ(c->ItemCount(), 5);
    EXPECT_EQ(c->GetItemCount(tkRect), 0);
    EXPECT_EQ(c->GetChartItem(4).X1, 4);
}

TEST(XYChartItems, SetItemParamsMovesTheKindCounter) {
    auto c = NewChart();
    AddFiveKinds(*c);
    TrcChartItem item = c->GetItemParams(3);
    item.ElemType = tkRect;
    // Replacing an item has to take its old kind off the counters and add the new one, or
    // GetItemCount would drift from the list. tkEverything only selects items and is no kind an
    // item can have, so the second call leaves the rectangle.
    c->SetItemParams(3, item);
    EXPECT_EQ(c->GetItemCount(tkMarkAt), 0);
    EXPECT_EQ(c->GetItemCount(tkRect), 1);
    item.ElemType = tkEverything;  // refused
    c->SetItemParams(3, item);
    EXPECT_EQ(c->GetChartItem(3).ElemType, tkRect);
}

// Three ways of emptying the list, RemoveItem, ClearGraf and RemoveLastItem, each bring the
// capacity back to 0. Adding after the array was released must work again, which the refills in
// between exercise.
TEST(XYChartItems, EmptyingReleasesTheArray) {
    auto c = NewChart();
    c->MarkAt(1, 1, 1);
    c->RemoveItem(0);
    EXPECT_EQ(c->ItemCapacity(), 0);
    AddFiveKinds(*c);
    c->ClearGraf();
    EXPECT_EQ(c->ItemCount(), 0);
    EXPECT_EQ(c->ItemCapacity(), 0);
    EXPECT_EQ(c->GetItemCount(tkLineto), 0);
    c->MarkAt(1, 1, 1);
    c->RemoveLastItem();
    EXPECT_EQ(c->ItemCapacity(), 0);
}

TEST(XYChartItems, CapacityGrowsByTheAllocationStep) {
    auto c = NewChart();
    // Both steps, 0 and 1000001, are out of range and refused, so the initial 1000 stays.
    c->SetAllocSize(0);
    c->SetAllocSize(1000001);
    EXPECT_EQ(c->AllocSize(), 1000);
    c->SetAllocSize(100);
    // A hundred items fill the first step exactly without growing the array; item 101 adds one
    // more step of 100.
    for (int i = 0; i < 100; ++i) c->DrawTo(i, i);
    EXPECT_EQ(c->ItemCapacity(), 100);
    c->DrawTo(100, 100);
    EXPECT_EQ(c->ItemCapacity(), 200);
    c->RemoveItemsByClass(0);
    EXPECT_EQ(c->ItemCount(), 0);
    EXPECT_EQ(c->ItemCapacity(), 200) << "removal by class keeps the capacity";
}

TEST(XYChartItems, PrimitivesStoreTheirFields) {
    auto c = NewChart();
    c->SetLineWid(3);
    c->SetDataCol(clRed);
    c->FillTransparent = true;
    c->RectFrame(0, 0, 1, 1, fsRaised, clGray, clWhite);
    // The text field keeps 15 characters, so the last five of these twenty are cut off. Bar3D
    // stores its last argument in Size, held to 0..180: 200 becomes 180 and -5 becomes 0.
    c->Text(0, 0, 12, "abcdefghijklmnopqrst");
    c->Bar3D(0, 0, 1, 1, 5, 200);
    c->Bar3D(0, 0, 1, 1, 5, -5);
    c->Rectangle(0, 0, 1, 1);
    c->DrawToRelPix(-3, 7);
    c->SetDataCol(clBlue);
    EXPECT_EQ(c->GetChartItem(0).LineWidth, 1) << "a 3-D frame always has width 1";
    EXPECT_EQ(c->GetChartItem(0).FrameType, fsRaised);
    EXPECT_EQ(zel::ItemText(c->GetChartItem(1)), "abcdefghijklmno");
    EXPECT_EQ(c->GetChartItem(2).Size, 180);
    EXPECT_EQ(c->GetChartItem(3).Size, 0);
    EXPECT_TRUE(c->GetChartItem(4).Transparent);
    EXPECT_EQ(c->GetChartItem(4).LineWidth, 3);
    EXPECT_EQ(c->GetChartItem(5).X1, -3.0);
    EXPECT_EQ(c->GetChartItem(5).Y1, 7.0);
    EXPECT_EQ(c->GetChartItem(5).Color, clRed) << "a later DataColor leaves earlier items";
}

struct SelectionCase {
    const char* name;
    TrcItem kind;
    std::uint8_t cls;
    int expected;
};

// The window's corners are passed in reverse, (5, 5) before (1, 1), and must be put in order
// first. The only pen move is at (0, 0), outside the window, so leaving out pen moves still gives
// 5. Each row uses a new chart because marking changes the items' class numbers.
TEST(XYChartItems, MarkItemsInWindowTable) {
    const SelectionCase cases[] = {
        {"every kind, borders included", tkEverything, 3, 5},  // (1,1) .. (5,5), not (0,0) nor (5.5,1)
        {"not the pen moves", tkNotMoveTo, 3, 5},
        {"one kind", tkLineto, 3, 2},
        {"class 255 refused", tkEverything, 255, 0},
        {"kind none refused", tkNone, 3, 0},
    };
    for (const auto& tc : cases) {
        auto c = NewChart();
        AddFiveKinds(*c);
        c->MarkAt(5, 5, 1);
        c->MarkAt(5.5, 1, 1);
        EXPECT_EQ(c->MarkItemsInWindow(5, 5, 1, 1, tc.kind, tc.cls), tc.expected) << tc.name;
    }
}

TEST(XYChartItems, NearestItemTakesTheLowerIndexOnATie) {
    auto c = NewChart();
    c->MarkAt(0, 0, 1);
    c->MarkAt(2, 0, 1);
    double dist = 0;
    EXPECT_EQ(c->FindNearestItemReal(1, 0, tkEverything, 255, dist), 0);
    EXPECT_DOUBLE_EQ(dist, 1.0);
    EXPECT_EQ(c->FindNearestItemReal(1, 0, tkText, 255, dist), -1);
    // When nothing matches, the index is -1 and the distance is the root of the huge starting
    // value, so the distance alone must not be taken for a hit.
    EXPECT_DOUBLE_EQ(dist, std::sqrt(1.7e308));
    EXPECT_EQ(c->FindNearestItemReal(1, 0, tkNone, 255, dist), -1);
    EXPECT_EQ(c->FindNearestItemReal(1.9, 0, tkMarkAt, 0, dist), 1);
}

TEST(XYChartItems, MarkAllAndRecolourByClass) {
    auto c = NewChart();
    AddFiveKinds(*c);
    c->MarkAllItems(tkLineto, 7);
    EXPECT_EQ(c->GetChartItem(1).ClassNumber, 7);
    EXPECT_EQ(c->GetChartItem(0).ClassNumber, 0);
    // Class 255 stands for any class in the searches, so no item may be given it, and the earlier
    // 7 stays.
    c->MarkAllItems(tkEverything, 255);
    EXPECT_EQ(c->GetChartItem(1).ClassNumber, 7);
    c->NewColorOfClassItems(clRed, 7);
    EXPECT_EQ(c->GetChartItem(2).Color, clRed);
    EXPECT_EQ(c->GetChartItem(3).Color, clBlack);
    // Factor 2 and offset 1 apply to x, factor 1 and offset 0 to y, for class 7 only: x = 2
    // becomes 2 * 2 + 1 = 5, while item 3 of class 0 stays at 3.
    c->ScaleSelectedItems(2, 1, 1, 0, 7);
    EXPECT_EQ(c->GetChartItem(2).X1, 5.0);
    EXPECT_EQ(c->GetChartItem(3).X1, 3.0);
    EXPECT_EQ(c->RemoveItemsByClass(7), 2);
    EXPECT_EQ(c->GetItemCount(tkLineto), 0);
}

TEST(XYChartItems, SetAndClassDefaultsAndLayers) {
    auto c = NewChart();
    c->SetClassDefault(255);
    EXPECT_EQ(c->ClassDefault(), 0);
    c->SetActiveLayer(3);
    EXPECT_EQ(c->ActiveLayer(), 1);
    c->SetActiveLayer(2);
    c->MarkAt(1, 1, 1);
    // The result counts from 0 while layers count from 1, so used[1] is layer 2, where the mark
    // went.
    const auto used = c->FindUsedLayers();
    EXPECT_FALSE(used[0]);
    EXPECT_TRUE(used[1]);
    c->SetMAffLayer(17, true);
    EXPECT_FALSE(c->GetMAffLayer(17));
    EXPECT_TRUE(c->GetMAffLayer(1));
}

TEST(XYChartLabels, SlotsTemplatesAndAxisObjects) {
    TCustomXYChart c(nullptr);
    c.SetName("Chart1");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(c.AddTextLabel(k, k, clRed, "x", 0), k);
    EXPECT_EQ(c.AddTextLabel(4, 4, clRed, "y", 0), 4);
    c.AllTextLabelsOff();
    EXPECT_EQ(c.AddTextLabel(5, 5, clRed, "z", 0), 5) << "switched off labels stay occupied";
    // Label 7 is never switched on and serves only as a template, named by the last argument of
    // AddTextLabel. The new label goes into the first free slot, 6, and takes the template's
    // attachment, alignment and background, but its own caption and position.
    TTextLabel* t = c.GetFTextLabel(7);
    t->SetTxtLblScreenPos(tlamXOnly);
    t->SetTxtLblAlignment(taRightJustify);
    t->SetTxtLblColorBkg(clYellow);
    t->SetTxtLblCaption("template");
    const int n = c.AddTextLabel(9, 9, clBlue, "copy", 7);
    EXPECT_EQ(n, 6);
    TTextLabel* l = c.GetFTextLabel(n);
    EXPECT_EQ(l->AttachToData(), tlamXOnly);
    EXPECT_EQ(l->Alignment(), taRightJustify);
    EXPECT_EQ(l->ColorBkg(), clYellow);
    EXPECT_EQ(l->Mode(), tlsimple) << "the template is off: a simple label";
    EXPECT_EQ(l->Caption(), "copy");
    EXPECT_EQ(l->PosX(), 9);
    // Six slots are taken, so these 24 labels fill the remaining ones up to 30, the template's
    // slot 7 included. The next label finds no room and gets 0, which is no valid label number.
    for (int k = 7; k <= 30; ++k) c.AddTextLabel(0, 0, clRed, "fill", 0);
    EXPECT_EQ(c.AddTextLabel(0, 0, clRed, "full", 0), 0);
    try {
        c.GetFTextLabel(31);
        ADD_FAILURE() << "no error";
    } catch (const EZelXYChartError& e) {
        EXPECT_EQ(e.Message, "Component \"Chart1\": invalid index into TextLabel array");
    }
    EXPECT_THROW(c.SetFTextLabel(0, l), EZelXYChartError);
    c.SetFTextLabel(2, l);
    EXPECT_EQ(c.GetFTextLabel(2)->Caption(), "copy");
    EXPECT_EQ(c.GetScalePropsX(5), c.GetScalePropsX1());
    TScalePropsHoriz axis;
    axis.SetCaption("rpm");
    axis.StoreRange(0, 9000);
    c.SetScalePropsX(2, &axis);
    // Layer 3 does not exist. The getter answers such a number with layer 1's axis, but the setter
    // must not write there, so layer 1's caption is still empty at the end.
    c.SetScalePropsX(3, &axis);
    EXPECT_EQ(c.GetScalePropsX2()->Caption(), "rpm");
    EXPECT_EQ(c.GetScalePropsX2()->RangeHigh(), 9000);
    EXPECT_TRUE(c.GetScalePropsX1()->Caption().IsEmpty());
}

}  // namespace
