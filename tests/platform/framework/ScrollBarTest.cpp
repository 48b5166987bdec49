// The scroll bar: Position within Min..Max, OnChange for changes by code and by the
// user, the page size that limits the thumb, and bad ranges.
#include <vector>

#include <QScrollBar>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/framework/ScrollBar.h"

namespace {

// Places a bar with a range of 0 to 800 on a shown form and records the position at each OnChange,
// so a test can compare the whole sequence of changes and not just the last value. Changes arrive
// by two paths: setters called by code, and actions or keys sent to the Qt scroll bar underneath,
// which stand for the user. The last test makes a bar of its own, because it needs one that is
// created while the form loads.
class ScrollBarTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        bar = Place<TScrollBar>(10, 10, 300, 17);
        bar->SetMax(800);
        bar->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, bar);
            changes.push_back(bar->Position());
        };
        ShowForm();
    }

    TScrollBar* bar = nullptr;
    std::vector<int> changes;
};

TEST_F(ScrollBarTest, PositionInCodeIsHeldInTheRangeAndRunsOnChange) {
    // The second 300 is no change, 900 is held to 800 and -5 to 0, which leaves three entries.
    bar->SetPosition(300);
    bar->SetPosition(300);
    bar->SetPosition(900);
    bar->SetPosition(-5);
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(changes, (std::vector<int>{300, 800, 0}));
    bar->SetPosition(700);
    bar->SetMax(600);  // a smaller range moves the position with it
    EXPECT_EQ(bar->Position(), 600);
    EXPECT_EQ(changes.back(), 600);
}

TEST_F(ScrollBarTest, TheUserMovesThePositionByArrowsPagesAndKeys) {
    bar->SetSmallChange(5);
    bar->SetLargeChange(50);
    // From 0, a small step gives 5, a page gives 55 and a small step back gives 50.
    bar->Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->Bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar->Bar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(changes, (std::vector<int>{5, 55, 50}));
    bar->SetFocus();
    QTest::keyClick(bar->Widget(), Qt::Key_End);
    EXPECT_EQ(bar->Position(), 800);
}

TEST_F(ScrollBarTest, PageSizeLimitsHowFarTheUserCanScroll) {
    bar->SetPageSize(300);  // zoom 2: 600 / 2 samples in view
    bar->Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
    // The user's last position is Max - PageSize + 1, here 800 - 300 + 1, so the page then covers
    // 501 to 800.
    EXPECT_EQ(bar->Position(), 501);
    EXPECT_EQ(bar->Bar()->pageStep(), 300);
    bar->SetPosition(800);  // code may still go to Max
    EXPECT_EQ(bar->Position(), 800);
}

TEST_F(ScrollBarTest, BadRangesAreRefusedAndChangeNothing) {
    bar->SetPosition(100);
    // A refused call must leave nothing half stored, so range, position and page size are all read
    // back afterwards.
    EXPECT_THROW(bar->SetMax(-1), EInvalidOperation);
    EXPECT_THROW(bar->SetPageSize(900), EInvalidOperation);
    EXPECT_THROW(bar->SetParams(10, 50, 40), EInvalidOperation);
    EXPECT_EQ(bar->Max(), 800);
    EXPECT_EQ(bar->Min(), 0);
    EXPECT_EQ(bar->Position(), 100);
    EXPECT_EQ(bar->PageSize(), 0);
}

TEST_F(ScrollBarTest, KindTurnsTheBar) {
    bar->SetKind(sbVertical);
    EXPECT_EQ(bar->Bar()->orientation(), Qt::Vertical);
    // The bar was placed 300 wide and 17 high; turning it swaps the two.
    EXPECT_EQ(bar->Width(), 17);
    EXPECT_EQ(bar->Height(), 300);
}

TEST_F(ScrollBarTest, ValuesStoredWhileLoadingRunNoOnChange) {
    form->BeginLoading();
    auto* loading = new TScrollBar(form.get());
    loading->SetParent(form.get());
    int fired = 0;
    loading->OnChange = [&](TObject*) { ++fired; };
    loading->SetPosition(500);  // before Max, as stored
    loading->SetMax(800);
    form->EndLoading();
    EXPECT_EQ(loading->Position(), 500);
    EXPECT_EQ(loading->Bar()->value(), 500);
    EXPECT_EQ(fired, 0);
}

}  // namespace
