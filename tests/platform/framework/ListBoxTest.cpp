// The list box: items and ItemIndex, OnClick for the user's choices only (the left
// button and the keys choose), double clicks, multiple selection and sorting, the
// height of the lines and the frame.
#include <vector>

#include <QListWidget>
#include <QStringList>
#include <QTest>

#include "ControlTestSupport.h"
#include "platform/framework/ListBox.h"
#include "platform/runtime/Strings.h"
#include "support/XUserMouse.h"

namespace {

// A shown form with a list of four lines, indexes 0 to 3 in the order they were added. Tests
// compare clicks with an exact list, so an extra or a missing OnClick fails them.
class ListBoxTest : public ShownForm {
protected:
    // The base SetUp runs first because the list is placed on the form it prepares; the form is
    // shown last, with the lines and the handler already there.
    void SetUp() override {
        ShownForm::SetUp();
        list = Place<TListBox>(10, 10, 150, 120);
        for (const char* file : {"run1.z8p", "run2.z8p", "brake.z8e", "old.z6p"}) list->Items()->Add(file);
        // Records the index as it stands when the event runs, which proves that the choice is made
        // before OnClick and not after it.
        list->OnClick = [this](TObject*) { clicks.push_back(list->ItemIndex()); };
        ShowForm();
    }

    // The click goes to the viewport, since visualItemRect gives its rectangle in the viewport's
    // coordinates. The line must exist: item() returns null for an index out of range.
    void ClickLine(int index, Qt::KeyboardModifiers modifiers = {}) {
        QListWidget* w = list->ListWidget();
        QTest::mouseClick(w->viewport(), Qt::LeftButton, modifiers, w->visualItemRect(w->item(index)).center());
    }

    TListBox* list = nullptr;
    std::vector<int> clicks;
};

// An index of -1 means that no line is chosen. The 9 lies past the last of the four lines and
// leaves the index at -1 instead of raising. Neither these changes nor the added line may count as
// a click.
TEST_F(ListBoxTest, ItemIndexInCodeRunsNoOnClick) {
    EXPECT_EQ(list->ItemIndex(), -1);
    list->SetItemIndex(2);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(list->Selected(2));
    list->SetItemIndex(-1);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_FALSE(list->Selected(2));
    list->SetItemIndex(9);
    EXPECT_EQ(list->ItemIndex(), -1);
    list->Items()->Add("new.z8p");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ListBoxTest, ClicksAndArrowKeysChooseAndRunOnClick) {
    ClickLine(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    QTest::keyClick(list->ListWidget(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
}

TEST_F(ListBoxTest, ADoubleClickOnALineRunsOnDblClick) {
    int doubles = 0;
    list->OnDblClick = [&](TObject*) { ++doubles; };
    QListWidget* w = list->ListWidget();
    // A double click: a click, then the second press that Qt reports as the double click.
    ClickLine(3);
    QTest::mouseDClick(w->viewport(), Qt::LeftButton, {}, w->visualItemRect(w->item(3)).center());
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(list->ItemIndex(), 3);
}

TEST_F(ListBoxTest, MultiSelectKeepsSeveralLines) {
    list->SetMultiSelect(true);
    EXPECT_EQ(list->SelCount(), 0);
    ClickLine(0);
    ClickLine(2, Qt::ControlModifier);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_TRUE(list->Selected(0));
    EXPECT_FALSE(list->Selected(1));
    EXPECT_TRUE(list->Selected(2));
    // Code can change single lines too: from 0 and 2 the selection becomes 2 and 3, so the count
    // is still two. Unlike SetItemIndex, Selected raises for an index past the end.
    list->SetSelected(3, true);
    list->SetSelected(0, false);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_THROW(list->Selected(4), EListError);
    // Without ExtendedSelect each click toggles a line.
    list->SetExtendedSelect(false);
    ClickLine(1);
    ClickLine(2);
    EXPECT_TRUE(list->Selected(1));
    EXPECT_FALSE(list->Selected(2));
    EXPECT_TRUE(list->Selected(3));
}

TEST_F(ListBoxTest, SortedOrdersPresentAndNewLines) {
    list->SetSorted(true);
    list->Items()->Add("a_first.z8p");
    std::vector<std::string> order;
    for (int i = 0; i < list->Items()->Count(); ++i) order.push_back(list->Items()->Strings(i).str());
    EXPECT_EQ(order, (std::vector<std::string>{"a_first.z8p", "brake.z8e", "old.z6p", "run1.z8p", "run2.z8p"}));
    EXPECT_EQ(list->Items()->IndexOf("RUN2.Z8P"), 4);
}

// The second argument decides what a point below the lines gives. With true it is -1, with false
// it is the number of lines, here 4, one past the last index.
TEST_F(ListBoxTest, ItemAtPosFindsTheLineUnderAPoint) {
    const TRect r = list->ItemRect(1);
    EXPECT_EQ(list->ItemAtPos(Point(r.Left + 2, r.Top + 2), true), 1);
    EXPECT_EQ(list->ItemAtPos(Point(5, 115), true), -1);
    EXPECT_EQ(list->ItemAtPos(Point(5, 115), false), 4);
}

TEST_F(ListBoxTest, ItemHeightSetsTheHeightOfEveryLine) {
    QListWidget* w = list->ListWidget();
    const int fontHeight = list->ItemHeight();
    // One height above the font's and one far below it, so the set height must win both ways. The
    // 9 has to come last, as the checks of the ignored values expect it to be still in force.
    for (const int height : {fontHeight + 13, 9}) {
        list->SetItemHeight(height);
        EXPECT_EQ(list->ItemHeight(), height);
        for (int i = 0; i < w->count(); ++i) {
            const QRect r = w->visualItemRect(w->item(i));
            EXPECT_EQ(r.height(), height) << "line " << i;
            EXPECT_EQ(r.top(), i * height) << "line " << i;
        }
    }
    for (const int ignored : {0, -4}) {
        list->SetItemHeight(ignored);
        EXPECT_EQ(list->ItemHeight(), 9);
        EXPECT_EQ(w->visualItemRect(w->item(3)).height(), 9);
    }
}

// The height is cut to whole lines of the set height plus the frame. With a frame one pixel wide,
// 118 of the 120 pixels are left for lines, four of 25 fit, and the list becomes 102 high.
TEST_F(ListBoxTest, IntegralHeightCountsTheSetItemHeight) {
    list->SetIntegralHeight(true);
    list->SetItemHeight(25);
    const int frame = 2 * list->ListWidget()->frameWidth();
    EXPECT_EQ(list->Height(), frame + 4 * 25);
}

TEST_F(ListBoxTest, BorderStyleShowsOrHidesTheFrame) {
    QListWidget* w = list->ListWidget();
    // The left edge beside the empty area below the lines: the frame's colour, or
    // the list's own background where there is no frame.
    const auto edgeMatchesBackground = [w] {
        const QImage shown = w->grab().toImage();
        // Six pixels above the foot the row is clear of both the four lines and the bottom frame,
        // so column 0 and the middle column differ only if there is a left frame.
        const int y = shown.height() - 6;
        return shown.pixel(0, y) == shown.pixel(shown.width() / 2, y);
    };
    EXPECT_EQ(list->BorderStyle(), bsSingle);
    EXPECT_GT(w->frameWidth(), 0);
    EXPECT_FALSE(edgeMatchesBackground());
    list->SetBorderStyle(bsNone);
    EXPECT_EQ(list->BorderStyle(), bsNone);
    EXPECT_EQ(w->frameWidth(), 0);
    // Without the frame the viewport must begin at the very corner, with no margin left where the
    // frame was.
    EXPECT_EQ(w->viewport()->pos(), QPoint(0, 0));
    EXPECT_TRUE(edgeMatchesBackground());
    list->SetBorderStyle(bsSingle);
    EXPECT_GT(w->frameWidth(), 0);
    EXPECT_FALSE(edgeMatchesBackground());
}

TEST_F(ListBoxTest, Windows1252LinesSurvive) {
    // The fixture's own lines have to go, so that line i belongs to sample i below.
    list->Items()->Clear();
    for (const AnsiSample& s : AnsiSamples()) list->Items()->Add(AnsiString(s.bytes));
    const std::vector<AnsiSample> samples = AnsiSamples();
    for (int i = 0; i < static_cast<int>(samples.size()); ++i) {
        // Both sides of the conversion are checked: the items give back the same bytes, and the
        // widget holds the matching Unicode text.
        EXPECT_EQ(list->Items()->Strings(i).str(), samples[static_cast<std::size_t>(i)].bytes);
        EXPECT_EQ(list->ListWidget()->item(i)->text().toStdU16String(), samples[static_cast<std::size_t>(i)].shown);
    }
}

}  // namespace

// Only the left button and the keys choose a line, and a single-choice list keeps its
// line: a user's real clicks and keys on the X server.
TEST_F(ListBoxTest, OnTheXServerOnlyTheLeftButtonChoosesAndASingleChoiceKeepsItsLine) {
    if (!xuser::CanPlay()) GTEST_SKIP() << "needs the X server and xdotool";
    struct Case {
        const char* what;
        int line;  // where the user points
        QStringList user;
        int chosen;                // the list's line afterwards
        std::vector<int> clicks;   // ItemIndex at each OnClick
    };
    const Case cases[] = {
        {"a right click on another line", 3, {"click", "3"}, 1, {}},
        {"a middle click on another line", 3, {"click", "2"}, 1, {}},
        {"Ctrl and a click on the chosen line", 1, {"keydown", "ctrl", "click", "1", "keyup", "ctrl"}, 1, {}},
        {"Ctrl and Space on the chosen line", 1, {"key", "ctrl+space"}, 1, {}},
        {"Ctrl and a click on another line", 2, {"keydown", "ctrl", "click", "1", "keyup", "ctrl"}, 2, {2}},
        {"a left click on another line", 0, {"click", "1"}, 0, {0}},
    };
    QListWidget* w = list->ListWidget();
    // Ctrl and Space reach the list only if it has the focus and its window is active.
    list->SetFocus();
    if (!QTest::qWaitForWindowActive(form->Widget())) ADD_FAILURE() << "the window never became active";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->SetItemIndex(1);
        clicks.clear();
        const QPoint line = w->viewport()->mapToGlobal(w->visualItemRect(w->item(c.line)).center());
        // The short sleep lets the pointer arrive before the button or key goes down; the longer
        // one gives the events time to reach the program before the checks.
        xuser::Play(xuser::MoveTo(Point(line.x(), line.y())) + QStringList{"sleep", "0.2"} + c.user +
                        QStringList{"sleep", "0.6"},
                    form->ClientToScreen(Point(390, 290)));
        EXPECT_EQ(list->ItemIndex(), c.chosen);
        EXPECT_EQ(clicks, c.clicks);
    }
}
