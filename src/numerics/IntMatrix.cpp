/*
 * Keeps a matrix of 32-bit integers either in a dense grid or in a sorted entry list, and sparse_
 * picks the branch a method takes. In dense mode the dimensions are copied from the grid by
 * SyncDims; in sparse mode an insertion derives them from the envelope of stored positions. The
 * list must stay sorted by column, then row, with one entry per position, because reading and
 * writing find entries by binary search. Methods that alter elements end in Changed, which fires
 * OnChange, while the two mode conversions do not. The statistics gather a block as doubles and
 * pass it to ComponentStatistics.
 */
#include "numerics/IntMatrix.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Published.h"
#include "numerics/Int32Wrap.h"
#include "numerics/IntVector.h"

namespace {

// Larger than or equal to any column or row an int can hold, so the first std::min in Envelop
// takes over the real position.
constexpr int kEmptyLow = 2147483647;

// The initialiser of this constant performs the registration; the value itself carries no
// information. The two dimensions are written through SetNCols and SetNRows, so a published value
// below 1 becomes 1.
const bool kIntMatrixPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TIntMatrix, TComponent>("TIntMatrix")
        .String("DataID", &TIntMatrix::DataID, &TIntMatrix::SetDataID)
        .Integer("NrOfColumns", &TIntMatrix::NrOfColumns, &TIntMatrix::SetNCols)
        .Integer("NrOfRows", &TIntMatrix::NrOfRows, &TIntMatrix::SetNRows)
        .Creatable();
    return true;
});

// The one ordering of the sparse list, shared by the binary searches and the sort in Transpose:
// column first, row as tie-break. Entry (2, 9) comes before (3, 1), and (3, 1) before (3, 4).
bool KeyLess(const TSpMatElemInt& e, std::pair<int, int> key) {
    return e.col < key.first || (e.col == key.first && e.row < key.second);
}

}  // namespace

TIntMatrix::TIntMatrix(TComponent* AOwner) : TComponent(AOwner) {
    try {
        grid_.Resize(1, 1);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
    // cols_ and rows_ are copies of the grid's size, so they must be refreshed whenever the grid
    // is resized, replaced or transposed.
    SyncDims();
}

// Leaves cols_ and rows_ at 0 until something is stored. The increment is raised to at least 1,
// since adding 0 to the capacity would never make room for another entry.
TIntMatrix::TIntMatrix(TComponent* AOwner, int AllocInc) : TComponent(AOwner), sparse_(true) {
    allocInc_ = std::max(AllocInc, 1);
    ReserveList(static_cast<std::size_t>(allocInc_));
    capacity_ = allocInc_;
    ResetEnvelope();
}

// Puts the component's current name in front of the text and throws, so callers need no return
// path after it.
void TIntMatrix::Fail(const AnsiString& text) const {
    throw EZelMatrixError(zel::ComponentMessage(Name(), text));
}

// With no entries the low bounds exceed the high ones. Storing (5, 2) next gives lows 5 and 2 and
// highs 5 and 2, because the highs start at 1.
void TIntMatrix::ResetEnvelope() {
    lowCol_ = kEmptyLow;
    highCol_ = 1;
    lowRow_ = kEmptyLow;
    highRow_ = 1;
}

// Only ever widens the envelope. It must be called for an inserted entry, or GetVal would reject
// the new position before searching the list.
void TIntMatrix::Envelop(int c, int r) {
    lowCol_ = std::min(lowCol_, c);
    highCol_ = std::max(highCol_, c);
    lowRow_ = std::min(lowRow_, r);
    highRow_ = std::max(highRow_, r);
}

// Turns both std::bad_alloc and std::length_error into the matrix's own error.
// std::vector::reserve leaves the list intact when it throws, so callers update capacity_ only
// afterwards.
void TIntMatrix::ReserveList(std::size_t entries) {
    try {
        list_.reserve(entries);
    } catch (const std::exception&) {
        OutOfMemory();
    }
}

void TIntMatrix::Changed() {
    if (OnChange) OnChange(this);
}

void TIntMatrix::SortExchange(std::uint8_t ExchgWhat, int index1, int index2, int first, int last) {
    if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
}

bool TIntMatrix::Resize(int Columns, int Rows) {
    if (sparse_) {
        cols_ = std::max(Columns, 0);
        rows_ = std::max(Rows, 0);
        // The envelope is cut to the new size, not recomputed from the remaining entries, so it
        // may be wider than they need. With entries in columns 2 and 9, a resize to 5 columns
        // gives highCol_ 5 although column 2 is the highest left. GetVal only needs an outer
        // bound, so reads stay correct.
        highCol_ = std::min(highCol_, cols_);
        highRow_ = std::min(highRow_, rows_);
        lowCol_ = std::min(lowCol_, highCol_);
        lowRow_ = std::min(lowRow_, highRow_);
        // Erasing keeps the relative order of the remaining entries, so the list needs no new
        // sort.
        std::erase_if(list_, [&](const TSpMatElemInt& e) { return e.col > cols_ || e.row > rows_; });
        return false;
    }
    if ((Columns == cols_ && Rows == rows_) || Columns < 1 || Rows < 1) return false;
    try {
        grid_.Resize(Columns, Rows);
    } catch (const std::exception&) {
        OutOfMemory();
    }
    SyncDims();
    Changed();
    return true;
}

// Resize ignores a dense size below 1, so the count is raised to 1 first: SetNCols(0) leaves one
// column instead of doing nothing.
void TIntMatrix::SetNCols(int n) {
    Resize(std::max(n, 1), rows_);
}

void TIntMatrix::SetNRows(int n) {
    Resize(cols_, std::max(n, 1));
}

std::int32_t TIntMatrix::GetVal(int Column, int Row) const {
    if (!sparse_) return grid_.Inside(Column, Row) ? grid_.At(Column, Row) : 0;
    // The envelope answers many reads of empty places without a search. Inside it, an entry may
    // still be missing, which the comparison after the binary search detects.
    if (list_.empty() || Column < lowCol_ || Column > highCol_ || Row < lowRow_ || Row > highRow_) return 0;
    const auto it = std::lower_bound(list_.begin(), list_.end(), std::pair{Column, Row}, KeyLess);
    return it != list_.end() && it->col == Column && it->row == Row ? it->value : 0;
}

// In sparse mode a Value of 0 is stored as an entry like any other; it takes up room, can extend
// the dimensions and is seen by MinMax.
void TIntMatrix::SetVal(int Column, int Row, std::int32_t Value) {
    if (!sparse_) {
        if (!grid_.Inside(Column, Row)) return;
        grid_.At(Column, Row) = Value;
        Changed();
        return;
    }
    if (Column < 1 || Row < 1)
        Fail(AnsiString("position (") + IntToStr(Column) + ", " + IntToStr(Row) + ") lies outside the matrix");
    // lower_bound gives either the entry for this position or the place where it must go to keep
    // the list sorted, so one search serves both replacing and inserting.
    const auto it = std::lower_bound(list_.begin(), list_.end(), std::pair{Column, Row}, KeyLess);
    if (it != list_.end() && it->col == Column && it->row == Row) {
        it->value = Value;
        Changed();
        return;
    }
    // The place is kept as an index because growing the list may move its storage and invalidate
    // the iterator.
    const std::ptrdiff_t at = it - list_.begin();
    if (list_.size() + 1 > static_cast<std::size_t>(capacity_)) {
        // Computed in 64 bits so that the sum cannot overflow before the range check. With
        // capacity and increment both 4, the fifth entry raises the capacity to 8.
        const std::int64_t grown = std::int64_t{capacity_} + allocInc_;
        if (grown > std::numeric_limits<int>::max()) OutOfMemory();
        // Reserving comes before any field changes, so a failure here leaves capacity, envelope
        // and entries as they were.
        ReserveList(static_cast<std::size_t>(grown));
        capacity_ = static_cast<int>(grown);
    }
    list_.insert(list_.begin() + at, TSpMatElemInt{Column, Row, Value});
    Envelop(Column, Row);
    cols_ = highCol_;
    rows_ = highRow_;
    Changed();
}

void TIntMatrix::Fill(std::int32_t Value) {
    if (!sparse_) {
        if (cols_ < 1) return;
        std::fill(grid_.Data().begin(), grid_.Data().end(), Value);
        Changed();
        return;
    }
    if (Value != 0) {
        for (TSpMatElemInt& e : list_) e.value = Value;
    } else {
        // Swapping with an empty vector releases the old storage, which clear() would keep;
        // capacity_ then starts again at one increment.
        std::vector<TSpMatElemInt>().swap(list_);
        ReserveList(static_cast<std::size_t>(allocInc_));
        capacity_ = allocInc_;
        ResetEnvelope();
    }
    Changed();
}

// The new size comes from the envelope, so an emptied list with a freshly reset envelope turns
// into a 1 x 1 matrix holding 0.
void TIntMatrix::SparseToArray() {
    if (!sparse_) return;
    // The grid is built aside and moved in only when complete; a failed allocation leaves the
    // sparse form untouched.
    zel::ColumnGrid<std::int32_t> dense;
    try {
        dense.Resize(highCol_, highRow_);
    } catch (const std::exception&) {
        OutOfMemory();
    }
    for (const TSpMatElemInt& e : list_)
        if (dense.Inside(e.col, e.row)) dense.At(e.col, e.row) = e.value;
    grid_ = std::move(dense);
    std::vector<TSpMatElemInt>().swap(list_);
    sparse_ = false;
    capacity_ = 0;
    SyncDims();
}

// Drops zeros and collects the other elements in a separate vector, so the dense grid is given up
// only after all allocation has succeeded.
void TIntMatrix::ArrayToSparse(int AllocInc) {
    if (sparse_) return;
    const int inc = std::max(AllocInc, 1);
    std::vector<TSpMatElemInt> entries;
    // The capacity is the smallest multiple of the increment that holds the entries, and at least
    // one increment: 9 entries with increment 4 give 12. The 64-bit type keeps the loop from
    // overflowing.
    std::int64_t capacity = inc;
    try {
        // Walking columns outside and rows inside yields the entries already in KeyLess order, so
        // no sort follows.
        for (int c = 1; c <= grid_.Cols(); ++c)
            for (int r = 1; r <= grid_.Rows(); ++r)
                if (grid_.At(c, r) != 0) entries.push_back({c, r, grid_.At(c, r)});
        while (capacity < static_cast<std::int64_t>(entries.size())) capacity += inc;
        if (capacity > std::numeric_limits<int>::max()) OutOfMemory();
        entries.reserve(static_cast<std::size_t>(capacity));
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
    list_.swap(entries);
    sparse_ = true;
    allocInc_ = inc;
    capacity_ = static_cast<int>(capacity);
    ResetEnvelope();
    for (const TSpMatElemInt& e : list_) Envelop(e.col, e.row);
    grid_ = zel::ColumnGrid<std::int32_t>();
}

void TIntMatrix::Clone(const TIntMatrix* Source) {
    if (!Source || Source->sparse_ != sparse_) return;
    if (sparse_) {
        // The copy is completed before the swap, so running out of memory keeps the old list, and
        // cloning a matrix onto itself does no harm.
        std::vector<TSpMatElemInt> copy;
        try {
            copy.reserve(static_cast<std::size_t>(Source->capacity_));
            copy = Source->list_;
        } catch (const std::bad_alloc&) {
            OutOfMemory();
        }
        list_.swap(copy);
        capacity_ = Source->capacity_;
        allocInc_ = Source->allocInc_;
        lowCol_ = Source->lowCol_;
        highCol_ = Source->highCol_;
        lowRow_ = Source->lowRow_;
        highRow_ = Source->highRow_;
    } else {
        // The grid is copied first because Resize and SetVal fire OnChange, and a handler might
        // alter the source midway. OnChange therefore fires for each element and once more at the
        // end.
        const zel::ColumnGrid<std::int32_t> copy = Source->grid_;
        Resize(copy.Cols(), copy.Rows());
        for (int c = 1; c <= copy.Cols(); ++c)
            for (int r = 1; r <= copy.Rows(); ++r) SetVal(c, r, copy.At(c, r));
    }
    Changed();
}

// Source and target may be in different modes, since elements go through GetVal and SetVal. A
// sparse target also receives entries for the zeros in the block.
void TIntMatrix::CopyFrom(const TIntMatrix* Source, int FirstCol, int FirstRow, int LastCol, int LastRow, int TargetCol,
                          int TargetRow) {
    if (!Source) return;
    const auto b = zel::NormaliseBlock(Source->NrOfColumns(), Source->NrOfRows(), FirstCol, FirstRow, LastCol, LastRow);
    if (b) {
        // The whole block is read before anything is written, so copying within one matrix works
        // even when the two areas overlap.
        std::vector<TSpMatElemInt> block;
        for (int c = b->c1; c <= b->c2; ++c)
            for (int r = b->r1; r <= b->r2; ++r) {
                // Added in 64 bits, as an int sum could overflow. Targets below 1 are dropped here
                // because a sparse SetVal would raise an error for them: with TargetCol 0 and a
                // block starting at column 2, column 2 maps to 0 and is skipped, while column 3
                // goes to column 1.
                const long long tc = static_cast<long long>(TargetCol) + c - b->c1;
                const long long tr = static_cast<long long>(TargetRow) + r - b->r1;
                if (tc >= 1 && tr >= 1 && tc <= std::numeric_limits<int>::max() &&
                    tr <= std::numeric_limits<int>::max())
                    block.push_back({static_cast<int>(tc), static_cast<int>(tr), Source->GetVal(c, r)});
            }
        for (const TSpMatElemInt& e : block) SetVal(e.col, e.row, e.value);
    }
    Changed();
}

void TIntMatrix::CopyRowToVec(TIntVector* Target, int Row, int FirstCol, int LastCol) const {
    if (!Target) return;
    const auto b = zel::NormaliseBlock(cols_, rows_, FirstCol, Row, LastCol, Row);
    if (!b) return;
    // Cuts the row to the vector's length. For columns 3 to 8 and a vector of 4 elements, last is
    // min(8, 6) = 6, so columns 3 to 6 land in elements 1 to 4. Elements past a shorter block stay
    // 0 from the Fill.
    const int last = std::min(b->c2, b->c1 + Target->NrOfElem() - 1);
    Target->Fill(0);
    for (int c = b->c1; c <= last; ++c) Target->SetVal(c - b->c1 + 1, GetVal(c, b->r1));
}

// Mirrors CopyRowToVec with the roles of column and row exchanged. If no block results, the method
// returns before Fill and the vector keeps its contents.
void TIntMatrix::CopyColToVec(TIntVector* Target, int Column, int FirstRow, int LastRow) const {
    if (!Target) return;
    const auto b = zel::NormaliseBlock(cols_, rows_, Column, FirstRow, Column, LastRow);
    if (!b) return;
    const int last = std::min(b->r2, b->r1 + Target->NrOfElem() - 1);
    Target->Fill(0);
    for (int r = b->r1; r <= last; ++r) Target->SetVal(r - b->r1 + 1, GetVal(b->c1, r));
}

bool TIntMatrix::Transpose() {
    if (sparse_) {
        for (TSpMatElemInt& e : list_) std::swap(e.col, e.row);
        std::swap(lowCol_, lowRow_);
        std::swap(highCol_, highRow_);
        std::swap(cols_, rows_);
        // Exchanging the coordinates breaks the order: (1, 3), (2, 1) becomes (3, 1), (1, 2) and
        // must be sorted to (1, 2), (3, 1) before the next binary search.
        std::sort(list_.begin(), list_.end(), [](const TSpMatElemInt& a, const TSpMatElemInt& b) {
            return KeyLess(a, {b.col, b.row});
        });
    } else {
        try {
            grid_.Transpose();
        } catch (const std::bad_alloc&) {
            OutOfMemory();
        }
        SyncDims();
    }
    Changed();
    return true;
}

bool TIntMatrix::Add(const TIntMatrix* B) {
    if (!B || sparse_) return false;
    if (B->sparse_) {
        // The sparse operand is measured by its envelope, not by its dimensions, and is refused as
        // a whole before any element changes. An operand with a freshly reset envelope counts as 1
        // x 1.
        if (B->highCol_ > cols_ || B->highRow_ > rows_) return false;
        for (const TSpMatElemInt& e : B->list_)
            if (grid_.Inside(e.col, e.row)) grid_.At(e.col, e.row) = zel::WrapAdd(grid_.At(e.col, e.row), e.value);
    } else {
        if (B->cols_ != cols_ || B->rows_ != rows_) return false;
        std::vector<std::int32_t>& a = grid_.Data();
        // Equal dimensions give both grids the same layout, so one flat index names the same
        // element in each. This also holds when B is this matrix, which doubles every element.
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = zel::WrapAdd(a[i], B->grid_.Data()[i]);
    }
    Changed();
    return true;
}

bool TIntMatrix::Subtract(const TIntMatrix* B) {
    if (!B || sparse_ || B->sparse_ || B->cols_ != cols_ || B->rows_ != rows_) return false;
    std::vector<std::int32_t>& a = grid_.Data();
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = zel::WrapSub(a[i], B->grid_.Data()[i]);
    Changed();
    return true;
}

bool TIntMatrix::SMult(std::int32_t Factor) {
    if (sparse_) return false;
    for (std::int32_t& v : grid_.Data()) v = zel::WrapMul(v, Factor);
    Changed();
    return true;
}

// Computes this matrix times B. Res must already have B's columns and this matrix's rows, as it is
// not resized; a mismatch returns false before anything is written.
bool TIntMatrix::Multiply(const TIntMatrix* B, TIntMatrix* Res) {
    if (!B || !Res || sparse_ || B->sparse_ || Res->sparse_ || cols_ != B->rows_ || Res->cols_ != B->cols_ ||
        Res->rows_ != rows_)
        return false;
    // The product is built in its own buffer because Res may be this matrix or B, whose elements
    // are still needed until the last column is done.
    std::vector<std::int32_t> product(static_cast<std::size_t>(Res->cols_) * static_cast<std::size_t>(rows_), 0);
    for (int j = 1; j <= B->cols_; ++j) {
        std::int32_t* out = product.data() + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(rows_);
        // Result column j is the sum of this matrix's columns k, each weighted by B's element at
        // column j, row k. If that column of B holds 2 and 3, the result is 2 times column 1 plus
        // 3 times column 2. The inner loop thus runs down contiguous columns.
        for (int k = 1; k <= cols_; ++k) {
            const std::int32_t bk = B->grid_.At(j, k);
            const std::int32_t* acol = grid_.Col(k);
            for (int i = 0; i < rows_; ++i) out[i] = zel::WrapAdd(out[i], zel::WrapMul(acol[i], bk));
        }
    }
    for (int j = 1; j <= B->cols_; ++j)
        for (int i = 1; i <= rows_; ++i)
            Res->SetVal(j, i, product[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(rows_) + (i - 1)]);
    Changed();
    return true;
}

namespace {

// The sparse block: bounds put in order, not clamped.
zel::Block OrderedBlock(int c1, int r1, int c2, int r2) {
    if (c1 > c2) std::swap(c1, c2);
    if (r1 > r2) std::swap(r1, r2);
    return {c1, r1, c2, r2};
}

bool InBlock(const TSpMatElemInt& e, const zel::Block& b) {
    return e.col >= b.c1 && e.col <= b.c2 && e.row >= b.r1 && e.row <= b.r2;
}

}  // namespace

// The total wraps around, so 2147483647 plus 1 gives -2147483648. Because wrapping addition does
// not depend on order, both storage modes agree on the same elements.
std::int32_t TIntMatrix::Sum(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    std::int32_t s = 0;
    if (sparse_) {
        const zel::Block b = OrderedBlock(FirstCol, FirstRow, LastCol, LastRow);
        for (const TSpMatElemInt& e : list_)
            if (InBlock(e, b)) s = zel::WrapAdd(s, e.value);
        return s;
    }
    const auto b = zel::NormaliseBlock(cols_, rows_, FirstCol, FirstRow, LastCol, LastRow);
    if (!b) return 0;
    for (int c = b->c1; c <= b->c2; ++c)
        for (int r = b->r1; r <= b->r2; ++r) s = zel::WrapAdd(s, grid_.At(c, r));
    return s;
}

void TIntMatrix::MinMax(int FirstCol, int FirstRow, int LastCol, int LastRow, std::int32_t& Min,
                        std::int32_t& Max) const {
    // These values remain when no element is taken, so Min greater than Max tells the caller that
    // the block was empty.
    Min = 2147483647;
    Max = -2147483647;
    bool any = false;
    auto take = [&](std::int32_t v) {
        // The first element replaces the start values outright. Without the flag, a block holding
        // only -2147483648 would report -2147483647 as its maximum.
        Min = any ? std::min(Min, v) : v;
        Max = any ? std::max(Max, v) : v;
        any = true;
    };
    if (sparse_) {
        const zel::Block b = OrderedBlock(FirstCol, FirstRow, LastCol, LastRow);
        for (const TSpMatElemInt& e : list_)
            if (InBlock(e, b)) take(e.value);
        return;
    }
    const auto b = zel::NormaliseBlock(cols_, rows_, FirstCol, FirstRow, LastCol, LastRow);
    if (!b) return;
    for (int c = b->c1; c <= b->c2; ++c)
        for (int r = b->r1; r <= b->r2; ++r) take(grid_.At(c, r));
}

std::int32_t TIntMatrix::Trace() const {
    std::int32_t s = 0;
    if (sparse_) {
        // Squareness is judged by the envelope in sparse mode: a highest column of 4 and a highest
        // row of 3 give 0, even if diagonal entries exist.
        if (highRow_ != highCol_) return 0;
        for (const TSpMatElemInt& e : list_)
            if (e.col == e.row) s = zel::WrapAdd(s, e.value);
        return s;
    }
    if (cols_ != rows_ || cols_ < 1) return 0;
    for (int k = 1; k <= cols_; ++k) s = zel::WrapAdd(s, grid_.At(k, k));
    return s;
}

// Gives an empty vector for a sparse matrix as well as for a block that NormaliseBlock rejects, so
// the dense-only statistics receive no values in either case.
std::vector<double> TIntMatrix::DenseValues(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    if (sparse_) return {};
    const auto b = zel::NormaliseBlock(cols_, rows_, FirstCol, FirstRow, LastCol, LastRow);
    return b ? zel::BlockValues(grid_, *b) : std::vector<double>{};
}

// In sparse mode the block is clamped to cols_ and rows_, unlike in Sum, and missing places are
// added as 0. Each element costs a binary search unless the envelope rules it out. The conversion
// to double is exact for 32-bit integers.
std::vector<double> TIntMatrix::Values(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    if (!sparse_) return DenseValues(FirstCol, FirstRow, LastCol, LastRow);
    const auto b = zel::NormaliseBlock(cols_, rows_, FirstCol, FirstRow, LastCol, LastRow);
    std::vector<double> v;
    if (!b) return v;
    v.reserve(b->Count());
    for (int c = b->c1; c <= b->c2; ++c)
        for (int r = b->r1; r <= b->r2; ++r) v.push_back(GetVal(c, r));
    return v;
}

// Made anew for each call, so it carries the component's present name even after a renaming.
zel::ComponentStatistics<EZelMatrixError> TIntMatrix::Statistics() const {
    return zel::ComponentStatistics<EZelMatrixError>(Name());
}

void TIntMatrix::MeanVar(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Mean, double& Variance) const {
    Statistics().MeanVar(Values(FirstCol, FirstRow, LastCol, LastRow), Mean, Variance);
}

void TIntMatrix::SkewKurt(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Skewness,
                          double& Kurtosis) const {
    Statistics().SkewKurt(Values(FirstCol, FirstRow, LastCol, LastRow), 1, false, Skewness, Kurtosis);
}

// Differs from SkewKurt only in the flag passed to the statistics.
void TIntMatrix::SkewKurtSample(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Skewness,
                                double& Kurtosis) const {
    Statistics().SkewKurt(Values(FirstCol, FirstRow, LastCol, LastRow), 1, true, Skewness, Kurtosis);
}

double TIntMatrix::GeometricMean(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    return Statistics().GeometricMean(DenseValues(FirstCol, FirstRow, LastCol, LastRow));
}

double TIntMatrix::HarmonicMean(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    return Statistics().HarmonicMean(DenseValues(FirstCol, FirstRow, LastCol, LastRow));
}

// Hands over a function that builds the values instead of the values themselves, which leaves it
// to the statistics whether and when the block is copied.
bool TIntMatrix::Quartiles(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Q1, double& Q2,
                           double& Q3) const {
    return Statistics().Quartiles([&] { return DenseValues(FirstCol, FirstRow, LastCol, LastRow); }, Q1, Q2, Q3);
}

double TIntMatrix::Percentile(double Prob, int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    return Statistics().Percentile([&] { return DenseValues(FirstCol, FirstRow, LastCol, LastRow); }, Prob);
}

// Leaves a sparse matrix alone. SortBlock reports exchanges through the lambda, which passes them
// on to OnSortExchange, and OnChange follows only if SortBlock answers true.
void TIntMatrix::SortRows(int KeyCol, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow) {
    if (!sparse_ && zel::SortBlock(grid_, true, KeyCol, Ascending, {FirstCol, FirstRow, LastCol, LastRow}, Name(),
                                   [this](std::uint8_t w, int i, int j, int f, int l) { SortExchange(w, i, j, f, l); }))
        Changed();
}

// The same call as in SortRows with the direction flag set to false, so the key is a row and whole
// columns of the block change places.
void TIntMatrix::SortCols(int KeyRow, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow) {
    if (!sparse_ && zel::SortBlock(grid_, false, KeyRow, Ascending, {FirstCol, FirstRow, LastCol, LastRow}, Name(),
                                   [this](std::uint8_t w, int i, int j, int f, int l) { SortExchange(w, i, j, f, l); }))
        Changed();
}
