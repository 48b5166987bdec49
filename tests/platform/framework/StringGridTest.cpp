// The string grid: cells, the current cell and OnSelectCell, keyboard and mouse
// moves (the user's run OnClick), editing by typing, the wheel, scrolling to far
// cells and what it paints.
#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>

#include "ControlTestSupport.h"
#include "platform/framework/StringGrid.h"
#include "support/XUserMouse.h"

namespace {

// Drives a string grid on a shown form and checks its state, its events and its painting. SetUp
// places the grid, shows the form and then gives the grid the focus, so each test starts on a
// fresh, visible grid. ClickCell and Wheel turn cells and wheel steps into Qt events; the tests
// then read the grid's getters, or collect what its handlers were told in local variables. A table
// of key sequences runs through a parameterised subclass. The last two tests play real input on an
// X server and skip themselves where that cannot be done.
class StringGridTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        // The default five by five cells end at 2 + 5 * 65 = 327 across and 2 + 5 * 25 = 127 down,
        // so they all fit in 340 by 140 and tests that keep the default counts need no scrolling.
        grid = Place<TStringGrid>(10, 10, 340, 140);
        ShowForm();
        grid->SetFocus();
    }

    QWidget* W() const { return grid->Widget(); }
    // Keys go to the widget with the focus: the editor while it is open, else the grid.
    static QWidget* KeyTarget() { return nullptr; }

    void ClickCell(int col, int row, Qt::KeyboardModifiers modifiers = {}) {
        const TRect r = grid->CellRect(col, row);
        // Aims at the middle of the cell, clear of the grid lines. The cell must be in view,
        // because CellRect is empty for one that is scrolled away.
        QTest::mouseClick(W(), Qt::LeftButton, modifiers, QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    }

    // A negative delta rolls down and a positive one up; 120 is one notch of an ordinary wheel in
    // Qt's units. Only the angle delta is filled in, the pixel delta stays null.
    void Wheel(int delta) {
        // With the default sizes this point lies in column 1 (67 to 131) and row 2 (52 to 76), so
        // the wheel turns over a free cell.
        const QPoint at(100, 60);
        QWheelEvent e(at, W()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns and does not take ownership, so the event can live
        // on the stack and the caller can check the grid right away.
        QApplication::sendEvent(W(), &e);
    }

    TStringGrid* grid = nullptr;
};

TEST_F(StringGridTest, StartsWithFiveByFiveOneFixedLineAndTheFirstFreeCell) {
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->ColWidths(3), 64);
    // Cells begin 2 pixels in. Column 0 takes 64 pixels plus 1 for its line, row 0 takes 24 plus
    // 1, so cell (1,1) starts at (67, 27). The rectangle itself leaves the line out: it ends at
    // (131, 51).
    EXPECT_EQ(grid->CellRect(1, 1), Rect(2 + 65, 2 + 25, 2 + 65 + 64, 2 + 25 + 24));
}

TEST_F(StringGridTest, CellsAreStoredPerColumnAndRow) {
    grid->SetCells(2, 3, "14.7");
    grid->SetCells(0, 0, "Rpm");
    EXPECT_EQ(grid->Cells(2, 3), "14.7");
    // The same two numbers swapped: this fails if column and row are mixed up anywhere between
    // storing and reading.
    EXPECT_EQ(grid->Cells(3, 2), "");
    EXPECT_EQ(grid->Cells(0, 0), "Rpm");
    // Reading past the counts gives an empty text, while a negative index throws, for reading and
    // writing alike.
    EXPECT_EQ(grid->Cells(40, 40), "");
    EXPECT_THROW(grid->Cells(-1, 0), EInvalidGridOperation);
    EXPECT_THROW(grid->SetCells(0, -2, "x"), EInvalidGridOperation);
    grid->SetObjects(2, 3, grid);
    EXPECT_EQ(grid->Objects(2, 3), grid);
    EXPECT_EQ(grid->Objects(1, 1), nullptr);
    // Shrinking drops the cells that fall outside.
    grid->SetRowCount(3);
    grid->SetRowCount(5);
    EXPECT_EQ(grid->Cells(2, 3), "");
    EXPECT_EQ(grid->Cells(0, 0), "Rpm");
}

TEST_F(StringGridTest, ColAndRowInCodeAskOnSelectCell) {
    std::vector<std::pair<int, int>> asked;
    // Setting can to false refuses the move, so here column 3 can never become current.
    grid->OnSelectCell = [&](TObject*, int col, int row, bool& can) {
        asked.push_back({col, row});
        can = col != 3;
    };
    grid->SetCol(2);
    grid->SetRow(4);
    grid->SetCol(3);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 4);
    // From (1,1), SetCol(2) asks for (2,1), SetRow(4) for (2,4) and SetCol(3) for (3,4). The
    // handler is asked about the whole target cell, and the refused move is asked about too.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{2, 1}, {2, 4}, {3, 4}}));
    // Column 0 is fixed and row 5 is one past the last, so neither can be current; code that tries
    // gets an exception rather than a clamped value.
    EXPECT_THROW(grid->SetCol(0), EInvalidGridOperation);
    EXPECT_THROW(grid->SetRow(5), EInvalidGridOperation);
}

// One row of the key table: the keys are pressed in order from cell (1,1) of the default grid,
// with extra added to the grid's options, and col and row are where the current cell must end.
struct MoveCase {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    TGridOptions extra;
    int col, row;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MoveCase. Without it a failure would print the case as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class StringGridKeys : public StringGridTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(StringGridKeys, KeysMoveTheCurrentCell) {
    grid->SetOptions(grid->Options() + GetParam().extra);
    for (const auto& [key, modifiers] : GetParam().keys) QTest::keyClick(W(), key, modifiers);
    EXPECT_EQ(grid->Col(), GetParam().col);
    EXPECT_EQ(grid->Row(), GetParam().row);
}

// Free cells run from 1 to 4 both ways. With goTabs, End goes to (4,1) and Tab wraps to (1,2),
// while Shift+Tab from the first free cell (1,1) wraps round to the last, (4,4). The lambda turns
// each name into part of the test's name, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringGridKeys,
    ::testing::Values(
        MoveCase{"RightAndDown", {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Down, {}}}, {}, 3, 2},
        MoveCase{"StopsAtTheFixedLines", {{Qt::Key_Left, {}}, {Qt::Key_Up, {}}}, {}, 1, 1},
        MoveCase{"EndAndCtrlEnd", {{Qt::Key_End, {}}, {Qt::Key_End, Qt::ControlModifier}}, {}, 4, 4},
        MoveCase{"HomeGoesToTheFirstFreeColumn", {{Qt::Key_Right, {}}, {Qt::Key_Home, {}}}, {}, 1, 1},
        MoveCase{"TabWrapsToTheNextRow", {{Qt::Key_End, {}}, {Qt::Key_Tab, {}}}, {goTabs}, 1, 2},
        MoveCase{"ShiftTabGoesBack", {{Qt::Key_Tab, Qt::ShiftModifier}}, {goTabs}, 4, 4},
        MoveCase{"PageDownStopsAtTheLastRow", {{Qt::Key_PageDown, {}}, {Qt::Key_PageDown, {}}}, {}, 1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StringGridTest, TypingIntoAnEditableGridReplacesTheCellAndStoresEveryChange) {
    grid->SetOptions(grid->Options() << goEditing);
    grid->SetCells(1, 1, "old");
    std::vector<std::string> stored;
    grid->OnSetEditText = [&](TObject*, int col, int row, const AnsiString& value) {
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, 1);
        stored.push_back(value.str());
    };
    // The target is looked up again for each key: "1" reaches the grid, opens the editor and
    // replaces "old", and "2" then goes to the editor.
    QTest::keyClicks(KeyTarget(), "12");
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "12");
    QTest::keyClick(KeyTarget(), Qt::Key_Backspace);
    QTest::keyClick(KeyTarget(), Qt::Key_Return);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "1");
    // One entry per change: "1", "12", then "1" after Backspace. Return only closes the editor and
    // must not report the text again.
    EXPECT_EQ(stored, (std::vector<std::string>{"1", "12", "1"}));
    // Moving on with an arrow key closes the editor too.
    QTest::keyClicks(KeyTarget(), "9");
    QTest::keyClick(KeyTarget(), Qt::Key_Down);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Cells(1, 1), "9");
}

TEST_F(StringGridTest, EscapePutsBackTheTextTheCellHad) {
    grid->SetOptions(grid->Options() << goEditing);
    grid->SetCells(1, 1, "14.7");
    QTest::keyClick(W(), Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), "14.7");
    // End drops any selection and puts the cursor behind the text, so the next key adds to it
    // instead of replacing it.
    QTest::keyClick(KeyTarget(), Qt::Key_End);
    QTest::keyClicks(KeyTarget(), "5");
    // The cell follows the editor while it is still open, so Escape has to restore the earlier
    // text, not merely discard the editor's.
    EXPECT_EQ(grid->Cells(1, 1), "14.75");
    QTest::keyClick(KeyTarget(), Qt::Key_Escape);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "14.7");
    EXPECT_TRUE(grid->Focused());
}

// However it opens, the first time or again, the editor stands over the current cell.
TEST_F(StringGridTest, TheEditorOpensOverTheCurrentCell) {
    grid->SetOptions(grid->Options() << goEditing);
    const std::vector<std::pair<const char*, std::function<void()>>> openers = {
        {"in code", [&] { grid->SetEditorMode(true); }},
        {"F2", [&] { QTest::keyClick(W(), Qt::Key_F2); }},
        {"a typed digit", [&] { QTest::keyClicks(W(), "7"); }},
    };
    int row = 1;
    for (const auto& [name, open] : openers) {
        // Does nothing on the first pass; later it closes the editor the previous opener left, so
        // each opener starts from a closed one.
        grid->SetEditorMode(false);
        // The three openers use rows 2, 3 and 4. A fourth would ask for row 5, which SetRow
        // refuses in a grid of five rows.
        grid->SetRow(++row);
        grid->SetCol(2);
        open();
        ASSERT_TRUE(grid->EditorMode()) << name;
        const TRect cell = grid->CellRect(2, row);
        EXPECT_EQ(grid->InplaceEditor()->geometry(), QRect(cell.Left, cell.Top, cell.Width(), cell.Height())) << name;
    }
}

// The editor holds a cell's text whole, however long: typing adds to all of it and
// Escape puts all of it back.
TEST_F(StringGridTest, TheEditorKeepsALongCellWhole) {
    grid->SetOptions(grid->Options() << goEditing);
    // Well beyond the 32767 characters a QLineEdit takes by default, so the test fails if that
    // limit is left in place and cuts the text.
    const std::string longText(100000, 'x');
    grid->SetCells(1, 1, longText.c_str());
    QTest::keyClick(W(), Qt::Key_F2);
    ASSERT_TRUE(grid->EditorMode());
    QTest::keyClick(KeyTarget(), Qt::Key_End);
    QTest::keyClicks(KeyTarget(), "5");
    EXPECT_EQ(grid->Cells(1, 1).Length(), 100001);
    QTest::keyClick(KeyTarget(), Qt::Key_Escape);
    EXPECT_EQ(grid->Cells(1, 1), longText.c_str());
}

TEST_F(StringGridTest, Windows1252CharactersTypedIntoACellAreStoredAsTheirBytes) {
    grid->SetOptions(grid->Options() << goEditing);
    TypeText(KeyTarget(), QString::fromStdU16String(u"5\u00B0"));
    TypeText(KeyTarget(), QString::fromStdU16String(u"\u20AC"));
    // In Windows-1252 the degree sign U+00B0 is the byte B0 and the euro sign U+20AC is 80, so
    // three typed characters make three bytes. In UTF-8 they would make six.
    EXPECT_EQ(grid->Cells(1, 1).str(), "5\xB0\x80");
}

TEST_F(StringGridTest, WithoutGoEditingTypingEditsNothing) {
    QTest::keyClicks(W(), "12");
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->Cells(1, 1), "");
    // Asking in code is ignored without goEditing; it does not throw.
    grid->SetEditorMode(true);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(StringGridTest, ClicksChooseCellsAndShiftClicksExtendTheSelection) {
    ClickCell(3, 2);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 2);
    ClickCell(0, 3);  // a fixed cell
    EXPECT_EQ(grid->Col(), 3);
    ClickCell(1, 4, Qt::ShiftModifier);
    // The click on the fixed cell changed nothing, so the anchor is still (3,2). Extending to
    // (1,4) gives left 1, top 2, right 3, bottom 4: the corners are sorted, though the click was
    // left of the anchor.
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 2, 3, 4}));
    grid->SetOptions(grid->Options() << goRowSelect);
    ClickCell(2, 1);
    // With goRowSelect a click in column 2 selects all free columns of row 1, from 1 to 4; the
    // fixed column stays out.
    EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 4, 1}));
}

TEST_F(StringGridTest, AClickOnTheCurrentCellOfAnEditableGridOpensTheEditor) {
    grid->SetOptions(grid->Options() << goEditing);
    grid->SetCells(2, 2, "250");
    // The current cell is still (1,1), so this click only moves there. The second one finds the
    // cell current and opens the editor.
    ClickCell(2, 2);
    EXPECT_FALSE(grid->EditorMode());
    ClickCell(2, 2);
    EXPECT_TRUE(grid->EditorMode());
    EXPECT_EQ(grid->InplaceEditor()->text(), "250");
    ClickCell(3, 3);
    EXPECT_FALSE(grid->EditorMode());
}

TEST_F(StringGridTest, TheWheelMovesTheRowUnlessAHandlerTakesIt) {
    Wheel(-120);
    EXPECT_EQ(grid->Row(), 2);
    Wheel(120);
    // The first notch up returns to row 1; this one has nowhere to go, because row 0 is fixed.
    Wheel(120);
    EXPECT_EQ(grid->Row(), 1);
    int downs = 0;
    grid->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
        ++downs;
        handled = true;
    };
    Wheel(-120);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(grid->Row(), 1);
    // A handler that leaves Handled alone (as the link window's) keeps the grid's own move.
    grid->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { ++downs; };
    Wheel(-120);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(StringGridTest, AFarCellScrollsIntoView) {
    // The link window's map: 80 columns by 10 rows, no fixed lines.
    grid->SetColCount(80);
    grid->SetRowCount(10);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    EXPECT_FALSE(grid->EditorMode());
    grid->SetCol(79);
    grid->SetRow(9);
    const TRect r = grid->CellRect(79, 9);
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_LE(r.Right, grid->Width());
    // The first scrolled column plus the number in view reaches the count exactly when the last
    // column is wholly in view with nothing blank after it.
    EXPECT_EQ(grid->LeftCol() + grid->VisibleColCount(), 80);
    EXPECT_TRUE(grid->CellRect(0, 0).IsEmpty());
    const QList<QScrollBar*> bars = W()->findChildren<QScrollBar*>();
    for (QScrollBar* bar : bars) EXPECT_TRUE(bar->isVisible());
    grid->SetTopRow(0);
    grid->SetLeftCol(0);
    EXPECT_FALSE(grid->CellRect(0, 0).IsEmpty());
}

// A move to a far cell scrolls there at once: one OnTopLeftChanged per move, and the
// cell ends at the edge of the view it came in from.
TEST_F(StringGridTest, AFarMoveScrollsOnceAndShowsTheCell) {
    grid->SetColCount(300);
    grid->SetRowCount(10000);
    int changes = 0;
    grid->OnTopLeftChanged = [&](TObject*) { ++changes; };
    // A cell counts as in view only within the scrolled area, which starts at LeftCol and TopRow.
    auto inView = [&](int col, int row) {
        return col >= grid->LeftCol() && col < grid->LeftCol() + grid->VisibleColCount() && row >= grid->TopRow() &&
               row < grid->TopRow() + grid->VisibleRowCount();
    };
    // The cases build on each other, each starting where the last one ended, so their order
    // matters. If four rows fit, Row 5000 comes in from above the target and ends at the bottom
    // with top row 4997; Page Down adds four to both, giving row 5004 and top 5001; going back to
    // row 20 puts it at the top.
    const struct {
        const char* what;
        std::function<void()> move;
        int col, row;
        int top, left;  // -1: the last scroll position
    } cases[] = {
        {"Ctrl+End", [&] { QTest::keyClick(W(), Qt::Key_End, Qt::ControlModifier); }, 299, 9999, -1, -1},
        {"Ctrl+Home", [&] { QTest::keyClick(W(), Qt::Key_Home, Qt::ControlModifier); }, 1, 1, 1, 1},
        {"Row in code", [&] { grid->SetRow(5000); }, 1, 5000, 5000 - grid->VisibleRowCount() + 1, 1},
        {"Page Down", [&] { QTest::keyClick(W(), Qt::Key_PageDown); }, 1, 5000 + grid->VisibleRowCount(), 5001, 1},
        {"Row back in code", [&] { grid->SetRow(20); }, 1, 20, 20, 1},
        {"End", [&] { QTest::keyClick(W(), Qt::Key_End); }, 299, 20, 20, -1},
    };
    for (const auto& c : cases) {
        changes = 0;
        c.move();
        EXPECT_EQ(changes, 1) << c.what;
        EXPECT_EQ(grid->Col(), c.col) << c.what;
        EXPECT_EQ(grid->Row(), c.row) << c.what;
        EXPECT_TRUE(inView(c.col, c.row)) << c.what;
        // The last scroll position leaves the final row at the bottom: with four rows in view it
        // is 9996, showing 9996 to 9999.
        EXPECT_EQ(grid->TopRow(), c.top >= 0 ? c.top : 10000 - grid->VisibleRowCount()) << c.what;
        EXPECT_EQ(grid->LeftCol(), c.left >= 0 ? c.left : 300 - grid->VisibleColCount()) << c.what;
    }
}

// The grid keeps a size per line: a count it cannot hold is refused at once and the
// grid stays as it was.
TEST_F(StringGridTest, ACountBeyondTheLargestGridIsRefused) {
    grid->SetCells(2, 2, "kept");
    // The first count over the limit, and the largest int, where even adding one in a size
    // calculation would overflow.
    for (const int count : {TCustomGrid::MaxLineCount + 1, INT_MAX}) {
        EXPECT_THROW(grid->SetColCount(count), EInvalidGridOperation) << count;
        EXPECT_THROW(grid->SetRowCount(count), EInvalidGridOperation) << count;
    }
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->Cells(2, 2), "kept");
    // The limit itself is still accepted.
    grid->SetRowCount(TCustomGrid::MaxLineCount);
    EXPECT_EQ(grid->RowCount(), TCustomGrid::MaxLineCount);
    grid->SetRowCount(5);
}

TEST_F(StringGridTest, CellsArePaintedWithTheirTextAndFixedOnesAsHeadings) {
    // A negative height sets the character height in pixels without the internal leading, so the
    // text is large enough for the dark pixel count below.
    grid->Font()->SetHeight(-16);
    grid->SetCells(2, 2, "8888");
    std::vector<std::pair<int, bool>> fixedness;
    grid->OnDrawCell = [&](TObject*, int col, int row, TRect, TGridDrawState state) {
        // Packs the cell as column * 10 + row, which works while both stay below 10: cell (2,0)
        // becomes 20 and (3,2) becomes 32. The loop below gets the row back with % 10.
        if (row == 0 || row == 2) fixedness.push_back({col * 10 + row, state.Contains(gdFixed)});
    };
    const QImage image = SurfaceImage(grid);
    auto darkPixels = [&](const TRect& r) {
        int dark = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (qGray(image.pixel(x, y)) < 100) ++dark;
        return dark;
    };
    EXPECT_GT(darkPixels(grid->CellRect(2, 2)), 20);
    // An empty cell of the same row, neither current nor fixed, shows that the dark pixels come
    // from the text and not from the background or lines.
    EXPECT_EQ(darkPixels(grid->CellRect(3, 2)), 0);
    const TRect heading = grid->CellRect(2, 0);
    // Ten pixels in is past the raised edge, and this heading has no text, so the plain face
    // colour shows; the left edge itself carries the highlight.
    EXPECT_EQ(image.pixel(heading.Left + 10, heading.Top + 10), RgbOf(clBtnFace));
    EXPECT_EQ(image.pixel(heading.Left, heading.Top + 10), RgbOf(clBtnHighlight));
    bool sawFixed = false, sawFree = false;
    // Row 2 also contains the fixed cell of column 0, so one free cell is enough there, just as
    // one fixed cell is enough for row 0.
    for (const auto& [cell, fixed] : fixedness) {
        if (cell % 10 == 0) sawFixed |= fixed;
        else sawFree |= !fixed;
    }
    EXPECT_TRUE(sawFixed);
    EXPECT_TRUE(sawFree);
}

TEST_F(StringGridTest, FixedCountsMustStayBelowTheCounts) {
    // Five fixed columns of five would leave no cell to be current.
    EXPECT_THROW(grid->SetFixedCols(5), EInvalidGridOperation);
    // Shrinking to one row is allowed and adjusts the rest: the fixed row is given up, and the
    // current row moves from 1 to 0.
    grid->SetRowCount(1);
    EXPECT_EQ(grid->FixedRows(), 0);
    EXPECT_EQ(grid->Row(), 0);
}

}  // namespace

// A user's click on a cell and a key that moves the current cell run OnClick (real
// clicks and keys on the X server); Col and Row set in code run none.
TEST_F(StringGridTest, OnTheXServerTheUsersClicksAndKeysOnCellsRunOnClick) {
    if (!xuser::CanPlay()) GTEST_SKIP() << "needs the X server and xdotool";
    struct Case {
        const char* what;
        int col, row;  // the cell the pointer is over
        QStringList user;
        std::vector<std::string> clicks;  // the current cell at each OnClick
    };
    // For the key cases the pointer merely rests over (3,3); the result depends on the current
    // cell (1,1). Down gives (1,2), while Up cannot leave row 1 and so runs no OnClick.
    const Case cases[] = {
        {"a click on another cell", 3, 2, {"click", "1"}, {"3,2"}},
        {"a click on the current cell", 1, 1, {"click", "1"}, {"1,1"}},
        {"a click on a fixed cell", 0, 3, {"click", "1"}, {}},
        {"the Down key", 3, 3, {"key", "Down"}, {"1,2"}},
        {"the Up key on the first free row", 3, 3, {"key", "Up"}, {}},
    };
    std::vector<std::string> clicks;
    // Reads the current cell at the moment of the call, so the test also requires the grid to move
    // before it runs OnClick.
    grid->OnClick = [&](TObject*) { clicks.push_back(std::to_string(grid->Col()) + "," + std::to_string(grid->Row())); };
    if (!QTest::qWaitForWindowActive(form->Widget())) ADD_FAILURE() << "the window never became active";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before Col and Row are set, so an OnClick wrongly run by those calls would show
        // up as an extra entry.
        clicks.clear();
        grid->SetCol(1);
        grid->SetRow(1);
        grid->SetFocus();
        const TRect r = grid->CellRect(c.col, c.row);
        // The pauses let the pointer's move arrive before the click or key, and the grid respond
        // after it. The point (390, 290) lies on the form but outside the grid, which ends at
        // (350, 150).
        xuser::Play(xuser::MoveTo(grid->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2))) +
                        QStringList{"sleep", "0.2"} + c.user + QStringList{"sleep", "0.6"},
                    form->ClientToScreen(Point(390, 290)));
        EXPECT_EQ(clicks, c.clicks);
    }
}

// Ctrl+End pressed on the X server: the grid of many rows scrolls to its last cell in
// one step.
TEST_F(StringGridTest, OnTheXServerCtrlEndOnManyRowsScrollsOnce) {
    if (!xuser::CanPlay()) GTEST_SKIP() << "needs the X server and xdotool";
    grid->SetRowCount(10000);
    int changes = 0;
    grid->OnTopLeftChanged = [&](TObject*) { ++changes; };
    if (!QTest::qWaitForWindowActive(form->Widget())) ADD_FAILURE() << "the window never became active";
    grid->SetFocus();
    // The pointer first goes over the grid, so that its move to rest is always a move.
    const TRect cell = grid->CellRect(2, 2);
    xuser::Play(xuser::MoveTo(grid->ClientToScreen(Point((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2))) +
                    QStringList{"key", "ctrl+End"},
                form->ClientToScreen(Point(390, 290)));
    EXPECT_EQ(grid->Row(), 9999);
    // Only the row count was raised, so the last column is still 4.
    EXPECT_EQ(grid->Col(), 4);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(grid->CellRect(4, 9999).IsEmpty());
}
