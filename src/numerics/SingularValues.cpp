// One-sided Jacobi rotations: pairs of columns of a working copy of A are rotated
// until every pair is orthogonal; the column lengths are then the singular values,
// the normalised columns the left singular vectors, and the product of the rotations
// the right singular vectors. Matrices with fewer rows than columns are padded with
// rows of zeros.
#include "numerics/SingularValues.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "numerics/Matrix.h"
#include "numerics/Vector.h"

namespace {

using Columns = std::vector<std::vector<double>>;

double Dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
    return s;
}

void Rotate(std::vector<double>& a, std::vector<double>& b, double c, double s) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double ai = a[i], bi = b[i];
        a[i] = c * ai - s * bi;
        b[i] = s * ai + c * bi;
    }
}

// Orthogonalises the columns of a, applying the same rotations to v.
void Orthogonalise(Columns& a, Columns& v) {
    const std::size_t n = a.size();
    constexpr int kMaxSweeps = 60;
    for (int sweep = 0; sweep < kMaxSweeps; ++sweep) {
        bool rotated = false;
        for (std::size_t p = 0; p + 1 < n; ++p)
            for (std::size_t q = p + 1; q < n; ++q) {
                const double alpha = Dot(a[p], a[p]), beta = Dot(a[q], a[q]), gamma = Dot(a[p], a[q]);
                if (gamma == 0 || std::fabs(gamma) <= 1e-15 * std::sqrt(alpha * beta)) continue;
                rotated = true;
                const double zeta = (beta - alpha) / (2 * gamma);
                const double t = std::copysign(1.0, zeta) / (std::fabs(zeta) + std::sqrt(1 + zeta * zeta));
                const double c = 1 / std::sqrt(1 + t * t), s = c * t;
                Rotate(a[p], a[q], c, s);
                Rotate(v[p], v[q], c, s);
            }
        if (!rotated) return;
    }
}

}  // namespace

bool SingValDecomp(const TMatrix* A, TMatrix* U, TVector* W, TMatrix* V) {
    if (!A || !U || !W || !V) return false;
    const int n = A->NrOfColumns(), m = A->NrOfRows();
    if (n < 1 || m < 1) return false;
    const auto N = static_cast<std::size_t>(n), rows = static_cast<std::size_t>(std::max(m, n));
    Columns a(N, std::vector<double>(rows, 0.0)), v(N, std::vector<double>(N, 0.0));
    for (std::size_t c = 0; c < N; ++c) {
        for (int r = 0; r < m; ++r) {
            a[c][static_cast<std::size_t>(r)] = A->GetVal(static_cast<int>(c) + 1, r + 1);
            if (!std::isfinite(a[c][static_cast<std::size_t>(r)])) return false;
        }
        v[c][c] = 1;
    }
    Orthogonalise(a, v);
    std::vector<double> w(N);
    for (std::size_t c = 0; c < N; ++c) w[c] = std::sqrt(Dot(a[c], a[c]));
    std::vector<std::size_t> order(N);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t i, std::size_t j) { return w[i] > w[j]; });
    U->Resize(n, m);
    V->Resize(n, n);
    W->Resize(n);
    // A matrix of m rows has rank m at most: past the m-th the singular values are 0,
    // and what the rotations left in those columns is rounding noise, not a direction.
    for (std::size_t k = static_cast<std::size_t>(m); k < N; ++k) w[order[k]] = 0;
    for (std::size_t k = 0; k < N; ++k) {
        const std::size_t c = order[k];
        const int col = static_cast<int>(k) + 1;
        W->SetVal(col, w[c]);
        for (int r = 0; r < m; ++r) U->SetVal(col, r + 1, w[c] > 0 ? a[c][static_cast<std::size_t>(r)] / w[c] : 0.0);
        for (std::size_t r = 0; r < N; ++r) V->SetVal(col, static_cast<int>(r) + 1, v[c][r]);
    }
    return true;
}

bool SingValEquSolve(const TMatrix* U, const TVector* W, const TMatrix* V, const TVector* B, TVector* X,
                     double Threshold) {
    if (!U || !W || !V || !B || !X) return false;
    const int n = U->NrOfColumns(), m = U->NrOfRows();
    if (n < 1 || W->NrOfElem() != n || V->NrOfColumns() != n || V->NrOfRows() != n || B->NrOfElem() != m)
        return false;
    double wMax = 0;
    for (int k = 1; k <= n; ++k) wMax = std::max(wMax, std::fabs(W->GetVal(k)));
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    for (int k = 1; k <= n; ++k) {
        const double w = W->GetVal(k);
        if (!(std::fabs(w) > Threshold * wMax)) continue;
        double ub = 0;  // (U^T B)_k
        for (int r = 1; r <= m; ++r) ub += U->GetVal(k, r) * B->GetVal(r);
        for (int j = 1; j <= n; ++j) x[static_cast<std::size_t>(j - 1)] += V->GetVal(k, j) * ub / w;
    }
    X->Resize(n);
    for (int j = 1; j <= n; ++j) X->SetVal(j, x[static_cast<std::size_t>(j - 1)]);
    return true;
}
