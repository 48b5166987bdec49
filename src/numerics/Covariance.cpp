/*
 * Computes a symmetric table of pairwise column statistics for a block of a matrix, and a
 * separation quotient for two groups. CalcCovar checks the ranges, takes column means and
 * variances for modes above 0, then fills a local buffer pair by pair and copies it to the target
 * last. AbortMathProc is the state shared with the outside, polled once per column of the pair
 * loop.
 */
#include "numerics/Covariance.h"

#include <cmath>
#include <vector>

#include "numerics/Matrix.h"
#include "numerics/ZelTypes.h"

bool AbortMathProc = false;

bool CalcCovar(const TMatrix* InMat, TMatrix* CovarMat, int LoColIx, int HiColIx, int LoRowIx, int HiRowIx,
               int Mode) {
    // Clears a request left from before; only one set during this run counts.
    AbortMathProc = false;
    if (!InMat || !CovarMat) return false;
    const int v = HiColIx - LoColIx + 1, n = HiRowIx - LoRowIx + 1;
    if (v < 1 || n < 2 || LoColIx < 1 || HiColIx > InMat->NrOfColumns() || LoRowIx < 1 ||
        HiRowIx > InMat->NrOfRows())
        return false;
    if (CovarMat->NrOfColumns() < v || CovarMat->NrOfRows() < v) return false;
    // Maps block column i (1-based) to its first row in the block, so r runs from 0 to n - 1.
    const auto col = [&](int i) { return InMat->ColumnData(LoColIx + i - 1) + (LoRowIx - 1); };
    std::vector<double> mean(static_cast<std::size_t>(v) + 1), var(mean.size());
    if (Mode > 0) {
        for (int i = 1; i <= v; ++i) {
            const double* x = col(i);
            double s = 0;
            for (int r = 0; r < n; ++r) s += x[r];
            mean[i] = s / n;
            // Centred second pass: the one-pass formula loses everything for large means.
            double c2 = 0;
            for (int r = 0; r < n; ++r) c2 += (x[r] - mean[i]) * (x[r] - mean[i]);
            var[i] = c2 / (n - 1);
            zel::ReportProgress();
        }
    }
    std::vector<double> out(static_cast<std::size_t>(v) * static_cast<std::size_t>(v));
    for (int i = 1; i <= v && !AbortMathProc; ++i) {
        zel::ReportProgress();
        const double* xi = col(i);
        for (int j = 1; j <= i; ++j) {
            const double* xj = col(j);
            double sum = 0;
            switch (Mode) {
            case 0:
                for (int r = 0; r < n; ++r) sum += xi[r] * xj[r];
                break;
            case 1:
                for (int r = 0; r < n; ++r) sum += (xi[r] - mean[i]) * (xj[r] - mean[j]);
                break;
            case 2:
            case 3: {
                double s = std::sqrt(var[i] * var[j]);
                // A constant column makes s 0; its deviations are 0 too, so the sum becomes 0
                // instead of NaN.
                if (s == 0) s = 1e-38;
                for (int r = 0; r < n; ++r) sum += (xi[r] - mean[i]) * (xj[r] - mean[j]) / s;
                break;
            }
            case 4:
                for (int r = 0; r < n; ++r) sum += (xi[r] - xj[r]) * (xi[r] - xj[r]);
                break;
            default:
                break;
            }
            sum /= n - 1;
            if (Mode == 3) sum *= sum;
            // Gives a constant column 1 on the diagonal too; in mode 3 it stays 0.
            if (Mode == 2 && i == j) sum = 1.0;
            out[static_cast<std::size_t>((i - 1) * v + (j - 1))] = sum;
            out[static_cast<std::size_t>((j - 1) * v + (i - 1))] = sum;
        }
    }
    if (AbortMathProc) return false;
    // The handler is set aside during the element writes and must be back before Changed().
    auto notice = std::move(CovarMat->OnChange);
    for (int i = 1; i <= v; ++i)
        for (int j = 1; j <= v; ++j) CovarMat->SetVal(j, i, out[static_cast<std::size_t>((i - 1) * v + (j - 1))]);
    CovarMat->OnChange = std::move(notice);
    CovarMat->Changed();
    return true;
}

double CalcFishQ(double Mean1, double Mean2, double StdDev1, double StdDev2) {
    double d = StdDev1 * StdDev1 + StdDev2 * StdDev2;
    // Bounds the quotient when both spreads vanish: means 3 and 1 give 4 / 1e-6 = 4e6.
    if (d < 1e-6) d = 1e-6;
    return (Mean1 - Mean2) * (Mean1 - Mean2) / d;
}
