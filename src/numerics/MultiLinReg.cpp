// Least squares by Householder reflections: the regressor columns are reduced to an
// upper triangle R, the observations carried along, and the coefficients found by
// back-substitution. Each column is first scaled to unit length, so that regressors of
// very different sizes (x and x^4 of an rpm) are judged alike: linearly dependent
// columns show as a vanishing diagonal of R relative to the column's own length.
#include <cmath>
#include <vector>

#include "numerics/CurveFit.h"
#include "numerics/Vector.h"

bool MultiLinReg(const TMatrix* Regr, const TVector* Obs, TVector* Coef, TVector* StdErr) {
    if (!Regr || !Obs || !Coef || !StdErr) return false;
    const int p = Regr->NrOfColumns(), n = Regr->NrOfRows();
    if (p < 1 || n < p || Obs->NrOfElem() != n || Coef->NrOfElem() < p || StdErr->NrOfElem() < p) return false;
    const auto N = static_cast<std::size_t>(n), P = static_cast<std::size_t>(p);
    std::vector<double> a(N * P);  // column by column
    std::vector<double> b(N);
    for (std::size_t c = 0; c < P; ++c) {
        const double* col = Regr->ColumnData(static_cast<int>(c) + 1);
        for (std::size_t r = 0; r < N; ++r) a[c * N + r] = col[r];
    }
    for (std::size_t r = 0; r < N; ++r) b[r] = Obs->GetVal(static_cast<int>(r) + 1);
    std::vector<double> length(P);
    for (std::size_t c = 0; c < P; ++c) {
        double* col = &a[c * N];
        for (std::size_t r = 0; r < N; ++r) length[c] = std::hypot(length[c], col[r]);
        if (!std::isfinite(length[c]) || length[c] == 0) return false;
        for (std::size_t r = 0; r < N; ++r) col[r] /= length[c];
    }
    for (std::size_t k = 0; k < P; ++k) {
        double* ck = &a[k * N];
        double norm = 0;
        for (std::size_t r = k; r < N; ++r) norm = std::hypot(norm, ck[r]);
        if (norm <= 1e-12) return false;
        const double alpha = ck[k] > 0 ? -norm : norm;
        ck[k] -= alpha;  // v = x - alpha e_k, kept in place
        double vv = 0;
        for (std::size_t r = k; r < N; ++r) vv += ck[r] * ck[r];
        auto reflect = [&](double* col) {
            double s = 0;
            for (std::size_t r = k; r < N; ++r) s += ck[r] * col[r];
            s = 2 * s / vv;
            for (std::size_t r = k; r < N; ++r) col[r] -= s * ck[r];
        };
        for (std::size_t c = k + 1; c < P; ++c) reflect(&a[c * N]);
        reflect(b.data());
        ck[k] = alpha;  // the diagonal of R; the rest of the column is no longer needed
    }
    std::vector<double> x(P);
    for (std::size_t k = P; k-- > 0;) {
        double s = b[k];
        for (std::size_t c = k + 1; c < P; ++c) s -= a[c * N + k] * x[c];
        x[k] = s / a[k * N + k];
    }
    // Residual variance from the part of b outside the column space.
    double rss = 0;
    for (std::size_t r = P; r < N; ++r) rss += b[r] * b[r];
    const double s2 = N > P ? rss / static_cast<double>(N - P) : 0.0;
    // diag((R^T R)^-1) = squared row norms of R^-1, R^-1 by back-substitution per column.
    std::vector<double> var(P, 0.0);
    std::vector<double> e(P);
    for (std::size_t j = 0; j < P; ++j) {  // column j of R^-1
        for (std::size_t k = P; k-- > 0;) {
            double s = k == j ? 1.0 : 0.0;
            for (std::size_t c = k + 1; c < P; ++c) s -= a[c * N + k] * e[c];
            e[k] = s / a[k * N + k];
        }
        for (std::size_t k = 0; k < P; ++k) var[k] += e[k] * e[k];
    }
    for (std::size_t k = 0; k < P; ++k) {  // back from the unit-length columns
        Coef->SetVal(static_cast<int>(k) + 1, x[k] / length[k]);
        StdErr->SetVal(static_cast<int>(k) + 1, std::sqrt(s2 * var[k]) / length[k]);
    }
    return true;
}
