// The matrix's statistics over blocks, its histogram, the standardisation of
// columns and rows, and the sorting of rows and columns.
#include <algorithm>
#include <cmath>
#include <new>

#include "platform/runtime/Conversions.h"
#include "zel/numerics/IntVector.h"
#include "zel/numerics/Matrix.h"
#include "zel/numerics/SampleStatistics.h"
#include "zel/numerics/Vector.h"

namespace {
// What MinMax answers for a block without elements.
constexpr double uc_MaxReal = 1.7e38;
}  // namespace

// Every block statistic here draws its elements through this method. A block that NormaliseBlock
// refuses comes back as an empty vector, so callers test for emptiness instead of checking
// corners. The result is a separate vector, so working on it leaves the grid as it is.
std::vector<double> TMatrix::Values(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    const auto b = zel::NormaliseBlock(NrOfColumns(), NrOfRows(), FirstCol, FirstRow, LastCol, LastRow);
    return b ? zel::BlockValues(grid_, *b) : std::vector<double>{};
}

void TMatrix::MinMax(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Min, double& Max) const {
    // Set before the emptiness test, so a block without elements answers Min above Max, which a
    // caller can recognise.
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

// On an empty block Mean and Variance keep whatever the caller had in them, so they need a value
// beforehand if the block may be empty.
void TMatrix::MeanVar(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Mean, double& Variance) const {
    const std::vector<double> x = Values(FirstCol, FirstRow, LastCol, LastRow);
    if (x.empty()) return;
    const zel::MeanAndVariance mv = zel::MeanVarianceOf(x);
    Mean = mv.mean;
    Variance = mv.variance;
}

double TMatrix::GeometricMean(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    const std::vector<double> x = Values(FirstCol, FirstRow, LastCol, LastRow);
    // An empty block answers 0.0 before the helper runs, so it is not reported as a fault;
    // HarmonicMean does the same.
    if (x.empty()) return 0.0;
    zel::MeanFault fault;
    const double m = zel::GeometricMeanOf(x, fault);
    if (fault != zel::MeanFault::none) Fail("negative argument passed to GeometricMean");
    return m;
}

double TMatrix::HarmonicMean(int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    const std::vector<double> x = Values(FirstCol, FirstRow, LastCol, LastRow);
    if (x.empty()) return 0.0;
    zel::MeanFault fault;
    const double m = zel::HarmonicMeanOf(x, fault);
    if (fault != zel::MeanFault::none) Fail("negative or zero argument passed to HarmonicMean");
    return m;
}

void TMatrix::SkewKurt(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Skewness,
                       double& Kurtosis) const {
    const zel::SkewnessAndKurtosis sk = zel::SkewKurtOf(Values(FirstCol, FirstRow, LastCol, LastRow), 1);
    Skewness = sk.skewness;
    Kurtosis = sk.kurtosis;
}

void TMatrix::SkewKurtSample(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Skewness,
                             double& Kurtosis) const {
    const std::vector<double> x = Values(FirstCol, FirstRow, LastCol, LastRow);
    // Works in two steps: SkewKurtOf gives the plain figures, then SampleSkewKurt adjusts them
    // using the number of elements. That count is why the values are kept in x here, while
    // SkewKurt passes them straight on.
    const zel::SkewnessAndKurtosis sk = zel::SampleSkewKurt(zel::SkewKurtOf(x, 1), x.size());
    Skewness = sk.skewness;
    Kurtosis = sk.kurtosis;
}

bool TMatrix::Quartiles(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Q1, double& Q2,
                        double& Q3) const {
    // Cleared first, so that the return of false for an empty block leaves three zeros and no
    // leftovers from the caller.
    Q1 = Q2 = Q3 = 0.0;
    try {
        std::vector<double> x = Values(FirstCol, FirstRow, LastCol, LastRow);
        if (x.empty()) return false;
        const zel::QuartileValues q = zel::QuartilesOf(x);
        Q1 = q.q1;
        Q2 = q.q2;
        Q3 = q.q3;
    } catch (const std::bad_alloc&) {
        Fail("not enough memory on heap");
    }
    return true;
}

double TMatrix::Percentile(double Prob, int FirstCol, int FirstRow, int LastCol, int LastRow) const {
    try {
        std::vector<double> x = Values(FirstCol, FirstRow, LastCol, LastRow);
        // An empty block gives 0.0, which cannot be told from a real percentile of 0; Quartiles
        // reports that case through its result instead.
        return x.empty() ? 0.0 : zel::PercentileOf(x, Prob);
    } catch (const std::bad_alloc&) {
        Fail("not enough memory on heap");
    }
}

// Returns false for a null Hist or when HistogramOf yields no result. Both tests come before the
// first assignment, so Hist and the three counters are then unchanged.
bool TMatrix::Histogram(int FirstCol, int FirstRow, int LastCol, int LastRow, double FirstBin, double LastBin,
                        double BinWidth, TIntVector* Hist, int& Underflow, int& Overflow, int& MaxCount) const {
    if (!Hist) return false;
    const auto h = zel::HistogramOf(Values(FirstCol, FirstRow, LastCol, LastRow), FirstBin, LastBin, BinWidth);
    if (!h) return false;
    Hist->Assign(h->bins);
    Underflow = h->underflow;
    Overflow = h->overflow;
    MaxCount = h->maxCount;
    return true;
}

// Replaces each value by its distance from the column mean in standard deviations: with mean 4 and
// deviation 2, a value of 6 becomes 1. Means and StdDevs are optional and are filled at the
// column's number, counted from 1.
void TMatrix::StandardizeColumns(TVector* Means, TVector* StdDevs) {
    // The row count is part of the condition so that a matrix without rows never asks for a column
    // pointer or the mean of nothing.
    for (int c = 1; c <= NrOfColumns() && NrOfRows() > 0; ++c) {
        double* col = grid_.Col(c);
        const zel::MeanAndVariance mv = zel::MeanVarianceOf(std::span<const double>(col, static_cast<std::size_t>(NrOfRows())));
        const double sd = std::sqrt(mv.variance);
        // A column with variance 0 keeps its values, since dividing by its deviation would divide
        // by zero. Its mean and a deviation of 0 are still handed out below.
        if (mv.variance > 0)
            for (int r = 0; r < NrOfRows(); ++r) col[r] = (col[r] - mv.mean) / sd;
        if (Means) Means->SetVal(c, mv.mean);
        if (StdDevs) StdDevs->SetVal(c, sd);
    }
    Changed();
}

void TMatrix::StandardizeRows(TVector* Means, TVector* StdDevs) {
    // Elements of a row are fetched one at a time into this buffer, because the helper needs them
    // side by side; a column can be passed in place. One buffer serves all rows, as each pass
    // overwrites every element of it.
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

void TMatrix::SortRows(int KeyCol, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow) {
    const auto b = zel::NormaliseBlock(NrOfColumns(), NrOfRows(), FirstCol, FirstRow, LastCol, LastRow);
    if (!b) return;
    // The key column is checked against the whole matrix, so it may lie outside the block. The
    // check follows the block test, so an empty block returns quietly even with a bad key.
    if (KeyCol < 1 || KeyCol > NrOfColumns())
        Fail(AnsiString("key column ") + IntToStr(KeyCol) + " of SortRows lies outside the matrix");
    // The callback hands the pair i, j and the block's column span to SortExchange, with 2 as its
    // first argument where SortCols passes 1. Changed runs only if the sort returns true.
    if (zel::CombSortRows(grid_, KeyCol, Ascending, b->r1, b->r2, b->c1, b->c2,
                          [&](int i, int j) { SortExchange(2, i, j, b->c1, b->c2); }))
        Changed();
}

void TMatrix::SortCols(int KeyRow, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow) {
    const auto b = zel::NormaliseBlock(NrOfColumns(), NrOfRows(), FirstCol, FirstRow, LastCol, LastRow);
    if (!b) return;
    if (KeyRow < 1 || KeyRow > NrOfRows())
        Fail(AnsiString("key row ") + IntToStr(KeyRow) + " of SortCols lies outside the matrix");
    // Mirrors SortRows with the roles swapped: the columns c1 to c2 are ordered, and the span
    // passed along with each pair is the block's rows.
    if (zel::CombSortCols(grid_, KeyRow, Ascending, b->c1, b->c2, b->r1, b->r2,
                          [&](int i, int j) { SortExchange(1, i, j, b->r1, b->r2); }))
        Changed();
}
