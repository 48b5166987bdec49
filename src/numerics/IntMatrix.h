#pragma once
// TIntMatrix: the suite's matrix of 32-bit integers, indexed (column, row) from 1.
// It keeps its elements either densely, column by column like TMatrix, or sparsely
// as a list of (column, row, value) entries sorted by column, then row, and converts
// between the two.
//
// - Dense: as TMatrix (reads outside give 0, writes outside are ignored), except that
//   Resize to the present size or below 1 answers false and does nothing.
// - Sparse: places without an entry read 0; SetVal inserts or replaces an entry and
//   the dimensions follow the highest column and row stored. Positions below 1 have
//   no place in a matrix and raise EZelMatrixError.
// - Arithmetic wraps around in 32 bits. Operations that need the dense storage answer
//   false, do nothing or give the neutral result of an empty matrix in sparse mode.
// - A failed allocation, or a size that does not fit in memory, raises
//   EZelMatrixError `Component "Name": not enough memory on heap` and leaves the
//   matrix as it was.
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "numerics/ComponentStatistics.h"
#include "numerics/MatrixGrid.h"
#include "numerics/ZelError.h"
#include "numerics/ZelTypes.h"

class TIntVector;

struct TSpMatElemInt {
    std::int32_t col;
    std::int32_t row;
    std::int32_t value;
};

class TIntMatrix : public TComponent {
public:
    // Dense, 1 x 1, holding 0.
    explicit TIntMatrix(TComponent* AOwner);
    // Sparse, 0 x 0, no entries; the list grows by AllocInc (at least 1) entries.
    TIntMatrix(TComponent* AOwner, int AllocInc);

    int NrOfColumns() const { return cols_; }
    int NrOfRows() const { return rows_; }
    void SetNCols(int n);
    void SetNRows(int n);
    const AnsiString& DataID() const { return dataID_; }
    void SetDataID(const AnsiString& id) { dataID_ = id; }
    bool IsSparse() const { return sparse_; }

    // The sparse list: capacity, increment, entries in use, the entries, and the
    // envelope of stored positions (2147483647, 1, 2147483647, 1 when empty).
    int NumAllocated() const { return capacity_; }
    int AllocInc() const { return allocInc_; }
    int NumElemsUsed() const { return static_cast<int>(list_.size()); }
    const TSpMatElemInt& SparseEntry(int i) const { return list_.at(static_cast<std::size_t>(i - 1)); }
    int LowestColumn() const { return lowCol_; }
    int HighestColumn() const { return highCol_; }
    int LowestRow() const { return lowRow_; }
    int HighestRow() const { return highRow_; }

    void Changed();
    void SortExchange(std::uint8_t ExchgWhat, int index1, int index2, int first, int last);

    // Dense: see above. Sparse: the dimensions take the counts, entries beyond them
    // are removed; the result is false and no event fires.
    bool Resize(int Columns, int Rows);
    std::int32_t GetVal(int Column, int Row) const;
    void SetVal(int Column, int Row, std::int32_t Value);
    // Sparse: a value other than 0 goes into every entry; 0 empties the list.
    void Fill(std::int32_t Value);

    void SparseToArray();
    void ArrayToSparse(int AllocInc);

    // Nothing when the source is missing or kept in the other mode.
    void Clone(const TIntMatrix* Source);
    void CopyFrom(const TIntMatrix* Source, int FirstCol, int FirstRow, int LastCol, int LastRow, int TargetCol,
                  int TargetRow);
    void CopyRowToVec(TIntVector* Target, int Row, int FirstCol, int LastCol) const;
    void CopyColToVec(TIntVector* Target, int Column, int FirstRow, int LastRow) const;
    // Sparse: the entries' columns and rows and the two dimensions are exchanged.
    bool Transpose();

    // Into a dense matrix only; B dense of the same size, or sparse within it.
    bool Add(const TIntMatrix* B);
    bool Subtract(const TIntMatrix* B);  // dense operands
    bool SMult(std::int32_t Factor);  // dense; false (nothing done) when sparse
    bool Multiply(const TIntMatrix* B, TIntMatrix* Res);  // dense operands

    // Sparse: the block's bounds are ordered, not clamped, and only stored entries count.
    std::int32_t Sum(int FirstCol, int FirstRow, int LastCol, int LastRow) const;
    void MinMax(int FirstCol, int FirstRow, int LastCol, int LastRow, std::int32_t& Min, std::int32_t& Max) const;
    std::int32_t Trace() const;
    // Both modes; sparse places without an entry count as 0.
    void MeanVar(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Mean, double& Variance) const;
    void SkewKurt(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Skewness, double& Kurtosis) const;
    void SkewKurtSample(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Skewness, double& Kurtosis) const;
    // Dense only.
    double GeometricMean(int FirstCol, int FirstRow, int LastCol, int LastRow) const;
    double HarmonicMean(int FirstCol, int FirstRow, int LastCol, int LastRow) const;
    bool Quartiles(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Q1, double& Q2, double& Q3) const;
    double Percentile(double Prob, int FirstCol, int FirstRow, int LastCol, int LastRow) const;
    void SortRows(int KeyCol, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow);
    void SortCols(int KeyRow, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow);

    TNotifyEvent OnChange;
    TSortExchgEvent OnSortExchange;

private:
    [[noreturn]] void Fail(const AnsiString& text) const;
    zel::ComponentStatistics<EZelMatrixError> Statistics() const;
    [[noreturn]] void OutOfMemory() const { Fail("not enough memory on heap"); }
    void ResetEnvelope();
    void Envelop(int c, int r);
    void ReserveList(std::size_t entries);
    void SyncDims() {
        cols_ = grid_.Cols();
        rows_ = grid_.Rows();
    }
    // The dense block values, or (sparse) the block read through GetVal.
    std::vector<double> Values(int FirstCol, int FirstRow, int LastCol, int LastRow) const;
    std::vector<double> DenseValues(int FirstCol, int FirstRow, int LastCol, int LastRow) const;

    bool sparse_ = false;
    int cols_ = 0, rows_ = 0;
    AnsiString dataID_;
    zel::ColumnGrid<std::int32_t> grid_;
    int capacity_ = 0;
    int allocInc_ = 0;
    int lowCol_ = 0, highCol_ = 0, lowRow_ = 0, highRow_ = 0;
    std::vector<TSpMatElemInt> list_;
};
