// Charts that draw one item list: forming a group, its refusals, and that no chart
// is left with data or a partner that went away.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "charts/XYChart.h"

namespace {

// Seven charts without a window, and a replacement for the static message hook that collects the
// texts instead of showing them.
class SharedData : public ::testing::Test {
protected:
    void SetUp() override {
        saved = TCustomXYChart::ShowShareMessage;
        TCustomXYChart::ShowShareMessage = [this](const AnsiString& m) { messages.push_back(m); };
        for (auto& c : charts) c = std::make_unique<TCustomXYChart>(nullptr);
    }
    // The hook captures this fixture and is shared by all charts, so it must be put back before
    // the fixture is destroyed, or a later message would call into a dead object.
    void TearDown() override { TCustomXYChart::ShowShareMessage = saved; }
    TCustomXYChart& C(int k) { return *charts[k]; }

    std::function<void(const AnsiString&)> saved;
    std::vector<AnsiString> messages;
    std::unique_ptr<TCustomXYChart> charts[7];
};

// Charts 1 to 4 fill the group of chart 0, chart 2 by way of chart 1. Chart 5 is then one too
// many, chart 0 cannot become a user while it has users, and chart 6 cannot use itself: three
// refusals, three messages in that order.
TEST_F(SharedData, GroupsAreOneLevelDeepAndHoldFourUsers) {
    C(1).SetUseDataOf(&C(0));
    C(2).SetUseDataOf(&C(1));  // a user of a user uses the owner
    EXPECT_EQ(C(2).UseDataOf(), &C(0));
    C(3).SetUseDataOf(&C(0));
    C(4).SetUseDataOf(&C(0));
    EXPECT_EQ(C(0).DataUserCount(), 4);
    C(5).SetUseDataOf(&C(0));
    EXPECT_EQ(C(5).UseDataOf(), nullptr);
    C(0).SetUseDataOf(&C(6));
    C(6).SetUseDataOf(&C(6));
    // The group is full at this point, so the repeated request must be recognised before the limit
    // is checked.
    C(1).SetUseDataOf(&C(0));  // the same owner again: silent
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "XYChart: Max. number of data shares exceeded");
    EXPECT_EQ(messages[1], "XYChart: Cannot use foreign data. Other XYCharts are using my own data.");
    EXPECT_EQ(messages[2], "XYChart: Cannot share data with myself");
}

// A user appends to the owner's list, so the item counts agree throughout the group. After the
// owner is shown, the index of the last shown item is 1 for another user as well.
TEST_F(SharedData, AppendsOnAUserAreSeenByTheWholeGroup) {
    C(1).SetUseDataOf(&C(0));
    C(2).SetUseDataOf(&C(0));
    C(1).MoveTo(0, 0);
    C(1).DrawTo(1, 1);
    for (int k : {0, 2}) {
        EXPECT_EQ(C(k).ItemCount(), 2) << k;
        EXPECT_EQ(C(k).GetItemCount(tkLineto), 1) << k;
    }
    C(0).ShowGraf();
    EXPECT_EQ(C(2).LastShownItem(), 1);
}

// Slots count from 1 and stay without gaps: when chart 2 leaves, chart 3 moves from slot 3 to slot
// 2, and the freed slot reads as null.
TEST_F(SharedData, LeavingCompactsTheUserSlots) {
    C(1).SetUseDataOf(&C(0));
    C(2).SetUseDataOf(&C(0));
    C(3).SetUseDataOf(&C(0));
    C(2).SetUseDataOf(nullptr);
    EXPECT_EQ(C(0).DataUserCount(), 2);
    EXPECT_EQ(C(0).DataUser(1), &C(1));
    EXPECT_EQ(C(0).DataUser(2), &C(3));
    EXPECT_EQ(C(0).DataUser(3), nullptr);
}

TEST_F(SharedData, AFormerUserKeepsItsItemsWhileTheOwnerClearsAndGrows) {
    // A small allocation makes the 100 later items grow the owner's list, so a former user still
    // pointing into it would read released memory.
    C(0).SetAllocSize(1);
    C(0).MarkAt(5, 5, 1);
    C(1).SetUseDataOf(&C(0));
    C(1).SetUseDataOf(nullptr);
    C(0).ClearGraf();
    for (int i = 0; i < 100; ++i) C(0).DrawTo(i, i);
    ASSERT_EQ(C(1).ItemCount(), 1);
    EXPECT_EQ(C(1).GetChartItem(0).X1, 5);
    C(1).ShowGraf();  // draws its own copy
}

// An owner that is destroyed must first release its users, each with its own copy of the items,
// and a user that is destroyed must take itself off its owner's list. The ShowGraf calls would run
// into any partner left behind.
TEST_F(SharedData, ChartsThatGoAwayLeaveNoDanglingPartners) {
    C(1).SetUseDataOf(&C(0));
    C(2).SetUseDataOf(&C(0));
    C(0).MarkAt(1, 2, 1);
    charts[0].reset();  // the owner goes
    EXPECT_EQ(C(1).UseDataOf(), nullptr);
    EXPECT_EQ(C(1).ItemCount(), 1) << "each keeps what it drew";
    C(1).DrawTo(3, 3);
    // Chart 1 has just added an item, so a count of 1 here shows that the two former users no
    // longer share a list.
    EXPECT_EQ(C(2).ItemCount(), 1) << "no longer shared";
    C(1).ShowGraf();
    C(3).SetUseDataOf(&C(2));
    charts[3].reset();  // a user goes
    EXPECT_EQ(C(2).DataUserCount(), 0);
    C(2).ShowGraf();
}

}  // namespace
