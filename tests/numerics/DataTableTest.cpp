// The data table: structure and names, cell states that keep cells out of the block
// statistics, sorting that carries names and states, the outside matrix, and the
// table file with its damaged-file cases.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/DataTable.h"
#include "numerics/Vector.h"

namespace data_table_test {

// A table of one column holding the values, one per row.
void Column(TDataTable& t, const std::vector<double>& v) {
    // Resizing comes first because SetElem needs existing cells. Columns and rows count from 1,
    // hence the + 1 on the vector index. Cell states within the kept area survive the resize, so a
    // reused table can still carry marks.
    t.Resize(1, static_cast<int>(v.size()));
    for (std::size_t r = 0; r < v.size(); ++r) t.SetElem(1, static_cast<int>(r) + 1, v[r]);
}

TEST(DataTable, NewTableAndResize) {
    TDataTable t(nullptr);
    EXPECT_EQ(t.NrOfColumns(), 1);
    EXPECT_EQ(t.NrOfRows(), 1);
    EXPECT_EQ(t.GetColName(1), AnsiString("C-1"));
    EXPECT_EQ(t.GetRowName(1), AnsiString("R-1"));
    EXPECT_EQ(t.GetElem(1, 1), 0.0);
    EXPECT_EQ(t.CountNumCells(1, 1, 1, 1), 1);
    t.Resize(2, 2);
    t.SetElem(2, 2, 5);
    t.SetColName(2, "speed");
    t.SetRowAttrib(2, 7);
    t.SetCellState(2, 1, 4);
    std::vector<int> resized;
    // The event passes the old columns and rows, then the new ones. Both handlers are attached
    // after the setup calls, so they record just the resize from 2 x 2 to 3 x 12.
    t.OnResize = [&](TObject*, int oc, int orr, int nc, int nr) { resized = {oc, orr, nc, nr}; };
    int changes = 0;
    t.OnChange = [&](TObject*) { ++changes; };
    t.Resize(3, 12);
    EXPECT_EQ(resized, (std::vector<int>{2, 2, 3, 12}));
    // A resize reports through OnResize and not through OnChange.
    EXPECT_EQ(changes, 0);
    // Old cells, names, attributes and states must stay at their column and row while the table
    // grows; the added columns and rows get default names numbered by position.
    EXPECT_EQ(t.GetElem(2, 2), 5.0);
    EXPECT_EQ(t.GetColName(2), AnsiString("speed"));
    EXPECT_EQ(t.GetRowAttrib(2), 7);
    EXPECT_EQ(t.GetCellState(2, 1), 4);
    EXPECT_EQ(t.GetColName(3), AnsiString("C-3"));
    EXPECT_EQ(t.GetRowName(12), AnsiString("R-12"));
    EXPECT_EQ(t.Data()->NrOfColumns(), 3);
    EXPECT_EQ(t.Data()->NrOfRows(), 12);
    // Negative counts are refused and change nothing.
    EXPECT_THROW(t.Resize(-1, 3), EZelError);
    EXPECT_THROW(t.SetNrRows(-5), EZelError);
    EXPECT_EQ(t.NrOfColumns(), 3);
    EXPECT_EQ(t.NrOfRows(), 12);
    // Out of range: ignored, neutral values; a state setter still reports a change.
    changes = 0;
    t.SetColName(9, "x");
    t.SetRowAttrib(0, 1);
    EXPECT_EQ(changes, 0);
    t.SetCellState(9, 9, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(t.GetColName(9), AnsiString());
    EXPECT_EQ(t.GetCellState(0, 1), 0);
    EXPECT_EQ(t.GetElem(4, 1), 0.0);
}

TEST(DataTable, NamesAndComment) {
    TDataTable t(nullptr);
    t.Resize(3, 1);
    t.SetColName(1, "Torque");
    t.SetColName(2, "  power ");
    t.SetColName(3, "POWER");
    // Names are cut to 50 characters, so the 60 given here lose ten.
    t.SetColName(1, AnsiString(std::string(60, 'x').c_str()));
    EXPECT_EQ(t.GetColName(1).Length(), 50);
    // The search ignores case and outer spaces. Columns 2 and 3 both match, and the lower index
    // wins; 0 means not found.
    EXPECT_EQ(t.FindColIndex(" Power  "), 2);
    EXPECT_EQ(t.FindColIndex("speed"), 0);
    EXPECT_EQ(t.FindRowIndex("r-1"), 1);
    // Tab, CR and LF are dropped without a space in their place, which keeps the comment on one
    // line of the table file.
    t.SetFComment("first\tline\r\nsecond");
    EXPECT_EQ(t.Comment(), AnsiString("firstlinesecond"));
    // Clearing puts the default names back but keeps the columns: column 2 still answers with C-2,
    // where a missing column would give an empty name.
    t.Clear();
    EXPECT_EQ(t.GetColName(2), AnsiString("C-2"));
    EXPECT_EQ(t.Comment(), AnsiString());
}

TEST(DataTable, CellStatesSelectTheCellsOfTheStatistics) {
    TDataTable t(nullptr);
    Column(t, {1, 2, 3, 4, 100, 200, 300, -50});
    // States 1, 2, 3 keep a cell out; 4 (and other bits) do not.
    t.SetCellState(1, 5, 1);
    t.SetCellState(1, 6, 2);
    t.SetCellState(1, 7, 3);
    t.SetCellState(1, 8, 4);
    int n = 0;
    // Eight cells less the three with states 1, 2 and 3 leave five. State 4 on row 8 does not
    // exclude the -50, which therefore counts in the sum and the minimum below.
    EXPECT_EQ(t.CountNumCells(1, 1, 1, 8), 5);
    // The corners are given bottom first here, row 8 to row 1; the order must not matter.
    EXPECT_EQ(t.SumOfNumCells(1, 8, 1, 1, n), 1 + 2 + 3 + 4 - 50);
    EXPECT_EQ(n, 5);
    double lo, hi;
    // Corners outside the table are clipped to it, so 0 to 99 covers the whole column.
    EXPECT_EQ(t.MinMaxOfNumCells(0, 0, 99, 99, lo, hi), 5);
    EXPECT_EQ(lo, -50.0);
    EXPECT_EQ(hi, 4.0);
    t.SetCellState(1, 8, 1);
    double q1, q2, q3;
    // With row 8 marked, 1, 2, 3 and 4 remain. A quartile sits at fraction * (n - 1) in the sorted
    // values and is interpolated: 0.25 * 3 = 0.75 lies three quarters of the way from 1 to 2,
    // giving 1.75.
    t.QuartilesOfNumCells(1, 1, 1, 8, q1, q2, q3, n);
    EXPECT_EQ(q1, 1.75);
    EXPECT_EQ(q2, 2.5);
    EXPECT_EQ(q3, 3.25);
    // Percentages outside 0 to 100 are clamped, so 150 gives the maximum and -5 the minimum.
    struct {
        double prob, value;
    } const percentiles[] = {{50, 2.5}, {150, 4}, {-5, 1}, {25, 1.75}};
    for (const auto& p : percentiles) EXPECT_EQ(t.PercentileOfNumCells(p.prob, 1, 1, 1, 8, n), p.value) << p.prob;
    // The second argument is a bit mask. The states are now 1, 2, 3 and 1 in rows 5 to 8: mask 3
    // meets four of them, mask 2 only the states 2 and 3, and mask 4 none.
    EXPECT_EQ(t.CountMarkedCellsInColumn(1, 3), 4);
    EXPECT_EQ(t.CountMarkedCellsInColumn(1, 2), 2);
    EXPECT_EQ(t.CountMarkedCellsInColumn(1, 4), 0);
    EXPECT_TRUE(t.IfRowHasCellState(6, 2));
    EXPECT_FALSE(t.IfRowHasCellState(6, 1));
    // A row outside the table has no states, so even the full mask finds nothing.
    EXPECT_FALSE(t.IfRowHasCellState(60, 255));
    double mean, var;
    EXPECT_EQ(t.MeanVarOfNumCells(1, 1, 1, 8, mean, var), 4);
    EXPECT_EQ(mean, 2.5);
    // The squared deviations from 2.5 add up to 5 and are divided by n - 1 = 3.
    EXPECT_NEAR(var, 5.0 / 3, 1e-15);
    // Means over blocks with a zero, a negative or no numeric cell.
    Column(t, {0, 4});
    // Rows 1 and 2 were not marked above, so both cells count. A zero makes the geometric mean 0,
    // but the harmonic mean would have to divide by it and throws instead.
    EXPECT_EQ(t.GeometricMeanOfNumCells(1, 1, 1, 2, n), 0.0);
    EXPECT_THROW(t.HarmonicMeanOfNumCells(1, 1, 1, 2, n), EZelMatrixError);
    Column(t, {2, 8});
    EXPECT_NEAR(t.GeometricMeanOfNumCells(1, 1, 1, 2, n), 4, 1e-14);
    // Two values over the sum of reciprocals: 2 / (1/2 + 1/8) = 3.2.
    EXPECT_NEAR(t.HarmonicMeanOfNumCells(1, 1, 1, 2, n), 3.2, 1e-14);
    // With no numeric cell left the means return 0 and do not throw, so a caller has to look at
    // the count to tell this from a real mean of 0.
    t.SetAllCellStates(1);
    EXPECT_EQ(t.GeometricMeanOfNumCells(1, 1, 1, 2, n), 0.0);
    EXPECT_EQ(t.HarmonicMeanOfNumCells(1, 1, 1, 2, n), 0.0);
    EXPECT_EQ(t.MeanVarOfNumCells(1, 1, 1, 2, mean, var), 0);
    EXPECT_EQ(mean, 0.0);
}

TEST(DataTable, StandardisingSkipsMarkedCellsAndConstantColumns) {
    TDataTable t(nullptr);
    t.Resize(2, 4);
    const double a[] = {1, 2, 3, 99}, b[] = {2, 2, 2, 2};
    for (int r = 1; r <= 4; ++r) {
        t.SetElem(1, r, a[r - 1]);
        t.SetElem(2, r, b[r - 1]);
    }
    t.SetCellState(1, 4, 2);
    TVector means(nullptr), sds(nullptr);
    // The vectors get their size before the call, one entry per column; for the rows further down
    // they are resized to four.
    means.Resize(2);
    sds.Resize(2);
    t.StandardizeNumCellColumns(&means, &sds);
    // The unmarked values 1, 2 and 3 have mean 2 and standard deviation 1, so they become -1, 0
    // and 1. Had the 99 counted, both figures would differ.
    EXPECT_DOUBLE_EQ(t.GetElem(1, 1), -1);
    EXPECT_DOUBLE_EQ(t.GetElem(1, 3), 1);
    EXPECT_EQ(t.GetElem(1, 4), 99.0);  // marked: untouched
    EXPECT_EQ(t.GetElem(2, 2), 2.0);   // variance 0: kept
    EXPECT_EQ(means.GetVal(1), 2.0);
    EXPECT_EQ(sds.GetVal(1), 1.0);
    // A constant column reports a deviation of 0, and its values are left alone because they
    // cannot be divided by it.
    EXPECT_EQ(sds.GetVal(2), 0.0);
    // Rows: row 1 holds -1 and 2 now, row 4 holds 99 (marked) and 2.
    means.Resize(4);
    sds.Resize(4);
    t.StandardizeNumCellRows(&means, &sds);
    EXPECT_EQ(means.GetVal(1), 0.5);
    // The mean of -1 and 2 is 0.5. The squared deviations 2.25 + 2.25 over n - 1 = 1 give a
    // variance of 4.5, so the 2 becomes 1.5 / sqrt(4.5).
    EXPECT_DOUBLE_EQ(t.GetElem(2, 1), 1.5 / std::sqrt(4.5));
    EXPECT_EQ(t.GetElem(1, 4), 99.0);
    EXPECT_EQ(t.GetElem(2, 4), 2.0);  // a single numeric cell: variance 0
    EXPECT_EQ(means.GetVal(4), 2.0);
}

TEST(DataTable, SortingCarriesStatesAndOptionallyNames) {
    for (bool move : {true, false}) {
        TDataTable t(nullptr);
        t.Resize(2, 4);
        // Column 2, the row name, the attribute and the state are derived from the key, so after
        // sorting, row r must show r in whatever has moved with it.
        const double key[] = {3, 1, 4, 2};
        for (int r = 1; r <= 4; ++r) {
            t.SetElem(1, r, key[r - 1]);
            t.SetElem(2, r, 10 * key[r - 1]);
            t.SetRowName(r, AnsiString("row") + IntToStr(static_cast<int>(key[r - 1])));
            t.SetRowAttrib(r, static_cast<std::uint8_t>(key[r - 1]));
            t.SetCellState(2, r, static_cast<std::uint8_t>(key[r - 1]));
        }
        int notices = 0;
        // The sender must be the table itself, since that is the object the handler was attached
        // to. The number of exchanges depends on the sorting method, so the test asks just for
        // more than none.
        t.OnSortExchange = [&](TObject* s, std::uint8_t, int, int, int, int) {
            EXPECT_EQ(s, &t);
            ++notices;
        };
        // Sorts rows 1 to 4 by column 1 in rising order, moving the cells of columns 1 and 2. The
        // last argument decides whether the row names go along.
        t.SortRows(1, true, 1, 1, 2, 4, move);
        EXPECT_GT(notices, 0);
        for (int r = 1; r <= 4; ++r) {
            EXPECT_EQ(t.GetElem(1, r), r);
            EXPECT_EQ(t.GetElem(2, r), 10 * r);
            EXPECT_EQ(t.GetCellState(2, r), r);  // states always follow the values
            if (move) {
                EXPECT_EQ(t.GetRowName(r), AnsiString("row") + IntToStr(r));
                EXPECT_EQ(t.GetRowAttrib(r), r);
            } else {
                // Without moving, names stay at their row: row 1 is still called row3 although it
                // now holds the key 1.
                EXPECT_EQ(t.GetRowName(r), AnsiString("row") + IntToStr(static_cast<int>(key[r - 1])));
            }
        }
    }
    TDataTable t(nullptr);
    t.Resize(3, 1);
    const double key[] = {2, 3, 1};
    for (int c = 1; c <= 3; ++c) {
        t.SetElem(c, 1, key[c - 1]);
        t.SetColName(c, AnsiString("c") + IntToStr(static_cast<int>(key[c - 1])));
    }
    // Sorts the columns by row 1 in falling order, so 2, 3, 1 becomes 3, 2, 1 and the names
    // follow.
    t.SortCols(1, false, 1, 1, 3, 1, true);
    EXPECT_EQ(t.GetElem(1, 1), 3.0);
    EXPECT_EQ(t.GetColName(1), AnsiString("c3"));
    EXPECT_EQ(t.GetColName(3), AnsiString("c1"));
}

TEST(DataTable, CopyAndOutsideMatrix) {
    TDataTable a(nullptr), b(nullptr);
    a.Resize(2, 3);
    a.SetElem(2, 3, 8);
    a.SetColName(2, "two");
    a.SetCellState(1, 2, 1);
    std::vector<std::vector<int>> resizes;
    b.OnResize = [&](TObject*, int oc, int orr, int nc, int nr) { resizes.push_back({oc, orr, nc, nr}); };
    b.CopyContentsFrom(&a);
    EXPECT_EQ(b.GetElem(2, 3), 8.0);
    EXPECT_EQ(b.GetColName(2), AnsiString("two"));
    EXPECT_EQ(b.GetCellState(1, 2), 1);
    // The copy raises two resize events. The second must still give 1 x 1 as the old size, the
    // size b had before the copy, along with the new 2 x 3.
    ASSERT_EQ(resizes.size(), 2u);
    EXPECT_EQ(resizes[1], (std::vector<int>{1, 1, 2, 3}));
    // The test owns this matrix. It has to outlive the table in the inner block, which uses it
    // without taking it over.
    auto* outside = new TMatrix(nullptr);
    outside->Resize(4, 2);
    outside->SetVal(4, 2, 6);
    {
        TDataTable t(nullptr);
        int changes = 0;
        t.OnChange = [&](TObject*) { ++changes; };
        // The table takes its size and values from the matrix and makes up default names for the
        // columns.
        t.AssignAnotherDataMatrix(outside);
        EXPECT_EQ(t.NrOfColumns(), 4);
        EXPECT_EQ(t.GetElem(4, 2), 6.0);
        EXPECT_EQ(t.GetColName(4), AnsiString("C-4"));
        outside->SetVal(1, 1, 2);
        // One notice is expected over the assignment and the direct write to the matrix together.
        EXPECT_EQ(changes, 1);
    }
    // The table is gone, the matrix is still there and no longer reports to it.
    outside->SetVal(1, 1, 3);
    // The table's destructor must have emptied the handler. If it still pointed to the table, the
    // SetVal above would call into a destroyed object.
    EXPECT_FALSE(static_cast<bool>(outside->OnChange));
    // Freed here by its owner; a table that had deleted the matrix too would cause a double
    // delete.
    delete outside;
}

// Gives each test a directory of its own under the system's temporary path. The test name and the
// process id are part of its name, so tests running at the same time do not meet in the same
// files.
class DataTableFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("datatable-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    // GoogleTest calls this after a failed assertion too, so the directory does not stay behind.
    // The removal is recursive and takes subdirectories with it.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    AnsiString Path(const char* name) const { return AnsiString((dir_ / name).string().c_str()); }
    void Write(const char* name, const std::string& text) const {
        // Binary mode keeps the CR LF pairs as given. The unnamed stream is closed at the end of
        // the statement, so the file is complete before a test loads it.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
};

TEST_F(DataTableFile, SaveAndLoadRoundTrip) {
    TDataTable t(nullptr);
    t.Resize(3, 2);
    t.SetFComment("bench run 4");
    t.SetColName(1, "rpm");
    // Quotes inside a name must survive, although names are themselves written in quotes.
    t.SetColName(2, "say \"hi\"");
    t.SetRowName(2, "second row");
    t.SetColAttrib(3, 9);
    t.SetRowAttrib(1, 200);
    // These values are compared for equality after loading, so the text must carry enough digits
    // to give back the same double; rounding in the last place would fail.
    t.SetElem(1, 1, 0.1);
    t.SetElem(2, 2, -1e-300);
    t.SetElem(3, 2, 12345.678901234567);
    t.SetCellState(3, 1, 2);
    t.SaveToFile(Path("t.asc"));
    TDataTable u(nullptr);
    int changes = 0;
    u.OnChange = [&](TObject*) { ++changes; };
    u.LoadFromFile(Path("t.asc"));
    // The whole load counts as a single change, however many cells it fills.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(u.Comment(), AnsiString("bench run 4"));
    ASSERT_EQ(u.NrOfColumns(), 3);
    ASSERT_EQ(u.NrOfRows(), 2);
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(u.GetColName(c), t.GetColName(c));
        EXPECT_EQ(u.GetColAttrib(c), t.GetColAttrib(c));
        for (int r = 1; r <= 2; ++r) {
            EXPECT_EQ(u.GetElem(c, r), t.GetElem(c, r));
            EXPECT_EQ(u.GetCellState(c, r), t.GetCellState(c, r));
        }
    }
    EXPECT_EQ(u.GetRowName(2), AnsiString("second row"));
    EXPECT_EQ(u.GetRowAttrib(1), 200);
    // A plain ASC table (the curve fit's export) loads with default names and states.
    Write("plain.asc", "pts\r\n2\r\n2\r\nFALSE TRUE FALSE\r\nx   y\r\n1.5\t2\r\n3\t4\r\n");
    // Loads into the table that still holds the first file, so this also checks that old content
    // goes: row 2 was named "second row" and must fall back to R-2.
    u.LoadFromFile(Path("plain.asc"));
    EXPECT_EQ(u.GetColName(2), AnsiString("y"));
    EXPECT_EQ(u.GetRowName(2), AnsiString("R-2"));
    EXPECT_EQ(u.GetElem(1, 1), 1.5);
    EXPECT_EQ(u.GetCellState(1, 1), 0);
}

TEST_F(DataTableFile, DamagedFilesAreRefusedAndTheTableKept) {
    // A sound start for a 2 x 2 table. After it, a row consists of an attribute, a quoted name and
    // two values, so most cases below differ from a good file in one place.
    const std::string head = "c\r\n2\r\n2\r\nTRUE TRUE TRUE\r\n\"a\"\t\"b\"\r\n";
    // The huge case claims ten thousand million cells on the strength of one short row. 256 is one
    // more than a byte attribute can hold, the states case gives three states for four cells, and
    // the tail case has a value left over after the last row.
    struct {
        const char* name;
        std::string text;
    } const cases[] = {
        {"empty", ""},
        {"header", "c\r\ntwo\r\n2\r\nTRUE TRUE TRUE\r\n"},
        {"flags", "c\r\n2\r\n2\r\nYES NO\r\n"},
        {"huge", "c\r\n100000\r\n100000\r\nFALSE FALSE FALSE\r\n1 2\r\n"},
        {"short", head + "0 \"r1\" 1 2\r\n"},
        {"value", head + "0 \"r1\" 1 2\r\n0 \"r2\" 3 x\r\n"},
        {"attribute", head + "0 \"r1\" 1 2\r\n256 \"r2\" 3 4\r\n"},
        {"quote", head + "0 \"r1 1 2\r\n0 \"r2\" 3 4\r\n"},
        {"states", head + "0 \"r1\" 1 2\r\n0 \"r2\" 3 4\r\n;column attributes\r\n0 0\r\n;cell states\r\n0 0 0\r\n"},
        {"tail", head + "0 \"r1\" 1 2\r\n0 \"r2\" 3 4\r\n5\r\n"},
    };
    for (const auto& c : cases) {
        Write(c.name, c.text);
        TDataTable t(nullptr);
        // The table gets its own size, value, name and state first, so that a load which fails
        // halfway would show in at least one of the checks below.
        t.Resize(1, 3);
        t.SetElem(1, 3, 42);
        t.SetColName(1, "kept");
        t.SetCellState(1, 2, 1);
        int changes = 0;
        t.OnChange = [&](TObject*) { ++changes; };
        EXPECT_THROW(t.LoadFromFile(Path(c.name)), EZelDataTableError) << c.name;
        // A refused load must not report a change, since nothing has changed.
        EXPECT_EQ(changes, 0) << c.name;
        EXPECT_EQ(t.NrOfColumns(), 1) << c.name;
        EXPECT_EQ(t.NrOfRows(), 3) << c.name;
        EXPECT_EQ(t.GetElem(1, 3), 42.0) << c.name;
        EXPECT_EQ(t.GetColName(1), AnsiString("kept")) << c.name;
        EXPECT_EQ(t.GetCellState(1, 2), 1) << c.name;
    }
    TDataTable t(nullptr);
    // The type of exception is left open for a file that cannot be opened; the table must still
    // keep its single row.
    EXPECT_ANY_THROW(t.LoadFromFile(Path("missing")));
    EXPECT_EQ(t.NrOfRows(), 1);
}

// A name is one field of a line of the file: a line break inside it would end the row
// early, and the table could not read its own file.
TEST_F(DataTableFile, ANameHoldingALineBreakIsRefusedBeforeTheOldFileIsTouched) {
    TDataTable good(nullptr);
    good.Resize(2, 2);
    good.SetElem(2, 2, 7.5);
    good.SaveToFile(Path("t.asc"));
    std::ifstream before(dir_ / "t.asc", std::ios::binary);
    // The extra parentheses keep the compiler from reading this line as a function declaration.
    // The iterators work on the raw buffer, so white space and line ends are part of the
    // comparison.
    const std::string oldBytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    const struct {
        const char* name;
        bool column;
        const char* text;
    } cases[] = {
        {"line feed in a column name", true, "torque\nNm"},
        {"CR LF in a row name", false, "run\r\n2"},
        {"carriage return in a row name", false, "run\r2"},
    };
    for (const auto& c : cases) {
        TDataTable t(nullptr);
        t.Resize(2, 2);
        if (c.column) t.SetColName(2, c.text);
        else t.SetRowName(2, c.text);
        // Written out in place of EXPECT_THROW because the message is examined too: it must name
        // the column or row at fault. Pos counts from 1 and gives 0 when the text is absent.
        try {
            t.SaveToFile(Path("t.asc"));
            // Reached only when the save returned without an exception.
            ADD_FAILURE() << c.name << ": saved";
        } catch (const EZelDataTableError& e) {
            EXPECT_NE(e.Message.Pos(c.column ? "column 2" : "row 2"), 0) << c.name << ": " << e.Message;
        }
        // Read again after each attempt: the names have to be checked before the file is opened
        // for writing, or the good table would already be cut short when the error is raised.
        std::ifstream after(dir_ / "t.asc", std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), oldBytes)
            << c.name;
    }
    // Other characters below 32 stay inside the quotes and come back.
    TDataTable t(nullptr);
    t.Resize(1, 1);
    // The escaped quote also ends the hex escape; with the c directly behind it, \x01c would be
    // read as one character. Unlike the table comment, a name keeps its tab.
    t.SetColName(1, "a\tb\x01\"c");
    t.SaveToFile(Path("t.asc"));
    TDataTable u(nullptr);
    u.LoadFromFile(Path("t.asc"));
    EXPECT_EQ(u.GetColName(1), t.GetColName(1));
}

TEST_F(DataTableFile, AFailedSaveKeepsTheOldFile) {
    TDataTable t(nullptr);
    // A new table already has one cell, so no resize is needed.
    t.SetElem(1, 1, 5);
    t.SaveToFile(Path("t.asc"));
    std::filesystem::create_directory(dir_ / "t.asc.dir");
    // Saving over a directory fails; the old table file next to it is untouched.
    EXPECT_ANY_THROW(t.SaveToFile(Path("t.asc.dir")));
    TDataTable u(nullptr);
    u.LoadFromFile(Path("t.asc"));
    EXPECT_EQ(u.GetElem(1, 1), 5.0);
    // The failed save must leave its target as it was too, still a directory.
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "t.asc.dir"));
}

}  // namespace data_table_test
