// The matrix's linear algebra. Element (c, r) is a(r, c) in the usual notation, so
// the column-by-column storage is the usual column-major layout of a.
#include <cmath>
#include <new>
#include <vector>

#include "platform/runtime/Conversions.h"
#include "numerics/Matrix.h"

// Equal dimensions are required because the loop pairs the two storage arrays by a single index. A
// mismatch returns false with no element changed and no event. B may be this matrix, as each
// element is read before it is replaced.
bool TMatrix::Add(const TMatrix* B) {
    if (!B || B->NrOfColumns() != NrOfColumns() || B->NrOfRows() != NrOfRows()) return false;
    const std::vector<double>& b = B->grid_.Data();
    std::vector<double>& a = grid_.Data();
    for (std::size_t i = 0; i < a.size(); ++i) a[i] += b[i];
    Changed();
    return true;
}

bool TMatrix::Subtract(const TMatrix* B) {
    if (!B || B->NrOfColumns() != NrOfColumns() || B->NrOfRows() != NrOfRows()) return false;
    const std::vector<double>& b = B->grid_.Data();
    std::vector<double>& a = grid_.Data();
    for (std::size_t i = 0; i < a.size(); ++i) a[i] -= b[i];
    Changed();
    return true;
}

void TMatrix::SMult(double Factor) {
    for (double& v : grid_.Data()) v *= Factor;
    Changed();
}

bool TMatrix::Multiply(const TMatrix* B, TMatrix* Res) {
    // In usual notation, a 3 x 2 matrix times a 2 x 4 one needs a Res with 3 rows and 4 columns.
    // Res is not resized to fit.
    if (!B || !Res || NrOfColumns() != B->NrOfRows() || Res->NrOfColumns() != B->NrOfColumns() ||
        Res->NrOfRows() != NrOfRows())
        return false;
    const int rows = NrOfRows(), inner = NrOfColumns(), cols = B->NrOfColumns();
    // The whole product first: Res may be this matrix or B.
    std::vector<double> product;
    try {
        // The zeros are the starting sums that the loops below add to.
        product.assign(zel::CheckedElementCount(cols, rows, sizeof(double)), 0.0);
    } catch (const std::exception&) {
        Fail("not enough memory on heap");
    }
    // Four columns of the product at a time, so that each column of this matrix is
    // read once for all four; every element is still summed over k in ascending order.
    auto column = [&](int j) {
        return product.data() + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(rows);
    };
    int j = 1;
    // Blocks of four run while four columns remain: with 10 columns they start at 1 and 5, and the
    // loop after this one takes 9 and 10.
    for (; j + 3 <= cols; j += 4) {
        double *o0 = column(j), *o1 = column(j + 1), *o2 = column(j + 2), *o3 = column(j + 3);
        const double *b0 = B->grid_.Col(j), *b1 = B->grid_.Col(j + 1), *b2 = B->grid_.Col(j + 2),
                     *b3 = B->grid_.Col(j + 3);
        for (int k = 1; k <= inner; ++k) {
            // Having k outside and i inside walks down one stored column at a time, so memory is
            // read and written in sequence.
            const double* acol = grid_.Col(k);
            const double f0 = b0[k - 1], f1 = b1[k - 1], f2 = b2[k - 1], f3 = b3[k - 1];
            for (int i = 0; i < rows; ++i) {
                const double a = acol[i];
                o0[i] += a * f0;
                o1[i] += a * f1;
                o2[i] += a * f2;
                o3[i] += a * f3;
            }
        }
    }
    // Takes the columns left over from the blocks of four, three at most, or the whole product
    // when it has fewer than four columns. The order of summation is the same as above.
    for (; j <= cols; ++j) {
        double* out = column(j);
        const double* bcol = B->grid_.Col(j);
        for (int k = 1; k <= inner; ++k) {
            const double bk = bcol[k - 1];
            const double* acol = grid_.Col(k);
            for (int i = 0; i < rows; ++i) out[i] += acol[i] * bk;
        }
    }
    // Writing starts once both operands have been fully read. SetVal fires OnChange of Res for
    // each element.
    for (int j = 1; j <= cols; ++j)
        for (int i = 1; i <= rows; ++i)
            Res->SetVal(j, i, product[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(rows) + (i - 1)]);
    Changed();
    return true;
}

double TMatrix::Trace() const {
    if (NrOfColumns() != NrOfRows()) return 0.0;
    double s = 0.0;
    for (int k = 1; k <= NrOfColumns(); ++k) s += grid_.At(k, k);
    return s;
}

bool TMatrix::LUdecomposition(TMatrix* L, TMatrix* U) const {
    const int n = NrOfColumns();
    // GetVal yields 0.0 outside the matrix, so the test on the first pivot also turns away an
    // empty matrix.
    if (!L || !U || n != NrOfRows() || GetVal(1, 1) == 0.0) return false;
    zel::ColumnGrid<double> u = grid_;  // L or U may be this matrix
    auto at = [&u](int i, int j) -> double& { return u.At(j, i); };  // a(row i, column j)
    // The first row of U is the first row of a unchanged, so only the multipliers of column 1 need
    // computing. For rows (4, 3) and (6, 3) the multiplier is 6 / 4 = 1.5, and the last pivot
    // becomes 3 - 1.5 * 3 = -1.5.
    for (int i = 2; i <= n; ++i) at(i, 1) /= at(1, 1);
    bool ok = true;
    for (int k = 2; k <= n - 1; ++k) {
        // Row k of U must be finished before column k of L, because the multipliers below divide
        // by the pivot at (k, k).
        for (int j = k; j <= n; ++j) {
            double s = 0.0;
            for (int m = 1; m <= k - 1; ++m) s += at(k, m) * at(m, j);
            at(k, j) -= s;
        }
        for (int i = k + 1; i <= n; ++i) {
            if (at(k, k) == 0.0) {
                // The sweep goes on after a zero pivot, but its results are discarded: the method
                // returns false before L or U is touched.
                ok = false;
                continue;
            }
            double s = 0.0;
            for (int m = 1; m <= k - 1; ++m) s += at(i, m) * at(m, k);
            at(i, k) = (at(i, k) - s) / at(k, k);
        }
    }
    // The last pivot has no column below it and divides nothing, so it is not tested for zero.
    // Rows (1, 2) and (2, 4) therefore decompose successfully, with 0 in the last place of U.
    if (n >= 2) {
        double s = 0.0;
        for (int m = 1; m <= n - 1; ++m) s += at(n, m) * at(m, n);
        at(n, n) -= s;
    }
    if (!ok) return false;
    L->Resize(n, n);
    // Clears whatever L held, so that the loop has to write just the unit diagonal and the
    // multipliers.
    L->Fill(0.0);
    U->Resize(n, n);
    for (int c = 1; c <= n; ++c) {
        L->SetVal(c, c, 1.0);
        for (int r = 1; r <= n; ++r) {
            if (r > c) {
                L->SetVal(c, r, at(r, c));  // multiplier below the diagonal
                U->SetVal(c, r, 0.0);
            } else {
                U->SetVal(c, r, at(r, c));
            }
        }
    }
    return true;
}

// Eliminates on a copy and multiplies the pivots, changing the sign for each row exchange. For
// rows (0, 2) and (3, 4) the rows are exchanged, giving -1 * 3 * 2 = -6.
double TMatrix::Determinant() const {
    const int n = NrOfColumns();
    if (n != NrOfRows() || n < 1) return 0.0;
    std::vector<double> a = grid_.Data();
    auto at = [&a, n](int i, int j) -> double& { return a[static_cast<std::size_t>(j) * n + i]; };  // 0-based
    long double det = 1.0L;
    for (int j = 0; j < n; ++j) {
        int p = j;
        for (int i = j + 1; i < n; ++i)
            if (std::fabs(at(i, j)) > std::fabs(at(p, j))) p = i;
        // The largest candidate being zero means the rest of the column is zero as well, so the
        // matrix is singular.
        if (at(p, j) == 0.0) return 0.0;
        if (p != j) {
            // The exchange can start at column j, since the multipliers stored further left are
            // not read again.
            for (int k = j; k < n; ++k) std::swap(at(p, k), at(j, k));
            det = -det;
        }
        det *= at(j, j);
        for (int i = j + 1; i < n; ++i) at(i, j) /= at(j, j);
        for (int k = j + 1; k < n; ++k) {
            const double f = at(j, k);
            if (f == 0.0) continue;
            for (int i = j + 1; i < n; ++i) at(i, k) -= at(i, j) * f;
        }
    }
    return static_cast<double>(det);
}

namespace {

// In-place LU decomposition of the n x n column-major a with implicit row scaling
// and partial pivoting (unit lower triangle below the diagonal); the row exchanged
// into place j goes to index[j]. False for a singular matrix.
bool DecomposeWithPivoting(std::vector<double>& a, int n, std::vector<int>& index) {
    auto at = [&a, n](int i, int j) -> double& { return a[static_cast<std::size_t>(j) * n + i]; };
    // Each row's scale is the reciprocal of its largest absolute value, so a row does not win or
    // lose the pivot choice merely by its magnitude. With rows (1, 1000) and (1, 1) the first
    // column rates 0.001 against 1, and the second row is chosen. A row of zeros ends the work as
    // singular.
    std::vector<double> scale(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j) big = std::max(big, std::fabs(at(i, j)));
        if (big == 0.0) return false;
        scale[static_cast<std::size_t>(i)] = 1.0 / big;
    }
    for (int j = 0; j < n; ++j) {
        double* colj = &at(0, j);
        // Column j receives the updates of the finished columns to its left just before its pivot
        // is chosen. The ascending order of k matters: colj[k] has to be final before it is used
        // as a factor.
        for (int k = 0; k < j; ++k) {
            const double akj = colj[k];
            if (akj == 0.0) continue;
            const double* colk = &at(0, k);
            for (int i = k + 1; i < n; ++i) colj[i] -= colk[i] * akj;
        }
        double big = 0.0;
        int p = j;
        for (int i = j; i < n; ++i) {
            const double t = scale[static_cast<std::size_t>(i)] * std::fabs(colj[i]);
            if (t >= big) {
                big = t;
                p = i;
            }
        }
        if (p != j) {
            // Whole rows are exchanged, including the multipliers already stored, because
            // SolveDecomposed applies all exchanges to b before it uses any multiplier.
            for (int k = 0; k < n; ++k) std::swap(at(p, k), at(j, k));
            // One direction is enough, since the scale for place j is not read again.
            scale[static_cast<std::size_t>(p)] = scale[static_cast<std::size_t>(j)];
        }
        index[static_cast<std::size_t>(j)] = p;
        // The negated comparison also rejects a NaN pivot. The limit applies to the unscaled
        // value, so a 1 x 1 matrix holding 1e-101 counts as singular.
        if (!(std::fabs(colj[j]) >= 1e-100)) return false;
        const double pivot = colj[j];
        for (int i = j + 1; i < n; ++i) colj[i] /= pivot;
    }
    return true;
}

// Solves (LU) x = P b in place for the decomposition above.
void SolveDecomposed(const std::vector<double>& a, int n, const std::vector<int>& index, double* b) {
    auto at = [&a, n](int i, int j) { return a[static_cast<std::size_t>(j) * n + i]; };
    // The exchanges must be replayed in the order they were made. With index (2, 2, 2), b = (1, 0,
    // 0) becomes (0, 0, 1) and then (0, 1, 0).
    for (int i = 0; i < n; ++i) std::swap(b[i], b[index[static_cast<std::size_t>(i)]]);
    // Forward substitution; the diagonal of L is an implied 1, so nothing is divided. Zero entries
    // are skipped, which saves work on the unit vectors Invert passes in.
    for (int k = 0; k < n; ++k) {
        const double bk = b[k];
        if (bk == 0.0) continue;
        const double* colk = &a[static_cast<std::size_t>(k) * n];
        for (int i = k + 1; i < n; ++i) b[i] -= colk[i] * bk;
    }
    // Back substitution with U: b[k] is final once divided by its pivot, and is then removed from
    // the rows above.
    for (int k = n - 1; k >= 0; --k) {
        b[k] /= at(k, k);
        const double bk = b[k];
        if (bk == 0.0) continue;
        const double* colk = &a[static_cast<std::size_t>(k) * n];
        for (int i = 0; i < k; ++i) b[i] -= colk[i] * bk;
    }
}

}  // namespace

bool TMatrix::Invert() {
    const int n = NrOfColumns();
    if (n != NrOfRows()) return false;
    bool regular = false;
    try {
        std::vector<double> lu = grid_.Data();
        std::vector<int> index(static_cast<std::size_t>(n));
        regular = DecomposeWithPivoting(lu, n, index);
        if (regular) {
            std::vector<double> inverse(lu.size(), 0.0);
            // Column c of the inverse is the solution for column c of the identity matrix, solved
            // in its final place.
            for (int c = 0; c < n; ++c) {
                double* col = inverse.data() + static_cast<std::size_t>(c) * n;
                col[c] = 1.0;
                SolveDecomposed(lu, n, index, col);
            }
            // The elements are replaced only after all columns are solved, so a singular matrix or
            // a failed allocation leaves them as they were.
            grid_.Data().swap(inverse);
        }
    } catch (const std::bad_alloc&) {
        Fail("not enough memory on heap");
    }
    Changed();
    return regular;
}

int TMatrix::CalcDistMat(TDistMode Mode, TMatrix* DMat) {
    if (!DMat || DMat->NrOfColumns() != DMat->NrOfRows()) return DMat && DMat->NrOfColumns() != NrOfRows() ? -2 : -1;
    if (DMat->NrOfColumns() != NrOfRows()) return -2;
    const int n = NrOfRows(), features = NrOfColumns();
    // Distances are collected here first, so DMat may be this matrix and an undefined coefficient
    // is reported before anything is written. The loops fill just the entries with i < j.
    std::vector<double> dist(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0);
    for (int i = 1; i < n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            double d = 0.0;
            if (Mode == dmUserDef) {
                // The handler is called once per pair with the lower row first, 6 calls for four
                // rows. Without a handler the distance stays 0.0.
                if (OnCalcDistance) OnCalcDistance(this, i, j, d);
            } else {
                long double sxy = 0, sxx = 0, syy = 0, abs = 0, sqr = 0;
                // Rows are the objects being compared and columns their features. One pass gathers
                // the sums for all the built-in modes.
                for (int k = 1; k <= features; ++k) {
                    const long double x = grid_.At(k, i), y = grid_.At(k, j);
                    sxy += x * y;
                    sxx += x * x;
                    syy += y * y;
                    abs += std::fabs(x - y);
                    sqr += (x - y) * (x - y);
                }
                // For rows (1, 1, 0) and (1, 0, 1), sxy is 1 and both squared sums are 2, which
                // gives Jaccard 1 / 3 and Dice 2 / 4.
                const long double denominator = Mode == dmJaccard ? sxx + syy - sxy : sxx + syy;
                if ((Mode == dmJaccard || Mode == dmDice) && denominator == 0)
                    Fail(AnsiString(DistModeId[Mode]) + " of the all-zero rows " + IntToStr(i) + " and " + IntToStr(j) +
                         " is undefined");
                switch (Mode) {
                    case dmJaccard: d = static_cast<double>(sxy / denominator); break;
                    case dmManhattan: d = static_cast<double>(abs); break;
                    case dmEuclid: d = static_cast<double>(std::sqrt(sqr)); break;
                    case dmEuclidSqr: d = static_cast<double>(sqr); break;
                    case dmDice: d = static_cast<double>(2 * sxy / denominator); break;
                    case dmUserDef: break;
                }
            }
            dist[static_cast<std::size_t>(i - 1) * n + (j - 1)] = d;
        }
    }
    for (int i = 1; i < n; ++i) {
        DMat->SetVal(i, i, 0.0);
        for (int j = i + 1; j <= n; ++j) {
            const double d = dist[static_cast<std::size_t>(i - 1) * n + (j - 1)];
            // Each distance was computed once and is written to both triangles, which keeps DMat
            // symmetric.
            DMat->SetVal(i, j, d);
            DMat->SetVal(j, i, d);
        }
    }
    // The loop above stops at n - 1, so the last diagonal element is set here; for a single row
    // this is the only write.
    DMat->SetVal(n, n, 0.0);
    return 0;
}
