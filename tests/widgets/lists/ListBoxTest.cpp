// The list box as the operator uses it (clicks, Shift and Ctrl clicks, keys, the
// horizontal scroll bar, dragging runs onto another list) and as code uses it: index
// errors, the horizontal extent, item rectangles, owner drawing and style changes.
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/framework/ScrollBar.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/SysUtils.h"
#include "widgets/ListBox.h"

namespace {

// A list box that shows its canvas (for measuring) and counts its drawing.
class ProbeListBox : public TUxCustomListBox {
public:
    using TUxCustomListBox::TUxCustomListBox;
    using TOwnerDrawList::Canvas;
    // The canvas may still hold another font from drawing, so the list's own font is assigned
    // before measuring.
    int TextWidthOf(const AnsiString& s) {
        Canvas()->Font()->Assign(Font());
        return Canvas()->TextWidth(s);
    }
};

// The columns of a rectangle of the canvas that hold dark (text) pixels, with the
// number of dark pixels in each.
std::vector<std::pair<int, int>> InkColumns(TCanvas* canvas, const TRect& r) {
    // Columns without dark pixels are left out, so front() is the leftmost ink and back() the
    // rightmost. An empty result means no text was found.
    std::vector<std::pair<int, int>> columns;
    for (int x = r.Left; x < r.Right; ++x) {
        int dark = 0;
        for (int y = r.Top; y < r.Bottom; ++y) {
            const TColor c = ColorToRGB(canvas->Pixels(x, y));
            if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 100) ++dark;
        }
        if (dark > 0) columns.emplace_back(x, dark);
    }
    return columns;
}

// Reading right to left counts only where the locale writes so: the tests switch it on.
class MiddleEastLocale {
public:
    // The destructor puts the old value back even when a failed ASSERT leaves the test early.
    MiddleEastLocale() : saved_(SysLocale.MiddleEast) { SysLocale.MiddleEast = true; }
    ~MiddleEastLocale() { SysLocale.MiddleEast = saved_; }

private:
    bool saved_;
};

// Puts two lists side by side on a shown form, which owns both. Most tests work on list, whose
// OnClick counts into clicks; target takes the focus away from it or receives what is dragged. The
// helpers go through ItemRect to find where to click, so they follow scrolling, item heights and
// mirroring.
class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsSingle);
        form->SetBounds(30, 30, 460, 300);
        list = new ProbeListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(10, 10, 160, 120);
        list->OnClick = [this](TObject*) { ++clicks; };
        target = new ProbeListBox(form.get());
        target->SetParent(form.get());
        target->SetBounds(240, 10, 160, 120);
        form->Show();
        QApplication::setActiveWindow(form->Widget());
    }
    void TearDown() override { form.reset(); }

    void Fill(int n) {
        // The texts count from 1 and the indices from 0, so index 2 holds "Run 3".
        for (int i = 0; i < n; ++i) list->Items()->Add(AnsiString("Run ") + AnsiString(std::to_string(i + 1).c_str()));
    }
    // The middle of an item, in the list widget's coordinates.
    static QPoint At(ProbeListBox* box, int index) {
        const TRect r = box->ItemRect(index);
        return QPoint(r.Left + 20, (r.Top + r.Bottom) / 2);
    }
    void Click(ProbeListBox* box, int index, Qt::KeyboardModifiers mods = {}) {
        const QPoint p = At(box, index);
        // Moves the cursor along with the event, so that both give the same place to code that
        // asks for either.
        QCursor::setPos(box->Widget()->mapToGlobal(p));
        QTest::mouseClick(box->Widget(), Qt::LeftButton, mods, p);
    }
    std::vector<std::string> Texts(ProbeListBox* box) {
        std::vector<std::string> out;
        for (int i = 0; i < box->Items()->Count(); ++i) out.push_back(box->Items()->Strings(i).str());
        return out;
    }

    std::unique_ptr<TForm> form;
    ProbeListBox* list = nullptr;
    ProbeListBox* target = nullptr;
    int clicks = 0;
};

TEST_F(ListBoxTest, IndexOutsideTheListRaisesTheListErrorAndChangesNothing) {
    Fill(3);
    list->SetItemIndex(1);
    struct Case {
        const char* what;
        int index;
        std::function<void()> call;
    };
    // With three items each index here is out of range for its call. Inserting at 3 would append,
    // so the insert case uses 9.
    const Case cases[] = {
        {"text", 3, [&] { list->Items()->Strings(3); }},
        {"object", -1, [&] { list->Items()->Objects(-1); }},
        {"object write", 5, [&] { list->Items()->SetObjects(5, nullptr); }},
        {"delete", 3, [&] { list->Items()->Delete(3); }},
        {"insert", 9, [&] { list->Items()->Insert(9, "late"); }},
        {"selected", 7, [&] { list->Selected(7); }},
        {"select", -2, [&] { list->SetSelected(-2, true); }},
        {"item index", 7, [&] { list->SetItemIndex(7); }},
        {"top index", 4, [&] { list->SetTopIndex(4); }},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only when the call returned without raising. An exception of another type is
            // not caught here and fails the test as well.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EStringListError& e) {
            // The message must name the index that was asked for, such as "List index out of
            // bounds (3)".
            EXPECT_EQ(e.Message.str(), "List index out of bounds (" + std::to_string(c.index) + ")") << c.what;
        }
        EXPECT_EQ(Texts(list), (std::vector<std::string>{"Run 1", "Run 2", "Run 3"})) << c.what;
        EXPECT_EQ(list->ItemIndex(), 1) << c.what;
    }
}

TEST_F(ListBoxTest, ExtentFollowsTheWidestItemAndTheScrollBarShowsOnlyThen) {
    list->SetAutoScroll(true);
    const AnsiString shortText = "Run 1";
    const AnsiString wide = "Run 2 at 7400 1/min, air 24.5 C, 1012 hPa, corrected";
    list->Items()->Add(shortText);
    // The extent is the text's width with one more character, an "x", added to it.
    EXPECT_EQ(list->HorizontalExtent(), list->TextWidthOf(shortText + "x"));
    EXPECT_FALSE(list->HorizontalBar()->Visible());

    list->Items()->Add(wide);
    // A narrower item added last must not lower the extent, which stays with the widest item.
    list->Items()->Add("Run 3 medium text");
    EXPECT_EQ(list->HorizontalExtent(), list->TextWidthOf(wide + "x"));
    EXPECT_TRUE(list->HorizontalBar()->Visible());

    // The user scrolls sideways; deleting the widest item goes back to the left edge.
    list->SetFocus();
    QTest::keyClick(list->Widget(), Qt::Key_Right);
    QTest::keyClick(list->Widget(), Qt::Key_Right);
    EXPECT_GT(list->HorizontalPosition(), 0);
    list->Items()->Delete(1);
    EXPECT_EQ(list->HorizontalPosition(), 0);
    // The widest item is gone, so the extent has to be found again among the items that are left.
    EXPECT_EQ(list->HorizontalExtent(), list->TextWidthOf("Run 3 medium textx"));
    EXPECT_FALSE(list->HorizontalBar()->Visible());

    list->Items()->Clear();
    EXPECT_EQ(list->HorizontalExtent(), 0);

    // With columns there is no extent, whatever AutoScroll holds.
    list->Items()->Add(wide);
    list->SetColumns(2);
    EXPECT_FALSE(list->AutoScroll());
    EXPECT_EQ(list->HorizontalExtent(), 0);
    list->SetColumns(0);
    // AutoScroll reads false while there are columns and comes back by itself, as the test does
    // not switch it on again.
    EXPECT_TRUE(list->AutoScroll());
    EXPECT_EQ(list->HorizontalExtent(), list->TextWidthOf(wide + "x"));
}

TEST_F(ListBoxTest, TabStopIsAQuarterOfTheZeroPerUnit) {
    list->SetTabWidth(8);
    // Eight units of a quarter of the zero's width make two zeros.
    EXPECT_EQ(list->TabStopPixels(), list->TextWidthOf("0") * 2);
    list->SetTabWidth(-3);
    EXPECT_EQ(list->TabWidth(), 0);
}

TEST_F(ListBoxTest, ItemRectanglesAndPositionsAroundTheLastItem) {
    Fill(3);
    const TRect last = list->ItemRect(2);
    // The index one past the last item gives the place where the next item would stand. One
    // further, 4 here, gives an empty rectangle.
    const TRect next = list->ItemRect(3);
    EXPECT_EQ(next.Top, last.Bottom);
    EXPECT_EQ(next.Height(), last.Height());
    EXPECT_EQ(list->ItemRect(4), TRect{});
    const TPoint below = Point(20, next.Top + 2);
    // The second argument asks for an existing item: below the last one, true gives -1 and false
    // gives the count, 3. A point outside the box gives -1 even with false.
    EXPECT_EQ(list->ItemAtPos(below, true), -1);
    EXPECT_EQ(list->ItemAtPos(below, false), 3);
    EXPECT_EQ(list->ItemAtPos(Point(20, (last.Top + last.Bottom) / 2), true), 2);
    EXPECT_EQ(list->ItemAtPos(Point(-1, 5), false), -1);
}

TEST_F(ListBoxTest, StyleChangesKeepStringsObjectsTopAndCurrentItem) {
    Fill(20);
    TObject marker;
    // The object is compared by address, so a style change has to carry over the pointer itself
    // and not only the texts.
    list->Items()->SetObjects(12, &marker);
    list->SetItemIndex(12);
    list->SetTopIndex(5);
    list->SetStyle(lbOwnerDrawFixed);
    // Goes through multiple selection and back, after which item 12 must still be the current one.
    list->SetMultiSelect(true);
    list->SetMultiSelect(false);
    EXPECT_EQ(list->Items()->Count(), 20);
    EXPECT_EQ(list->Items()->Objects(12), &marker);
    EXPECT_EQ(list->TopIndex(), 5);
    EXPECT_EQ(list->ItemIndex(), 12);
}

TEST_F(ListBoxTest, ClicksAndKeysSelectAsTheOperatorExpects) {
    Fill(6);
    Click(list, 2);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(list->Widget(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 3);
    QTest::keyClick(list->Widget(), Qt::Key_End);
    EXPECT_EQ(list->ItemIndex(), 5);
    // The mouse click, Down and End count one each: keys that move the current item raise OnClick
    // as well.
    EXPECT_EQ(clicks, 3);
    list->SetItemIndex(5);  // the same item: no change
    EXPECT_EQ(clicks, 3);
    // Deselecting another item than the current one changes nothing.
    list->SetSelected(1, false);
    EXPECT_EQ(list->ItemIndex(), 5);

    list->SetMultiSelect(true);
    // The plain click selects item 1 and sets the start of the range, Shift extends it to item 3,
    // and Ctrl adds item 5 without dropping the others. That leaves 1, 2, 3 and 5.
    Click(list, 1);
    Click(list, 3, Qt::ShiftModifier);
    Click(list, 5, Qt::ControlModifier);
    std::vector<bool> selected;
    for (int i = 0; i < 6; ++i) selected.push_back(list->Selected(i));
    EXPECT_EQ(selected, (std::vector<bool>{false, true, true, true, false, true}));
    EXPECT_EQ(list->SelCount(), 4);
}

TEST_F(ListBoxTest, GraySelectionShowsTheSelectionInButtonFaceWithoutTheFocus) {
    Fill(3);
    list->SetItemIndex(1);
    const TRect r = list->ItemRect(1);
    // Three pixels from the right edge the short text is out of the way, so the pixel shows the
    // item's background.
    const int x = r.Right - 3;
    const int y = (r.Top + r.Bottom) / 2;
    struct Case {
        bool gray, focused;
        TColor expected;
    };
    // Only the middle case turns to the button face: gray selection is on and the other list has
    // the focus. With the focus back on this list the highlight returns, though gray selection is
    // still on.
    const Case cases[] = {{false, false, clHighlight}, {true, false, clBtnFace}, {true, true, clHighlight}};
    for (const Case& c : cases) {
        list->SetGraySelection(c.gray);
        if (c.focused) list->SetFocus();
        else target->SetFocus();
        list->Repaint();
        // The highlight and button face are system colours, so both sides are turned into RGB
        // values before they are compared.
        EXPECT_EQ(ColorToRGB(list->Canvas()->Pixels(x, y)), ColorToRGB(c.expected)) << c.gray << c.focused;
    }
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreDrawnAndMeasuredByTheHandlers) {
    list->SetStyle(lbOwnerDrawVariable);
    // Item 1 becomes 15 pixels high and item 3 becomes 25. All four need 10 + 15 + 20 + 25 = 70
    // pixels and fit into the box without scrolling.
    list->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + 5 * index; };
    std::vector<int> drawn;
    list->SetOnDrawItem([&](TWinControl* control, int index, TRect r, TOwnerDrawState) {
        auto* box = static_cast<ProbeListBox*>(control);
        box->Canvas()->Brush()->SetColor(clRed);
        box->Canvas()->FillRect(r);
        drawn.push_back(index);
    });
    list->SetOnGetItemWidth([](TWinControl*, int index, int& width) { width = 300 + index; });
    list->SetAutoScroll(true);
    Fill(4);
    EXPECT_EQ(list->ItemRect(1).Height(), 15);
    EXPECT_EQ(list->ItemRect(3).Height(), 25);
    // The widest answer is 300 + 3. A width from the handler is taken as it is, without the extra
    // character that texts get.
    EXPECT_EQ(list->HorizontalExtent(), 303);
    list->Repaint();
    // Nothing clears this list before Repaint, so setting up and filling the box must not have
    // drawn any item yet, and Repaint draws each one once.
    EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2, 3}));
    const TRect r = list->ItemRect(2);
    EXPECT_EQ(list->Canvas()->Pixels(r.Left + 5, r.Top + 3), clRed);
    // Without the width handler the text rule applies again.
    list->SetOnGetItemWidth(nullptr);
    EXPECT_EQ(list->HorizontalExtent(), list->TextWidthOf("Run 4x"));
}

TEST_F(ListBoxTest, DraggingSelectedRunsKeepsTheSelectionAndDropsOnTheOtherList) {
    Fill(5);
    list->SetMultiSelect(true);
    list->SetDragMode(dmAutomatic);
    TObject* droppedFrom = nullptr;
    int ended = 0;
    // A value that is neither null nor a real object, so a later nullptr shows that the handler
    // ran. It is only compared, never followed.
    TObject* endTarget = reinterpret_cast<TObject*>(1);
    target->OnDragOver = [&](TObject*, TObject* source, int, int, TDragState, bool& accept) {
        accept = source == list;
    };
    target->OnDragDrop = [&](TObject*, TObject* source, int, int) {
        droppedFrom = source;
        // The selection is read at the moment of the drop, so this works only if the press that
        // began the drag left all the selected runs selected.
        for (int i = 0; i < list->Items()->Count(); ++i)
            if (list->Selected(i)) target->Items()->Add(list->Items()->Strings(i));
    };
    list->OnEndDrag = [&](TObject*, TObject* t, int, int) {
        ++ended;
        endTarget = t;
    };
    Click(list, 1);  // a click in a list that drags by itself is a drag that ends at once
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endTarget, nullptr);
    Click(list, 3, Qt::ShiftModifier);
    // The two clicks ended drags of their own, so counting starts again for the real drag.
    ended = 0;

    // Press on a selected run and move onto the other list.
    const QPoint from = At(list, 2);
    QCursor::setPos(list->Widget()->mapToGlobal(from));
    QTest::mousePress(list->Widget(), Qt::LeftButton, {}, from);
    EXPECT_TRUE(list->Dragging());
    // The press falls on item 2, inside the selected range 1 to 3. A plain click would reduce the
    // selection to that item, but this has to wait until it is clear that no drag follows.
    EXPECT_EQ(list->SelCount(), 3);
    const QPoint over = target->Widget()->mapToGlobal(QPoint(40, 20));
    QCursor::setPos(over);
    // The moves go to the list where the button was pressed, although the cursor is over the other
    // one, so the point is mapped back into that list's coordinates.
    QTest::mouseMove(list->Widget(), list->Widget()->mapFromGlobal(over));
    QTest::mouseMove(list->Widget(), list->Widget()->mapFromGlobal(over + QPoint(2, 2)));
    QTest::mouseRelease(list->Widget(), Qt::LeftButton, {}, list->Widget()->mapFromGlobal(over + QPoint(2, 2)));
    EXPECT_FALSE(list->Dragging());
    EXPECT_EQ(droppedFrom, list);
    // Indices 1 to 3 were selected, which are the runs 2 to 4.
    EXPECT_EQ(Texts(target), (std::vector<std::string>{"Run 2", "Run 3", "Run 4"}));
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(endTarget, target);

    // A press on a selected run that never moves is a click: only that run stays.
    Click(list, 2);
    EXPECT_FALSE(list->Dragging());
    // Without a move the release does what the press put off and reduces the selection. The drag
    // that never moved still ends, with no target.
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_TRUE(list->Selected(2));
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(endTarget, nullptr);
}

TEST_F(ListBoxTest, EscapeCancelsADragAndNothingIsDropped) {
    Fill(3);
    list->SetDragMode(dmAutomatic);
    int drops = 0;
    // The target accepts everything, so only Escape can keep the drop from happening.
    target->OnDragOver = [](TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; };
    target->OnDragDrop = [&](TObject*, TObject*, int, int) { ++drops; };
    const QPoint from = At(list, 0);
    QCursor::setPos(list->Widget()->mapToGlobal(from));
    QTest::mousePress(list->Widget(), Qt::LeftButton, {}, from);
    const QPoint over = target->Widget()->mapToGlobal(QPoint(40, 20));
    QCursor::setPos(over);
    QTest::mouseMove(list->Widget(), list->Widget()->mapFromGlobal(over));
    EXPECT_TRUE(list->Dragging());
    QTest::keyClick(list->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(list->Dragging());
    // The button comes up over the target after the drag was cancelled, and this must not count as
    // a drop.
    QTest::mouseRelease(list->Widget(), Qt::LeftButton, {}, list->Widget()->mapFromGlobal(over));
    EXPECT_EQ(drops, 0);
    EXPECT_EQ(list->ItemIndex(), 0);
}

TEST_F(ListBoxTest, IntegralHeightShrinksTheBoxToItsLastWholeItem) {
    Fill(20);
    // The height depends on the font, so the cases are worked out from the measured value and not
    // from fixed numbers.
    const int item = list->ItemRect(0).Height();
    const int edges = 4;  // a 2-pixel edge above and below
    struct Case {
        const char* what;
        bool integral;
        int asked;
        int expected;
    };
    // Were an item 16 pixels high, the first two cases would ask for 4 + 80 + 8 = 92: it stays 92
    // when off and becomes 84 when on. The last case would ask for 12 and keep it, since the box
    // does not shrink to no items at all.
    const Case cases[] = {
        {"off: the height asked", false, edges + 5 * item + item / 2, edges + 5 * item + item / 2},
        {"on: down to the fifth whole item", true, edges + 5 * item + item / 2, edges + 5 * item},
        {"on: a whole number of items stays", true, edges + 3 * item, edges + 3 * item},
        {"on: lower than one item stays", true, edges + item / 2, edges + item / 2},
    };
    for (const Case& c : cases) {
        list->SetIntegralHeight(c.integral);
        list->SetBounds(10, 10, 160, c.asked);
        EXPECT_EQ(list->Height(), c.expected) << c.what;
    }
    // Switching it on shrinks at once; the last item shown ends at the bottom edge.
    list->SetIntegralHeight(false);
    // Three pixels short of six items, so only five fit whole.
    list->SetBounds(10, 10, 160, edges + 6 * item - 3);
    list->SetIntegralHeight(true);
    EXPECT_EQ(list->Height(), edges + 5 * item);
    EXPECT_EQ(list->ItemRect(4).Bottom, list->ItemArea().Bottom);
    // A taller item height shrinks the box again, to whole items of the new height.
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(20);
    EXPECT_EQ((list->Height() - edges) % 20, 0);
    // A box with no item area would pass the remainder check too, because 0 divides evenly by 20,
    // so this rules it out.
    EXPECT_GT(list->Height(), edges);
}

TEST_F(ListBoxTest, RightToLeftAlignmentAndReading) {
    MiddleEastLocale locale;
    list->Items()->Add("Run 1.");
    const TRect r = list->ItemRect(0);
    struct Case {
        const char* what;
        TBiDiMode mode;
        bool atRightEdge;
        bool readsRightToLeft;
    };
    // Side and reading order are separate: the mirrored mode changes both, while the reading-only
    // mode turns the text around and leaves it at the left edge.
    const Case cases[] = {
        {"left to right", bdLeftToRight, false, false},
        {"mirrored", bdRightToLeft, true, true},
        {"reading only", bdRightToLeftReadingOnly, false, true},
    };
    for (const Case& c : cases) {
        list->SetBiDiMode(c.mode);
        list->Repaint();
        const auto ink = InkColumns(list->Canvas(), r);
        // An ASSERT, because front() and back() below must not be called on an empty vector.
        ASSERT_FALSE(ink.empty()) << c.what;
        if (c.atRightEdge) {
            // The text keeps 2 pixels from the edge, and the glyph itself may leave up to 3 more
            // blank. With the right edge at 156 the last ink must lie in columns 151 to 153.
            EXPECT_GE(ink.back().first, r.Right - 2 - 3) << c.what;
            EXPECT_LT(ink.back().first, r.Right - 2) << c.what;
        } else {
            EXPECT_LE(ink.front().first, r.Left + 2 + 2) << c.what;
        }
        // Read right to left, the full stop comes first: the first column with ink is
        // the dot's (a few pixels), not the "R"'s stem.
        const int firstColumnInk = ink.front().second;
        // The stem of the "R" is several pixels tall and the dot only a few, so the height of the
        // first ink tells which of them was drawn leftmost.
        if (c.readsRightToLeft) EXPECT_LE(firstColumnInk, 3) << c.what;
        else EXPECT_GT(firstColumnInk, 5) << c.what;
    }
}

TEST_F(ListBoxTest, MirroredTheVerticalScrollBarStandsAtTheLeftEdge) {
    MiddleEastLocale locale;
    // Thirty items do not fit into 120 pixels, so the vertical bar is shown in every case.
    Fill(30);
    struct Case {
        const char* what;
        TBiDiMode mode;
        bool barAtLeft;
    };
    const Case cases[] = {
        {"mirrored", bdRightToLeft, true},
        {"reading only", bdRightToLeftReadingOnly, false},
        {"left to right again", bdLeftToRight, false},
    };
    // Each round clicks the next item, 3, 4 and 5, so a current item left over from the round
    // before cannot pass for a hit.
    int pick = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list->SetBiDiMode(c.mode);
        const TScrollBar* bar = list->VerticalBar();
        ASSERT_TRUE(bar->Visible());
        const TRect item = list->ItemRect(0);
        const int edge = 2;
        if (c.barAtLeft) {
            EXPECT_EQ(bar->Left(), edge);
            // The items give way to the bar on whichever side it stands and reach to the 2-pixel
            // edge on the other.
            EXPECT_EQ(item.Left, bar->Left() + bar->Width()) << "the items begin beside the bar";
            EXPECT_EQ(item.Right, list->Width() - edge);
        } else {
            EXPECT_EQ(bar->Left() + bar->Width(), list->Width() - edge);
            EXPECT_EQ(item.Left, edge);
            EXPECT_EQ(item.Right, bar->Left());
        }
        // A click on an item picks that item wherever the bar stands.
        Click(list, ++pick);
        EXPECT_EQ(list->ItemIndex(), pick);
    }
}

TEST_F(ListBoxTest, PaintToDrawsTheItemsOntoAnotherCanvas) {
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(10);
    // One colour for each of the 14 items, so a pixel's colour tells which item was drawn there.
    const TColor colours[] = {clRed, clLime, clBlue, clYellow, clFuchsia, clAqua, clMaroon, clNavy,
                              clOlive, clTeal, clPurple, clGreen, clGray, clSilver};
    // A selected item is drawn black in place of its own colour, so a selection mark on the copy
    // would show at once.
    list->SetOnDrawItem([&](TWinControl* control, int index, TRect r, TOwnerDrawState state) {
        auto* box = static_cast<ProbeListBox*>(control);
        // Selection and focus are not marked on the copy.
        box->Canvas()->Brush()->SetColor(state.Contains(odSelected) ? clBlack : colours[index]);
        box->Canvas()->FillRect(r);
    });
    Fill(14);
    // Two edges of 2 pixels and eight items of 10, 84 in all.
    list->SetBounds(10, 10, 60, 4 + 8 * 10);
    list->SetTopIndex(3);
    list->SetItemIndex(4);
    // 84 / 10 gives 8 whole rows, which hold items 3 to 10 as the top index is 3.
    const int rows = list->Height() / 10;  // the copy starts at the top: no edge

    // Onto a bitmap of the screen's resolution: one to one, at the place asked.
    TBitmap sheet;
    sheet.SetSize(200, 200);
    sheet.Canvas()->Brush()->SetColor(clWhite);
    sheet.Canvas()->FillRect(Rect(0, 0, 200, 200));
    list->PaintTo(sheet.Canvas(), 20, 30);
    // Row 1 is item 4, the selected one, and has to show its own fuchsia and not black.
    for (int row = 0; row < rows && 3 + row < 14; ++row)
        EXPECT_EQ(sheet.Canvas()->Pixels(20 + 30, 30 + row * 10 + 5), colours[3 + row]) << "row " << row;
    // The pixels just left of, right of and below the copy must still be white: it covers exactly
    // the width and height of the box.
    EXPECT_EQ(sheet.Canvas()->Pixels(19, 35), clWhite);
    EXPECT_EQ(sheet.Canvas()->Pixels(20 + list->Width(), 35), clWhite);
    EXPECT_EQ(sheet.Canvas()->Pixels(20 + 30, 30 + list->Height()), clWhite);
    // The box itself still shows its own picture afterwards.
    list->Repaint();
    // Item 4 is black again in the box itself, so the copy left its selection in place.
    EXPECT_EQ(list->Canvas()->Pixels(30, list->ItemRect(4).Top + 5), clBlack);

    // Onto a device of 3 x the resolution (a printer's): three times the pixels.
    QImage page(400, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    TCanvas printer;
    // 288 dots per inch are three times the screen's 96, so a box pixel becomes 3 x 3 pixels on
    // the page.
    printer.AttachDevice(&painter, 400, 400, 288, 288, true);
    list->PaintTo(&printer, 0, 0);
    // The canvas lets go of the painter before it ends, and the painter ends before the image is
    // read.
    printer.DetachDevice();
    painter.end();
    // Column 90 is box column 30, and rows are 30 pixels high here, so 15, 45 and 75 are the
    // middles of the first three. The mask drops the alpha byte that QImage returns with the
    // colour.
    EXPECT_EQ(page.pixel(90, 15) & 0xFFFFFF, 0xFFFF00u);       // item 3, yellow
    EXPECT_EQ(page.pixel(90, 30 + 15) & 0xFFFFFF, 0xFF00FFu);  // item 4, not marked selected
    EXPECT_EQ(page.pixel(90, 60 + 15) & 0xFFFFFF, 0x00FFFFu);  // item 5, aqua
    // Two pixels past the right edge of the enlarged copy, at 3 x 60 + 2 = 182, the page is still
    // blank.
    EXPECT_EQ(page.pixel(3 * list->Width() + 2, 15) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
