// The string array: its block store, the sort view, searching, resizing, inserting
// and removing rows, and numbers read from cells.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/StringArray.h"

namespace {

// Exercises a table of strings whose columns count from 0 and rows from 1. Texts lie in blocks and
// are reached through handles, while a sort only changes the order in which rows are shown until
// it is committed. ColumnTexts reads a column in the shown order, which lets the tests compare the
// table before and after UnSort, AddRow, a resize or a change of rows. Row attributes and column 0
// must move along with their row.
std::vector<std::string> ColumnTexts(const TStringArray& a, int col) {
    std::vector<std::string> out;
    for (int r = 1; r <= a.NrOfRows(); ++r) out.push_back(a.GetString(col, r).str());
    return out;
}

// The row count is set first, because the table must have a row before text can be put into it. It
// also cuts off rows left from a longer earlier filling.
void FillColumn(TStringArray& a, int col, const std::vector<std::string>& texts) {
    a.SetNrRows(static_cast<int>(texts.size()));
    for (int r = 1; r <= static_cast<int>(texts.size()); ++r) a.SetString(col, r, AnsiString(texts[r - 1]));
}

TEST(StringArray, NewTableReadsEmptyCellsAndNumbers) {
    TStringArray a(nullptr);
    EXPECT_EQ(a.GetString(0, 1), "");
    EXPECT_EQ(a.GetString(1, 1), "");
    EXPECT_EQ(a.GetString(2, 1), "");
    EXPECT_EQ(a.GetAsNumber(1, 1), 0.0);
    // Surrounding blanks are ignored, a comma or a point may mark the decimals, and a cell of
    // blanks alone counts as 0.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"   ", 0.0}, {" 1,5 ", 1.5}, {"-2.5E3", -2500.0}, {"7", 7.0}};
    for (const auto& c : cases) {
        a.SetString(1, 1, c.text);
        EXPECT_DOUBLE_EQ(a.GetAsNumber(1, 1), c.value) << c.text;
    }
    a.SetString(0, 1, "12kg");
    try {
        a.GetAsNumber(0, 1);
        ADD_FAILURE() << "no error";
    } catch (const EZelDStructError& e) {
        // The message gives the column before the row and quotes the text.
        EXPECT_STREQ(e.what(), "Class TStringArray: invalid numeric string: [0,1]: 12kg");
    }
}

TEST(StringArray, StoreOverwritesInPlaceAndCompacts) {
    TStringArray a(nullptr);
    a.Resize(2, 3);
    a.SetString(1, 1, "abc");
    const auto h = a.Handle(1, 1);
    a.SetString(1, 1, "xy");
    // "xy" fits into the place of "abc", so the cell keeps its handle.
    EXPECT_EQ(a.Handle(1, 1), h);
    EXPECT_EQ(a.GetString(1, 1), "xy");
    a.SetString(0, 2, "zero");
    a.SetString(1, 1, "sixsix");  // longer: a new place, the old 4 bytes stay
    EXPECT_NE(a.Handle(1, 1), h);
    // The upper 16 bits of a handle hold the block number, and blocks count from 1.
    EXPECT_EQ(a.Handle(1, 1) >> 16, 1u);
    // Each text takes one byte more than its length, and the first free place of an empty block is
    // 1. The 4 bytes of "abc", the 5 of "zero" and the 7 of "sixsix" lead to 17.
    EXPECT_EQ(a.NextFree(1), 1 + 4 + 5 + 7);
    a.GarbageCollection();
    EXPECT_EQ(a.GetString(1, 1), "sixsix");
    EXPECT_EQ(a.GetString(0, 2), "zero");
    // Compaction drops the abandoned 4 bytes, leaving 13. Texts may move, so a handle taken
    // earlier must not be relied on afterwards.
    EXPECT_EQ(a.NextFree(1), 1 + 5 + 7);
    a.SetString(2, 3, AnsiString(std::string(300, 'q')));
    // Longer texts are cut to 255 characters without an error.
    EXPECT_EQ(a.GetString(2, 3).Length(), 255);
}

TEST(StringArray, FillingSpillsIntoNewBlocksAndCompactsEachBlock) {
    TStringArray a(nullptr);
    a.Resize(3, 400);
    const std::string text(99, 't');  // 100 bytes a cell, 1600 cells
    for (int c = 0; c <= 3; ++c)
        for (int r = 1; r <= 400; ++r) a.SetString(c, r, AnsiString(text + char('0' + c)));
    // 1600 cells at 324 a block need 4.94 blocks, so the fifth is not quite full.
    EXPECT_EQ(a.BlockCount(), 5);  // 324 cells of 101 bytes a block
    // Shorter texts leave unused bytes behind in their old places, and the longer ones below need
    // new places, so the blocks hold gaps for the compaction to close.
    for (int r = 1; r <= 400; r += 2) a.SetString(2, r, "short");
    for (int r = 1; r <= 400; r += 3) a.SetString(1, r, AnsiString(std::string(200, 'L')));
    a.GarbageCollection();
    for (int r = 1; r <= 400; ++r) {
        ASSERT_EQ(a.GetString(0, r), AnsiString(text + '0')) << r;
        ASSERT_EQ(a.GetString(2, r), r % 2 == 1 ? AnsiString("short") : AnsiString(text + '2')) << r;
        ASSERT_EQ(a.GetString(1, r), r % 3 == 1 ? AnsiString(std::string(200, 'L')) : AnsiString(text + '1')) << r;
    }
    // Clearing gives the blocks back but keeps the size of the table, so cell (3, 400) can still
    // be read.
    a.Clear();
    EXPECT_EQ(a.BlockCount(), 1);
    EXPECT_EQ(a.NextFree(1), 1);
    EXPECT_EQ(a.GetString(3, 400), "");
}

TEST(StringArray, SortIsAViewUntilCommitted) {
    TStringArray a(nullptr);
    FillColumn(a, 1, {"b", "A", "c"});
    // Set on the row of "b" while it is stored and shown first.
    a.SetRowAttrib(1, 7);
    std::vector<int> percents;
    a.OnPercentDone = [&](TObject*, int p) { percents.push_back(p); };
    a.Sort(1, true);
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"A", "b", "c"}));
    // "b" and "A" trade places and "c" stays, so the order reads 2, 1, 3.
    EXPECT_EQ(a.GetSortOrder(1), 2);
    EXPECT_EQ(a.GetSortOrder(2), 1);
    EXPECT_EQ(a.GetSortOrder(3), 3);
    EXPECT_EQ(a.GetRowAttrib(2), 7);  // travels with row b
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
    // The sort moved no stored text, so dropping the view brings the first order back.
    a.UnSort();
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"b", "A", "c"}));
    a.Sort(1, false);
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"c", "b", "A"}));
    a.Sort(1, true);
    a.CommitSorting();
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"A", "b", "c"}));
    // After the commit the shown order is the stored order, so each row maps to itself, and the
    // attribute has moved with "b" to row 2.
    EXPECT_EQ(a.GetSortOrder(1), 1);
    EXPECT_EQ(a.GetRowAttrib(2), 7);
    // A key of the caller's: numbers with leading zeros.
    FillColumn(a, 1, {"10", "9", "100"});
    // As plain text "10" and "100" come before "9". Padded to five characters the keys are 00009,
    // 00010 and 00100, while the cells keep their own text. A text of more than five characters
    // would make the count of zeros negative.
    a.OnBeforeSortExchange = [](TObject*, const AnsiString& in, AnsiString& out) {
        out = AnsiString(std::string(5 - in.Length(), '0')) + in;
    };
    a.Sort(1, true);
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"9", "10", "100"}));
}

TEST(StringArray, SearchesFindFirstLastAndEqualRows) {
    TStringArray a(nullptr);
    a.Resize(2, 6);
    const std::vector<std::string> sorted{"apple", "Bee", "bee", "bee", "cat", "dog"};
    FillColumn(a, 2, sorted);
    a.SetString(0, 4, "X-ray");
    int row = 0;
    // Limits of -1 search all rows. The first and the last row are tried because a halving search
    // goes wrong most easily at its ends.
    EXPECT_TRUE(a.FindCellInSortedColumn("apple", false, 2, -1, -1, true, row));
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(a.FindCellInSortedColumn("dog", false, 2, -1, -1, true, row));
    EXPECT_EQ(row, 6);
    EXPECT_TRUE(a.FindCellInSortedColumn("BEE", false, 2, -1, -1, true, row));
    // Rows 2 to 4 are equal when case is ignored, and the first of them must be returned,
    // whichever one the search meets.
    EXPECT_EQ(row, 2);
    EXPECT_FALSE(a.FindCellInSortedColumn("cow", false, 2, -1, -1, true, row));
    const int firstOfEqual[] = {1, 2, 2, 2, 5, 6};  // ignoring case
    for (int target = 1; target <= 6; ++target) {
        // The row limits are given in reverse and must still cover rows 1 to 6.
        EXPECT_TRUE(a.FindCellInSortedColumn(AnsiString(sorted[target - 1]), false, 2, 6, 1, true, row));
        EXPECT_EQ(row, firstOfEqual[target - 1]) << target;
    }
    // Descending, matching case.
    FillColumn(a, 1, {"z", "y", "y", "b", "a", "a"});
    // The sixth argument is false for a descending column. The first of equal rows is still the
    // one wanted.
    EXPECT_TRUE(a.FindCellInSortedColumn("y", true, 1, -1, -1, false, row));
    EXPECT_EQ(row, 2);
    EXPECT_TRUE(a.FindCellInSortedColumn("a", true, 1, -1, -1, false, row));
    EXPECT_EQ(row, 5);
    int col = 0;
    row = 0;
    // FindCell accepts a part of a cell, so "x" matches "X-ray" when case is ignored and fails
    // below when it is not.
    EXPECT_TRUE(a.FindCell("x", false, -1, -1, -1, -1, col, row));  // column 0 is searched too
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 4);
    EXPECT_FALSE(a.FindCell("x", true, -1, -1, -1, -1, col, row));
    // The search is limited to columns 1 to 2 and rows 3 to 6, so the equal text in row 2 is not
    // seen.
    EXPECT_TRUE(a.FindCell("ee", true, 1, 2, 3, 6, col, row));
    EXPECT_EQ(row, 3);
    // The exact form wants the whole cell to match, and "ee" is only a part of "bee".
    EXPECT_FALSE(a.FindCellExact("ee", true, -1, -1, -1, -1, col, row));
    // An empty search text finds nothing, although column 0 has empty cells.
    EXPECT_FALSE(a.FindCell("", false, -1, -1, -1, -1, col, row));
    EXPECT_TRUE(a.FindCellExact("CAT", false, 9, -3, 100, 0, col, row));  // clamped and swapped
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 5);
}

TEST(StringArray, ResizeTable) {
    TStringArray a(nullptr);
    int changes = 0;
    a.OnChange = [&](TObject*) { ++changes; };
    // A new table already has this size, so the call succeeds without a change notice. A table
    // with no columns is refused, also without one.
    EXPECT_TRUE(a.Resize(1, 1));
    EXPECT_FALSE(a.Resize(0, 5));
    EXPECT_EQ(changes, 0);
    // Shrinking and growing back, within the allocation and with a reallocation.
    for (const int cols : {1, 2}) {
        a.Resize(1, 10);
        for (int r = 1; r <= 10; ++r) {
            a.SetString(1, r, "r");
            a.SetRowAttrib(r, 3);
        }
        // Rows 6 to 10 are given up and taken back with one or two columns. They must return
        // blank, with neither the old "r" nor the attribute 3.
        a.Resize(1, 5);
        a.Resize(cols, 10);
        for (int r = 6; r <= 10; ++r) {
            EXPECT_EQ(a.GetString(1, r), "") << cols << " " << r;
            EXPECT_EQ(a.GetRowAttrib(r), 0) << cols << " " << r;
        }
        EXPECT_EQ(a.GetString(1, 5), "r");
        a.Resize(1, 1);
    }
    a.SetAllocRowsBy(0);  // taken as 1 when rows are allocated
    EXPECT_TRUE(a.Resize(3, 25));
    EXPECT_EQ(a.AllocatedRows(), 25);
    EXPECT_EQ(a.AddRow(), 26);
}

TEST(StringArray, InsertAndRemoveKeepTheOrderOfTheOtherRows) {
    TStringArray a(nullptr);
    FillColumn(a, 1, {"d", "a", "c", "b"});
    for (int r = 1; r <= 4; ++r) a.SetRowAttrib(r, static_cast<std::uint8_t>(r));
    a.Sort(1, true);  // a b c d
    // The row number is a shown one: the new row comes between "a" and "b" in the view.
    a.InsertRow(2);
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"a", "", "b", "c", "d"}));
    EXPECT_EQ(a.GetRowAttrib(2), 0);
    a.SetString(1, 2, "new");
    a.RemoveRow(1);
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"new", "b", "c", "d"}));
    // "d" was stored in row 1 with attribute 1 and is now shown fourth.
    EXPECT_EQ(a.GetRowAttrib(4), 1);  // d's attribute came along
    a.RemoveRow(4);
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"new", "b", "c"}));
    // A row can be inserted only before an existing one; AddRow is the way to append.
    a.InsertRow(a.NrOfRows() + 1);  // nothing
    EXPECT_EQ(a.NrOfRows(), 3);
    // Inserting past the allocation (10 slots) keeps the view too.
    FillColumn(a, 1, {"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"});
    a.Sort(1, true);
    // The eleventh row needs a larger allocation, and the sort order has to be carried over into
    // it.
    a.InsertRow(1);
    EXPECT_EQ(a.NrOfRows(), 11);
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    TStringArray one(nullptr);
    one.SetString(0, 1, "x");
    one.SetString(1, 1, "y");
    one.SetRowAttrib(1, 5);
    // A table keeps at least one row, so removing the last one empties its cells, column 0
    // included, and clears its attribute.
    one.RemoveRow(1);
    EXPECT_EQ(one.NrOfRows(), 1);
    EXPECT_EQ(one.GetString(0, 1), "");
    EXPECT_EQ(one.GetString(1, 1), "");
    EXPECT_EQ(one.GetRowAttrib(1), 0);
}

// Outside a sort view, inserting and removing move the stored rows, so that whatever
// later returns the table to stored order (a resize, AddRow, UnSort) shows the same rows.
TEST(StringArray, InsertAndRemoveOutsideASortKeepTheStoredOrder) {
    using Texts = std::vector<std::string>;
    // Each edit is a lambda without captures, as only those convert to a plain function pointer.
    const struct {
        const char* name;
        Texts start;
        void (*edit)(TStringArray&);
        Texts shown;
    } cases[] = {
        {"insert at 1", {"a", "b", "c"}, [](TStringArray& a) { a.InsertRow(1); }, {"", "a", "b", "c"}},
        {"insert at 3", {"a", "b", "c"}, [](TStringArray& a) { a.InsertRow(3); }, {"a", "b", "", "c"}},
        {"remove 1", {"a", "b", "c", "d"}, [](TStringArray& a) { a.RemoveRow(1); }, {"b", "c", "d"}},
        {"remove 2 then insert 1", {"a", "b", "c", "d"},
         [](TStringArray& a) {
             a.RemoveRow(2);
             a.InsertRow(1);
         },
         {"", "a", "c", "d"}},
        // Ten rows fill the first allocation: the insert reallocates.
        {"insert past the allocation", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
         [](TStringArray& a) { a.InsertRow(2); }, {"0", "", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    };
    for (const auto& c : cases) {
        TStringArray a(nullptr);
        a.Resize(2, 1);
        FillColumn(a, 1, c.start);
        // Column 0 and the attribute are derived from the text, so "a" goes with "ka" and 1. A row
        // that came apart during the edit can then be recognised.
        for (int r = 1; r <= a.NrOfRows(); ++r) {
            a.SetString(0, r, AnsiString("k") + a.GetString(1, r));
            a.SetRowAttrib(r, static_cast<std::uint8_t>(a.GetString(1, r).Length()));
        }
        c.edit(a);
        ASSERT_EQ(ColumnTexts(a, 1), c.shown) << c.name;
        // No sort view may be left behind by the edit; each shown row is the stored row of the
        // same number.
        for (int r = 1; r <= a.NrOfRows(); ++r) EXPECT_EQ(a.GetSortOrder(r), r) << c.name << " row " << r;
        a.UnSort();
        EXPECT_EQ(ColumnTexts(a, 1), c.shown) << c.name << " after UnSort";
        Texts added = c.shown;
        added.push_back("added");
        // AddRow returns the number of the new row and runs before SetString is entered, so the
        // row exists when it is written.
        a.SetString(1, a.AddRow(), "added");
        EXPECT_EQ(ColumnTexts(a, 1), added) << c.name << " after AddRow";
        // Going from two to three columns forces new storage with the row count unchanged.
        a.Resize(3, a.NrOfRows());  // reallocates
        EXPECT_EQ(ColumnTexts(a, 1), added) << c.name << " after a reallocation";
        for (int r = 1; r <= a.NrOfRows(); ++r) {  // column 0 and the attributes came along
            const AnsiString text = a.GetString(1, r);
            // The inserted row and the added one never got a label, so column 0 is blank for both.
            EXPECT_EQ(a.GetString(0, r), text.IsEmpty() || text == "added" ? AnsiString() : AnsiString("k") + text)
                << c.name << " row " << r;
            // The blank row has length 0 and the added row was given no attribute, so both must
            // read 0.
            EXPECT_EQ(a.GetRowAttrib(r), text == "added" ? 0 : text.Length()) << c.name << " row " << r;
        }
    }
}

// In a sort view the other rows keep their shown places; once the view ends the stored
// order holds the rows as they were stored, the new row where it was inserted.
TEST(StringArray, InsertAndRemoveInASortViewThenUnSort) {
    TStringArray a(nullptr);
    FillColumn(a, 1, {"d", "a", "c", "b"});
    a.Sort(1, true);  // shows a b c d
    a.InsertRow(2);   // a _ b c d
    a.SetString(1, 2, "new");
    // Row 4 is counted in the view a, new, b, c, d, so it is "c" that goes, although "c" was
    // stored third at first.
    a.RemoveRow(4);  // drops c
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"a", "new", "b", "d"}));
    a.UnSort();
    // The new row went into stored place 2, giving d, new, a, c, b, and removing "c" leaves these
    // four.
    EXPECT_EQ(ColumnTexts(a, 1), (std::vector<std::string>{"d", "new", "a", "b"}));
}

TEST(StringArray, EmptyRowsAndColumnsIgnoreBlanksAndColumnZero) {
    TStringArray a(nullptr);
    a.Resize(2, 2);
    a.SetString(0, 1, "label");
    a.SetString(1, 2, "   ");
    // Row 1 holds only a label in column 0 and row 2 only blanks, and neither counts as content.
    // Column 0 itself can still be tested by asking for it.
    EXPECT_TRUE(a.RowEmpty(1));
    EXPECT_TRUE(a.RowEmpty(2));
    EXPECT_TRUE(a.ColumnEmpty(1));
    EXPECT_FALSE(a.ColumnEmpty(0));
    a.SetString(2, 2, "v");
    EXPECT_FALSE(a.RowEmpty(2));
    // Fill writes to column 0 as well, so it overwrites the label.
    a.Fill("f");
    EXPECT_EQ(a.GetString(0, 2), "f");
    a.Fill("");
    EXPECT_EQ(a.GetString(2, 2), "");
}

}  // namespace
