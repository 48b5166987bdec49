// Cyclic Jacobi rotations on a real symmetric matrix, and the principal components
// built on them. The results are kept in one store for the unit.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "numerics/Covariance.h"
#include "numerics/Matrix.h"
#include "numerics/ZelTypes.h"

namespace {

// At the limit of 10000 one n x n array of doubles takes 800 million bytes, and CalcEigVec holds
// two of them: the vectors and its working copy.
constexpr int kMaxSize = 10000;
constexpr int kMaxRotationSweeps = 100;

// Holds one result at a time: the next calculation overwrites it. RemoveEigenMatrix empties the
// arrays but leaves n, which is why GetEigenResult tests values before it indexes.
struct EigenStore {
    int n = 0;
    std::vector<double> values;   // n
    std::vector<double> vectors;  // n x n, element (j, k) at (j - 1) * n + (k - 1)
};
EigenStore store;

double& Vec(int j, int k) { return store.vectors[static_cast<std::size_t>(j - 1) * store.n + (k - 1)]; }

// One rotation of the pair (g, h) of elements.
inline void Rotate(double& g, double& h, double s, double tau) {
    const double g0 = g, h0 = h;
    g = g0 - s * (h0 + g0 * tau);
    h = h0 + s * (g0 - h0 * tau);
}

// Works on the upper triangle of a; the diagonal lives in store.values, which the caller must have
// filled. Returns false on an abort, or when the off-diagonal sum is still not zero at pass 100.
bool Jacobi(std::vector<double>& a, int n) {
    auto A = [&](int row, int col) -> double& { return a[static_cast<std::size_t>(row - 1) * n + (col - 1)]; };
    std::vector<double>& d = store.values;
    std::vector<double> b(d), z(static_cast<std::size_t>(n), 0.0);
    for (int pass = 1;; ++pass) {
        if (AbortMathProc) return false;
        zel::ReportProgress();
        double sm = 0;
        for (int p = 1; p < n; ++p)
            for (int q = p + 1; q <= n; ++q) sm += std::fabs(A(p, q));
        if (sm == 0.0) return true;
        if (pass >= kMaxRotationSweeps) return false;
        // The first three passes leave small elements for later: with n = 3 and sm = 0.9, those up
        // to 0.02 are skipped.
        const double tresh = pass < 4 ? 0.2 * sm / (static_cast<double>(n) * n) : 0.0;
        for (int p = 1; p < n; ++p) {
            for (int q = p + 1; q <= n; ++q) {
                if (AbortMathProc) return false;
                zel::ReportProgress();
                double& apq = A(p, q);
                const double g = 200.0 * std::fabs(apq);
                double& dp = d[static_cast<std::size_t>(p - 1)];
                double& dq = d[static_cast<std::size_t>(q - 1)];
                // From pass 5 on, an element too small to alter either diagonal value in double
                // precision is set to zero. This helps sm reach exactly 0, the condition for
                // success.
                if (pass > 4 && std::fabs(dp) + g == std::fabs(dp) && std::fabs(dq) + g == std::fabs(dq)) {
                    apq = 0.0;
                    continue;
                }
                // Equality counts as small, so a zero apq never reaches the division by apq below,
                // even when tresh is 0.
                if (std::fabs(apq) <= tresh) continue;
                double h = dq - dp;
                double t;
                // Here theta would be huge and its square could overflow, so t takes the limit 1 /
                // (2 * theta).
                if (std::fabs(h) + g == std::fabs(h)) {
                    t = apq / h;
                } else {
                    // Taking the smaller root keeps the angle within 45 degrees. For the matrix
                    // with rows 2 1 and 1 2, theta = 0 and t = 1, so h = 1 and the diagonal
                    // becomes 1 and 3, the eigenvalues.
                    const double theta = 0.5 * h / apq;
                    t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
                    if (theta < 0) t = -t;
                }
                const double c = 1.0 / std::sqrt(1 + t * t), s = t * c, tau = s / (1.0 + c);
                h = t * apq;
                z[static_cast<std::size_t>(p - 1)] -= h;
                z[static_cast<std::size_t>(q - 1)] += h;
                dp -= h;
                dq += h;
                apq = 0.0;
                // The ranges are split at p and q so that each access stays in the upper triangle.
                for (int j = 1; j < p; ++j) Rotate(A(j, p), A(j, q), s, tau);
                for (int j = p + 1; j < q; ++j) Rotate(A(p, j), A(j, q), s, tau);
                for (int j = q + 1; j <= n; ++j) Rotate(A(p, j), A(q, j), s, tau);
                for (int j = 1; j <= n; ++j) Rotate(Vec(j, p), Vec(j, q), s, tau);
            }
        }
        // Rebuilding the diagonal from its value at the start of the sweep plus the summed changes
        // limits the build-up of rounding errors.
        for (std::size_t i = 0; i < b.size(); ++i) {
            b[i] += z[i];
            d[i] = b[i];
            z[i] = 0.0;
        }
    }
}

}  // namespace

// The matrix must be symmetric; this is not tested, and the elements below the diagonal do not
// affect the result. Once the size checks pass the store is overwritten, so a later false leaves
// no finished result there.
bool CalcEigVec(const TMatrix* InMat) {
    AbortMathProc = false;
    if (!InMat) return false;
    const int n = InMat->NrOfColumns();
    if (n > kMaxSize || n < 1 || InMat->NrOfRows() != n) return false;
    std::vector<double> a;
    try {
        store.n = n;
        store.values.assign(static_cast<std::size_t>(n), 0.0);
        store.vectors.assign(static_cast<std::size_t>(n) * n, 0.0);
        a.resize(static_cast<std::size_t>(n) * n);
    } catch (const std::bad_alloc&) {
        store = EigenStore{};
        throw EZelMath2Error("CalcEigVec: not enough memory");
    }
    for (int row = 1; row <= n; ++row)
        for (int col = 1; col <= n; ++col) {
            const double v = InMat->GetVal(col, row);
            if (!std::isfinite(v)) return false;
            a[static_cast<std::size_t>(row - 1) * n + (col - 1)] = v;
        }
    // Jacobi multiplies its rotations into the vectors, so they must start as the identity matrix.
    for (int k = 1; k <= n; ++k) {
        Vec(k, k) = 1.0;
        store.values[static_cast<std::size_t>(k - 1)] = InMat->GetVal(k, k);
    }
    return Jacobi(a, n) && !AbortMathProc;
}

// Component 0 gives the eigenvalue, 1 to n the elements of its vector.
double GetEigenResult(int EigVecNr, int Component) {
    const int n = store.n;
    if (store.values.empty() || EigVecNr < 1 || EigVecNr > n || Component < 0 || Component > n) return 0.0;
    if (Component == 0) return store.values[static_cast<std::size_t>(EigVecNr - 1)];
    return Vec(Component, EigVecNr);
}

int GetEigenSize() { return store.n; }

void RemoveEigenMatrix() {
    store.values.clear();
    store.vectors.clear();
}

bool CalcPrincComp(const TMatrix* InMat, int LoColIx, int HiColIx, int LoRowIx, int HiRowIx, int Mode,
                   bool NormEigVals) {
    const int v = HiColIx - LoColIx + 1;
    if (v < 1) return false;
    TMatrix covar(nullptr);
    covar.Resize(v, v);
    if (!CalcCovar(InMat, &covar, LoColIx, HiColIx, LoRowIx, HiRowIx, Mode) || !CalcEigVec(&covar)) return false;
    const int n = store.n;
    std::vector<double>& d = store.values;
    if (NormEigVals) {
        // Values 3 and 1 become 0.75 and 0.25; the vectors are unchanged.
        double s = 0;
        for (double x : d) s += std::fabs(x);
        if (s != 0)
            for (double& x : d) x /= s;
    }
    // Selection sort, largest first, over the positive values; the others end up behind them in no
    // set order. Each swap moves the vector column too, or values and vectors would no longer
    // match.
    for (int k = 1; k <= n; ++k) {
        int best = 0;
        for (int i = k; i <= n; ++i)
            if (d[static_cast<std::size_t>(i - 1)] > 0 &&
                (best == 0 || d[static_cast<std::size_t>(i - 1)] > d[static_cast<std::size_t>(best - 1)]))
                best = i;
        if (best == 0 || best == k) continue;
        std::swap(d[static_cast<std::size_t>(k - 1)], d[static_cast<std::size_t>(best - 1)]);
        for (int j = 1; j <= n; ++j) std::swap(Vec(j, k), Vec(j, best));
    }
    return true;
}
