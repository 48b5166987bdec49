/*
 * Holds a matrix of numbers together with its labels: a name and an attribute byte for each column
 * and row, a state byte for each cell, and a comment. Indices count from 1. The values sit in
 * data_, which points either to the table's own matrix or to one handed in from outside; Attach
 * routes that matrix's callbacks back here, so changes reach OnChange and the labels follow the
 * cells in a sort. Size changes pass through ResizeParts, which keeps the label lists as long as
 * cols_ and rows_. The block statistics first collect the numeric cells with NumCells and then
 * work on that list alone.
 */
#include "numerics/DataTable.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "numerics/ComponentStatistics.h"
#include "numerics/SampleStatistics.h"
#include "numerics/StringFunctions.h"
#include "numerics/ScalarFunctions.h"
#include "numerics/Vector.h"

namespace {


TDTNameStr Cut(const AnsiString& s) { return s.Length() > kDTNameLength ? s.SubString(1, kDTNameLength) : s; }

TDTNameStr DefaultName(const char* prefix, int i) { return AnsiString(prefix) + IntToStr(i); }

// The form in which names are compared: letter case does not count. The cut comes first because
// stored names were cut too, so a search with an over-long name still finds the entry that was
// shortened when it was set.
AnsiString Key(const AnsiString& s) { return StripLTBlanks(Cut(s)).UpperCase(); }

template <typename T>
bool In(const std::vector<T>& v, int i) {
    return i >= 1 && i <= static_cast<int>(v.size());
}

// Maps the 1-based index to the vector without a check: the caller makes sure, by In or by its
// loop limits, that i lies in 1..size. An i of 0 would wrap round to a huge offset.
template <typename T>
T& At(std::vector<T>& v, int i) {
    return v[static_cast<std::size_t>(i - 1)];
}
template <typename T>
const T& At(const std::vector<T>& v, int i) {
    return v[static_cast<std::size_t>(i - 1)];
}

}  // namespace

TDataTable::TDataTable(TComponent* AOwner) : TComponent(AOwner) {
    try {
        own_ = std::make_unique<TMatrix>(nullptr);
        data_ = own_.get();
        data_->Resize(0, 0);
    } catch (const std::exception&) {
        own_.reset();
        throw EZelDataTableError(zel::ComponentMessage(Name(), "failed to initialize (out of memory)"));
    }
    // The callbacks need data_ to be set, so this follows the try block. Resize takes the matrix's
    // OnChange away and puts it back, so it expects the handler to be in place already.
    Attach();
    Resize(1, 1);
}

TDataTable::~TDataTable() {
    // An outside matrix lives on after the table, and its callbacks hold this table's address;
    // they are emptied so that a later change or sort does not call into a destroyed object. The
    // outside matrix must therefore still exist at this point. The table's own matrix goes with
    // own_ and needs no such step.
    if (externalData_ && data_) {
        data_->OnChange = nullptr;
        data_->OnSortExchange = nullptr;
    }
}

// Both handlers capture this table and belong to the matrix data_ points to now, so Attach has to
// run again whenever data_ is redirected. Handlers the matrix had before are replaced.
void TDataTable::Attach() {
    data_->OnChange = [this](TObject*) { Changed(); };
    data_->OnSortExchange = [this](TObject* s, std::uint8_t w, int i, int j, int f, int l) {
        ExchangeDuringSort(s, w, i, j, f, l);
    };
}

void TDataTable::Changed() {
    if (OnChange) OnChange(this);
}

void TDataTable::FireResize(int oldC, int oldR, int newC, int newR) {
    if (OnResize) OnResize(this, oldC, oldR, newC, newR);
}

// Brings all label lists to the new size. Entries that remain keep their contents, new cells and
// attributes start at 0, and new names are numbered by position: growing from 2 to 4 columns adds
// C-3 and C-4, while shrinking drops the names at the end. It leaves cols_, rows_ and the matrix
// to the caller.
void TDataTable::ResizeParts(int Columns, int Rows) {
    const auto C = static_cast<std::size_t>(Columns), R = static_cast<std::size_t>(Rows);
    // Build the new parts first: a failure leaves the old ones.
    auto states = states_;
    states.resize(C);
    for (auto& col : states) col.resize(R, 0);
    auto colNames = colNames_, rowNames = rowNames_;
    for (int c = static_cast<int>(colNames.size()) + 1; c <= Columns; ++c) colNames.push_back(DefaultName("C-", c));
    colNames.resize(C);
    for (int r = static_cast<int>(rowNames.size()) + 1; r <= Rows; ++r) rowNames.push_back(DefaultName("R-", r));
    rowNames.resize(R);
    auto colAttr = colAttr_, rowAttr = rowAttr_;
    colAttr.resize(C, 0);
    rowAttr.resize(R, 0);
    // From here on there are only moves, which allocate nothing, so the lists change together or
    // not at all.
    states_ = std::move(states);
    colNames_ = std::move(colNames);
    rowNames_ = std::move(rowNames);
    colAttr_ = std::move(colAttr);
    rowAttr_ = std::move(rowAttr);
}

void TDataTable::Resize(int Columns, int Rows) {
    if (Columns == cols_ && Rows == rows_) return;
    if (Columns < 0 || Rows < 0)
        throw EZelError(zel::ComponentMessage(Name(), AnsiString("cannot resize the table to ") + IntToStr(Columns) +
                                                          " columns and " + IntToStr(Rows) + " rows"));
    const int oldC = cols_, oldR = rows_;
    // The matrix's handler is set aside so that a resize is reported through OnResize alone and no
    // OnChange handler sees the matrix and the label lists at different sizes.
    auto notice = std::move(data_->OnChange);
    data_->OnChange = nullptr;
    try {
        data_->Resize(Columns, Rows);
        ResizeParts(Columns, Rows);
    } catch (const std::exception&) {
        // ResizeParts either finishes or changes nothing, so only the matrix has to return to its
        // former size; cols_ and rows_ still hold the old values here.
        data_->Resize(oldC, oldR);
        data_->OnChange = std::move(notice);
        throw EZelError(zel::ComponentMessage(Name(), "not enough memory to resize the table"));
    }
    cols_ = Columns;
    rows_ = Rows;
    data_->OnChange = std::move(notice);
    // Fired last, when sizes, lists and the matrix's handler are all in place, so an OnResize
    // handler can use the table.
    FireResize(oldC, oldR, cols_, rows_);
}

void TDataTable::SetNrCols(int n) { Resize(n, rows_); }
void TDataTable::SetNrRows(int n) { Resize(cols_, n); }

void TDataTable::Clear() {
    for (int c = 1; c <= cols_; ++c) At(colNames_, c) = DefaultName("C-", c);
    for (int r = 1; r <= rows_; ++r) At(rowNames_, r) = DefaultName("R-", r);
    for (auto& col : states_) std::fill(col.begin(), col.end(), 0);
    std::fill(colAttr_.begin(), colAttr_.end(), 0);
    std::fill(rowAttr_.begin(), rowAttr_.end(), 0);
    comment_ = AnsiString();
    data_->Fill(0.0);
}

void TDataTable::CopyContentsFrom(const TDataTable* Source) {
    if (!Source || Source == this) return;
    const int oldC = cols_, oldR = rows_;
    // It is the table's own OnChange that is set aside here, not the matrix's: notices raised
    // while cells are written one by one end in Changed without a listener, and a single notice
    // follows after the copy.
    auto onChange = std::move(OnChange);
    OnChange = nullptr;
    try {
        Resize(Source->cols_, Source->rows_);
    } catch (...) {
        OnChange = std::move(onChange);
        throw;
    }
    // The lists are taken over whole, which fits only because Resize has just given this table the
    // source's dimensions.
    colNames_ = Source->colNames_;
    rowNames_ = Source->rowNames_;
    colAttr_ = Source->colAttr_;
    rowAttr_ = Source->rowAttr_;
    states_ = Source->states_;
    for (int c = 1; c <= cols_; ++c)
        for (int r = 1; r <= rows_; ++r) data_->SetVal(c, r, Source->GetElem(c, r));
    OnChange = std::move(onChange);
    Changed();
    FireResize(oldC, oldR, Source->cols_, Source->rows_);
}

// Puts an outside matrix in place of the current one. The caller keeps ownership and must keep the
// matrix alive until the table is destroyed or given another one. Null or the matrix already in
// use does nothing, which also keeps own_.reset() from destroying the matrix being assigned.
void TDataTable::AssignAnotherDataMatrix(TMatrix* Matrix) {
    if (!Matrix || Matrix == data_) return;
    const int oldC = cols_, oldR = rows_;
    // The table's parts take the outside matrix's size; its values stay as they are.
    ResizeParts(Matrix->NrOfColumns(), Matrix->NrOfRows());
    // A former outside matrix survives the change and must stop calling this table; the table's
    // own matrix is simply destroyed below.
    if (externalData_) {
        data_->OnChange = nullptr;
        data_->OnSortExchange = nullptr;
    }
    own_.reset();
    data_ = Matrix;
    externalData_ = true;
    cols_ = Matrix->NrOfColumns();
    rows_ = Matrix->NrOfRows();
    Attach();
    FireResize(oldC, oldR, cols_, rows_);
}

TDTNameStr TDataTable::GetColName(int i) const { return In(colNames_, i) ? At(colNames_, i) : TDTNameStr(); }
TDTNameStr TDataTable::GetRowName(int i) const { return In(rowNames_, i) ? At(rowNames_, i) : TDTNameStr(); }

// An index outside the table is ignored without an error or a change notice; the row names and the
// attribute setters follow the same rule.
void TDataTable::SetColName(int i, const TDTNameStr& Name) {
    if (!In(colNames_, i)) return;
    At(colNames_, i) = Cut(Name);
    Changed();
}

void TDataTable::SetRowName(int i, const TDTNameStr& Name) {
    if (!In(rowNames_, i)) return;
    At(rowNames_, i) = Cut(Name);
    Changed();
}

std::uint8_t TDataTable::GetColAttrib(int i) const { return In(colAttr_, i) ? At(colAttr_, i) : 0; }
std::uint8_t TDataTable::GetRowAttrib(int i) const { return In(rowAttr_, i) ? At(rowAttr_, i) : 0; }

void TDataTable::SetColAttrib(int i, std::uint8_t a) {
    if (!In(colAttr_, i)) return;
    At(colAttr_, i) = a;
    Changed();
}

void TDataTable::SetRowAttrib(int i, std::uint8_t a) {
    if (!In(rowAttr_, i)) return;
    At(rowAttr_, i) = a;
    Changed();
}

std::uint8_t TDataTable::GetCellState(int Column, int Row) const {
    if (Column < 1 || Column > cols_ || Row < 1 || Row > rows_) return 0;
    return At(At(states_, Column), Row);
}

void TDataTable::SetCellState(int Column, int Row, std::uint8_t State) {
    if (Column >= 1 && Column <= cols_ && Row >= 1 && Row <= rows_) At(At(states_, Column), Row) = State;
    Changed();
}

void TDataTable::SetAllCellStates(std::uint8_t State) {
    for (auto& col : states_) std::fill(col.begin(), col.end(), State);
    Changed();
}

bool TDataTable::IfRowHasCellState(int Row, std::uint8_t Mask) const { return CountMarkedCellsInRow(Row, Mask) > 0; }

bool TDataTable::IfColHasCellState(int Column, std::uint8_t Mask) const {
    return CountMarkedCellsInColumn(Column, Mask) > 0;
}

int TDataTable::CountMarkedCellsInRow(int Row, std::uint8_t Mask) const {
    if (Row < 1 || Row > rows_) return 0;
    int n = 0;
    // A cell counts when it shares at least one bit with Mask: with Mask 5, states 1, 4 and 7
    // count and state 2 does not. A Mask of 0 matches no cell.
    for (int c = 1; c <= cols_; ++c) n += (GetCellState(c, Row) & Mask) != 0;
    return n;
}

int TDataTable::CountMarkedCellsInColumn(int Column, std::uint8_t Mask) const {
    if (Column < 1 || Column > cols_) return 0;
    int n = 0;
    for (int r = 1; r <= rows_; ++r) n += (GetCellState(Column, r) & Mask) != 0;
    return n;
}

// Gives the first match from the left when several names are alike, and 0, which is no valid
// index, when there is none.
int TDataTable::FindColIndex(const TDTNameStr& Name) const {
    const AnsiString key = Key(Name);
    for (int c = 1; c <= cols_; ++c)
        if (Key(At(colNames_, c)) == key) return c;
    return 0;
}

int TDataTable::FindRowIndex(const TDTNameStr& Name) const {
    const AnsiString key = Key(Name);
    for (int r = 1; r <= rows_; ++r)
        if (Key(At(rowNames_, r)) == key) return r;
    return 0;
}

void TDataTable::SetFComment(const AnsiString& Text) {
    std::string kept;
    for (char ch : Text.str())
        if (static_cast<unsigned char>(ch) >= 32) kept += ch;
    comment_ = AnsiString(kept.c_str());
    Changed();
}

std::vector<double> TDataTable::NumCells(int Col1, int Row1, int Col2, int Row2) const {
    std::vector<double> v;
    if (cols_ < 1 || rows_ < 1) return v;
    // The corners may come in any order and lie outside the table: with 3 columns, Col1 = 5 and
    // Col2 = 2 are clamped to 3 and 2, then swapped to 2..3. The values are listed column by
    // column.
    Col1 = std::clamp(Col1, 1, cols_);
    Col2 = std::clamp(Col2, 1, cols_);
    Row1 = std::clamp(Row1, 1, rows_);
    Row2 = std::clamp(Row2, 1, rows_);
    if (Row1 > Row2) std::swap(Row1, Row2);
    if (Col1 > Col2) std::swap(Col1, Col2);
    for (int c = Col1; c <= Col2; ++c)
        for (int r = Row1; r <= Row2; ++r)
            if (Numeric(c, r)) v.push_back(data_->GetVal(c, r));
    return v;
}

int TDataTable::CountNumCells(int Col1, int Row1, int Col2, int Row2) const {
    return static_cast<int>(NumCells(Col1, Row1, Col2, Row2).size());
}

double TDataTable::SumOfNumCells(int Col1, int Row1, int Col2, int Row2, int& Count) const {
    const auto v = NumCells(Col1, Row1, Col2, Row2);
    Count = static_cast<int>(v.size());
    double s = 0;
    for (double x : v) s += x;
    return s;
}

int TDataTable::MinMaxOfNumCells(int Col1, int Row1, int Col2, int Row2, double& Min, double& Max) const {
    const auto v = NumCells(Col1, Row1, Col2, Row2);
    // The start values lie at opposite ends so that the first cell replaces both. Without numeric
    // cells they remain, Min above Max, and the returned count of 0 tells the caller not to use
    // them.
    Min = uc_MaxReal;
    Max = -uc_MaxReal;
    for (double x : v) {
        if (x < Min) Min = x;
        if (x > Max) Max = x;
    }
    return static_cast<int>(v.size());
}

int TDataTable::MeanVarOfNumCells(int Col1, int Row1, int Col2, int Row2, double& Mean, double& Variance) const {
    const auto v = NumCells(Col1, Row1, Col2, Row2);
    Mean = Variance = 0.0;
    zel::ComponentStatistics<EZelMatrixError>(Name()).MeanVar(v, Mean, Variance);
    return static_cast<int>(v.size());
}

double TDataTable::GeometricMeanOfNumCells(int Col1, int Row1, int Col2, int Row2, int&) const {
    return zel::ComponentStatistics<EZelMatrixError>(Name()).GeometricMean(NumCells(Col1, Row1, Col2, Row2));
}

double TDataTable::HarmonicMeanOfNumCells(int Col1, int Row1, int Col2, int Row2, int&) const {
    return zel::ComponentStatistics<EZelMatrixError>(Name()).HarmonicMean(NumCells(Col1, Row1, Col2, Row2));
}

void TDataTable::QuartilesOfNumCells(int Col1, int Row1, int Col2, int Row2, double& Q1, double& Median, double& Q3,
                                     int&) const {
    // The cells are passed as a callable, so they are collected when the helper asks for them, not
    // before the call.
    zel::ComponentStatistics<EZelMatrixError>(Name()).Quartiles(
        [&] { return NumCells(Col1, Row1, Col2, Row2); }, Q1, Median, Q3);
}

double TDataTable::PercentileOfNumCells(double Prob, int Col1, int Row1, int Col2, int Row2, int&) const {
    return zel::ComponentStatistics<EZelMatrixError>(Name()).Percentile(
        [&] { return NumCells(Col1, Row1, Col2, Row2); }, Prob);
}

// Standardises each column (or row) over its numeric cells; other cells keep their values.
void TDataTable::StandardizeLines(bool columns, TVector* Means, TVector* StdDevs) {
    auto notice = std::move(data_->OnChange);
    const int lines = columns ? cols_ : rows_, length = columns ? rows_ : cols_;
    for (int i = 1; i <= lines; ++i) {
        double mean = 0, var = 0;
        if (columns) MeanVarOfNumCells(i, 1, i, rows_, mean, var);
        else MeanVarOfNumCells(1, i, cols_, i, mean, var);
        const double sd = std::sqrt(var);
        // A line whose values do not vary is left as it is, since dividing by its deviation would
        // divide by zero. Otherwise, with mean 10 and variance 4, a cell of 14 becomes (14 - 10) /
        // 2 = 2.
        if (var > 0)
            for (int k = 1; k <= length; ++k) {
                const int c = columns ? i : k, r = columns ? k : i;
                if (Numeric(c, r)) data_->SetVal(c, r, (data_->GetVal(c, r) - mean) / sd);
            }
        // Both vectors are optional and are not resized here, so they need an element for each
        // line. Lines left unchanged are reported too, with a deviation of 0.
        if (Means) Means->SetVal(i, mean);
        if (StdDevs) StdDevs->SetVal(i, sd);
    }
    data_->OnChange = std::move(notice);
    Changed();
}

void TDataTable::StandardizeNumCellColumns(TVector* Means, TVector* StdDevs) { StandardizeLines(true, Means, StdDevs); }
void TDataTable::StandardizeNumCellRows(TVector* Means, TVector* StdDevs) { StandardizeLines(false, Means, StdDevs); }

void TDataTable::SortCols(int KeyRow, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow,
                          bool MoveNames) {
    // The matrix's sort knows nothing of names, so the choice is left in moveNames_ for
    // ExchangeDuringSort, which the matrix calls back for its exchanges; it must be set before the
    // sort starts.
    moveNames_ = MoveNames;
    data_->SortCols(KeyRow, Ascending, FirstCol, FirstRow, LastCol, LastRow);
}

void TDataTable::SortRows(int KeyCol, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow,
                          bool MoveNames) {
    moveNames_ = MoveNames;
    data_->SortRows(KeyCol, Ascending, FirstCol, FirstRow, LastCol, LastRow);
}

// Lets the labels follow an exchange made by the matrix's sort. ExchgWhat 1 stands for two
// columns, any other value for two rows; first and last bound the sorted span in the other
// direction.
void TDataTable::ExchangeDuringSort(TObject*, std::uint8_t ExchgWhat, int index1, int index2, int first, int last) {
    if (ExchgWhat == 1) {
        if (In(colNames_, index1) && In(colNames_, index2)) {
            if (moveNames_) {
                std::swap(At(colAttr_, index1), At(colAttr_, index2));
                std::swap(At(colNames_, index1), At(colNames_, index2));
            }
            // States move only within the sorted span, cut to the table: first 0 and last 9 with 5
            // rows give rows 1..5. Names and attributes belong to the whole column, so they move
            // only on request.
            for (int r = std::max(first, 1); r <= std::min(last, rows_); ++r)
                std::swap(At(At(states_, index1), r), At(At(states_, index2), r));
        }
    } else if (In(rowNames_, index1) && In(rowNames_, index2)) {
        if (moveNames_) {
            std::swap(At(rowAttr_, index1), At(rowAttr_, index2));
            std::swap(At(rowNames_, index1), At(rowNames_, index2));
        }
        for (int c = std::max(first, 1); c <= std::min(last, cols_); ++c)
            std::swap(At(At(states_, c), index1), At(At(states_, c), index2));
    }
    // Passed on after the table's own lists have been exchanged, so a handler already finds the
    // labels in their new places.
    if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
}
