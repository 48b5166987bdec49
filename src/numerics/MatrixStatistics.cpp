// The matrix's statistics over blocks, its histogram, the standardisation of
// columns and rows, and the sorting of rows and columns.
#include <algorithm>
#include <cmath>

#include "numerics/IntVector.h"
#include "numerics/Matrix.h"
#include "numerics/SampleStatistics.h"
#include "numerics/ScalarFunctions.h"
#include "numerics/Vector.h"

namespace {
// What MinMax answers for a block without elements.
}  // namespace

// The corners may come in any order and may lie outside: each bound is clamped first, then the
// pairs are put in order. In a matrix of 3 columns and 4 rows, the corners (5, 0) and (2, 9)
// become columns 2..3 and rows 1..4, eight values. The result is empty only when the matrix has no
// elements, since a block wholly outside still clamps to an edge.
std::vector<double> TMatrix::Values(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    const auto b = zel::NormaliseBlock(NrOfColumns(), NrOfRows(), FirstCol, FirstRow, LastCol, LastRow);
    return b ? zel::BlockValues(grid_, *b) : std::vector<double>{};
}

void TMatrix::MinMax(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Min, double& Max) const {
    // Preset before the values are fetched, because these two remain the answer for a matrix
    // without elements; the iterators below may be dereferenced only when x holds something.
    Min = uc_MaxReal;
    Max = -uc_MaxReal;
    const std::vector<double> x = Values(FirstCol, FirstRow, LastCol, LastRow);
    if (x.empty()) return;
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    Min = *lo;
    Max = *hi;
}

double TMatrix::Sum(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    return zel::SumOf(Values(FirstCol, FirstRow, LastCol, LastRow));
}

// Built anew for each call, so it carries the matrix's current name and its error class into the
// shared statistics code.
zel::ComponentStatistics<EZelMatrixError> TMatrix::Statistics() const {
    return zel::ComponentStatistics<EZelMatrixError>(Name());
}

void TMatrix::MeanVar(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Mean, double& Variance) const {
    Statistics().MeanVar(Values(FirstCol, FirstRow, LastCol, LastRow), Mean, Variance);
}

double TMatrix::GeometricMean(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    return Statistics().GeometricMean(Values(FirstCol, FirstRow, LastCol, LastRow));
}

double TMatrix::HarmonicMean(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    return Statistics().HarmonicMean(Values(FirstCol, FirstRow, LastCol, LastRow));
}

void TMatrix::SkewKurt(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Skewness, double& Kurtosis) const {
    // Differs from SkewKurtSample only in the flag: false here, true there.
    Statistics().SkewKurt(Values(FirstCol, FirstRow, LastCol, LastRow), 1, false, Skewness, Kurtosis);
}

void TMatrix::SkewKurtSample(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Skewness,
                             double& Kurtosis) const {
    Statistics().SkewKurt(Values(FirstCol, FirstRow, LastCol, LastRow), 1, true, Skewness, Kurtosis);
}

bool TMatrix::Quartiles(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Q1, double& Q2,
                        double& Q3) const {
    // The block goes in as a callable, not as finished values, so the copy is made only when
    // Statistics calls for it. The lambda refers to this call's parameters and must not outlive
    // it. Percentile does the same.
    return Statistics().Quartiles([&] { return Values(FirstCol, FirstRow, LastCol, LastRow); }, Q1, Q2, Q3);
}

double TMatrix::Percentile(double Prob, int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    return Statistics().Percentile([&] { return Values(FirstCol, FirstRow, LastCol, LastRow); }, Prob);
}

bool TMatrix::Histogram(int FirstCol, int FirstRow, int LastCol, int LastRow, double FirstBin, double LastBin,
                        double BinWidth, TIntVector* Hist, int& Underflow, int& Overflow, int& MaxCount) const {
    return StoreHistogram(zel::HistogramOf(Values(FirstCol, FirstRow, LastCol, LastRow), FirstBin, LastBin, BinWidth),
                          Hist, Underflow, Overflow, MaxCount);
}

// Replaces each value by (value - mean) / sd, in place. This works because mean and sd are
// complete before the first element of the column is overwritten. Means and StdDevs may each be
// null, and entry c of each belongs to column c.
void TMatrix::StandardizeColumns(TVector* Means, TVector* StdDevs) {
    for (int c = 1; c <= NrOfColumns() && NrOfRows() > 0; ++c) {
        double* col = grid_.Col(c);
        const zel::MeanAndVariance mv =
            zel::MeanVarianceOf(std::span<const double>(col, static_cast<std::size_t>(NrOfRows())));
        const double sd = std::sqrt(mv.variance);
        // Guards the division: a constant column such as 5, 5, 5 has variance 0 and keeps its
        // values, while mean 5 and deviation 0 are still reported.
        if (mv.variance > 0)
            for (int r = 0; r < NrOfRows(); ++r) col[r] = (col[r] - mv.mean) / sd;
        if (Means) Means->SetVal(c, mv.mean);
        if (StdDevs) StdDevs->SetVal(c, sd);
    }
    Changed();
}

void TMatrix::StandardizeRows(TVector* Means, TVector* StdDevs) {
    // Storage runs column by column, so the elements of a row are not adjacent; each row is
    // gathered here to give MeanVarianceOf a contiguous range. The one buffer serves all rows.
    std::vector<double> row(static_cast<std::size_t>(NrOfColumns()));
    for (int r = 1; r <= NrOfRows() && NrOfColumns() > 0; ++r) {
        for (int c = 1; c <= NrOfColumns(); ++c) row[static_cast<std::size_t>(c - 1)] = grid_.At(c, r);
        const zel::MeanAndVariance mv = zel::MeanVarianceOf(row);
        const double sd = std::sqrt(mv.variance);
        if (mv.variance > 0)
            for (int c = 1; c <= NrOfColumns(); ++c) grid_.At(c, r) = (grid_.At(c, r) - mv.mean) / sd;
        if (Means) Means->SetVal(r, mv.mean);
        if (StdDevs) StdDevs->SetVal(r, sd);
    }
    Changed();
}

// Only the block's columns and KeyCol move with an exchange. With columns 2..3 and key column 1,
// columns 1, 2 and 3 are reordered and column 4 keeps its order. Rows with equal keys may change
// their relative order.
void TMatrix::SortRows(int KeyCol, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow) {
    // SortExchange hears of each exchange after it is done, with the clamped column bounds as f
    // and l. Changed follows once at the end, whenever the block has at least two rows, even if
    // they were already in order.
    if (zel::SortBlock(grid_, true, KeyCol, Ascending, {FirstCol, FirstRow, LastCol, LastRow}, Name(),
                       [this](std::uint8_t w, int i, int j, int f, int l) { SortExchange(w, i, j, f, l); }))
        Changed();
}

void TMatrix::SortCols(int KeyRow, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow) {
    // Here f and l are the block's clamped row bounds, and a key row outside the block moves along
    // with its column.
    if (zel::SortBlock(grid_, false, KeyRow, Ascending, {FirstCol, FirstRow, LastCol, LastRow}, Name(),
                       [this](std::uint8_t w, int i, int j, int f, int l) { SortExchange(w, i, j, f, l); }))
        Changed();
}
