#include "numerics/CubicSplines.h"

#include <algorithm>
#include <cmath>

#include "numerics/Vector.h"

namespace zel {

namespace {

bool StrictlyIncreasing(const std::vector<double>& x) {
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!std::isfinite(x[i]) || (i > 0 && !(x[i] > x[i - 1]))) return false;
    return true;
}

bool AllFinite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double e) { return std::isfinite(e); });
}

std::vector<double> Widths(const std::vector<double>& x) {
    std::vector<double> h(x.size() - 1);
    for (std::size_t i = 0; i + 1 < x.size(); ++i) h[i] = x[i + 1] - x[i];
    return h;
}

// Solves a tridiagonal system (sub-, main and super-diagonal) in place of rhs.
void SolveTridiagonal(std::vector<double> sub, std::vector<double> diag, std::vector<double> super,
                      std::vector<double>& rhs) {
    const std::size_t n = diag.size();
    for (std::size_t i = 1; i < n; ++i) {
        const double m = sub[i] / diag[i - 1];
        diag[i] -= m * super[i - 1];
        rhs[i] -= m * rhs[i - 1];
    }
    rhs[n - 1] /= diag[n - 1];
    for (std::size_t i = n - 1; i-- > 0;) rhs[i] = (rhs[i] - super[i] * rhs[i + 1]) / diag[i];
}

// Solves A u = b for a symmetric positive definite A with two bands above the
// diagonal (d the diagonal, e the first and f the second band) by A = L D L^T.
std::vector<double> SolvePentadiagonal(const std::vector<double>& d, const std::vector<double>& e,
                                       const std::vector<double>& f, std::vector<double> b) {
    const std::size_t m = d.size();
    std::vector<double> D(m), l1(m), l2(m);  // l1[j] = L(j, j-1), l2[j] = L(j, j-2)
    for (std::size_t j = 0; j < m; ++j) {
        if (j >= 2) l2[j] = f[j - 2] / D[j - 2];
        if (j >= 1) l1[j] = (e[j - 1] - (j >= 2 ? l2[j] * l1[j - 1] * D[j - 2] : 0.0)) / D[j - 1];
        D[j] = d[j] - (j >= 1 ? l1[j] * l1[j] * D[j - 1] : 0.0) - (j >= 2 ? l2[j] * l2[j] * D[j - 2] : 0.0);
    }
    for (std::size_t j = 0; j < m; ++j) {
        if (j >= 1) b[j] -= l1[j] * b[j - 1];
        if (j >= 2) b[j] -= l2[j] * b[j - 2];
    }
    for (std::size_t j = 0; j < m; ++j) b[j] /= D[j];
    for (std::size_t j = m; j-- > 0;) {
        if (j + 1 < m) b[j] -= l1[j + 1] * b[j + 1];
        if (j + 2 < m) b[j] -= l2[j + 2] * b[j + 2];
    }
    return b;
}

}  // namespace

double SplineCurve::Evaluate(double t) const {
    const std::size_t n = x.size();
    // The piece k with x[k] <= t < x[k+1]; the end pieces go on outside the knots.
    const auto upper = std::upper_bound(x.begin(), x.end(), t);
    std::size_t k = upper == x.begin() ? 0 : static_cast<std::size_t>(upper - x.begin()) - 1;
    k = std::min(k, n - 2);
    const double h = x[k + 1] - x[k];
    const double a = (x[k + 1] - t) / h, b = (t - x[k]) / h;
    return a * f[k] + b * f[k + 1] + ((a * a * a - a) * g[k] + (b * b * b - b) * g[k + 1]) * h * h / 6;
}

std::optional<SplineCurve> InterpolatingSpline(const std::vector<double>& x, const std::vector<double>& y,
                                               SplineEnd first, SplineEnd last) {
    const std::size_t n = x.size();
    if (n < 2 || y.size() != n || !StrictlyIncreasing(x)) return std::nullopt;
    const std::vector<double> h = Widths(x);
    std::vector<double> sub(n), diag(n), super(n), rhs(n);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        sub[i] = h[i - 1];
        diag[i] = 2 * (h[i - 1] + h[i]);
        super[i] = h[i];
        rhs[i] = 6 * ((y[i + 1] - y[i]) / h[i] - (y[i] - y[i - 1]) / h[i - 1]);
    }
    if (first.natural) {
        diag[0] = 1;
    } else {  // s'(x0) = slope
        diag[0] = 2 * h[0];
        super[0] = h[0];
        rhs[0] = 6 * ((y[1] - y[0]) / h[0] - first.slope);
    }
    if (last.natural) {
        diag[n - 1] = 1;
    } else {
        sub[n - 1] = h[n - 2];
        diag[n - 1] = 2 * h[n - 2];
        rhs[n - 1] = 6 * (last.slope - (y[n - 1] - y[n - 2]) / h[n - 2]);
    }
    SolveTridiagonal(sub, diag, super, rhs);
    return SplineCurve{x, y, rhs};
}

// With Q the n x (n-2) matrix of second divided differences and R the tridiagonal
// matrix of the integral of the squared second derivative, the minimiser has second
// derivatives g = p u at the inner knots and values f = y - (1 - p) Q u, where
// (p R + (1 - p) Q^T Q) u = Q^T y.
std::optional<SplineCurve> PenalizedSpline(const std::vector<double>& x, const std::vector<double>& y, double p) {
    const std::size_t n = x.size();
    if (n < 2 || y.size() != n || !StrictlyIncreasing(x) || !AllFinite(y) || !(p >= 0 && p <= 1))
        return std::nullopt;
    SplineCurve s{x, y, std::vector<double>(n, 0.0)};
    if (n == 2) return s;
    const std::vector<double> h = Widths(x);
    const std::size_t m = n - 2;
    // Column j of Q has q0[j], q1[j], q2[j] in rows j, j+1, j+2.
    std::vector<double> q0(m), q1(m), q2(m);
    for (std::size_t j = 0; j < m; ++j) {
        q0[j] = 1 / h[j];
        q1[j] = -1 / h[j] - 1 / h[j + 1];
        q2[j] = 1 / h[j + 1];
    }
    std::vector<double> d(m), e(m), f(m), rhs(m);
    for (std::size_t j = 0; j < m; ++j) {
        d[j] = p * (h[j] + h[j + 1]) / 3 + (1 - p) * (q0[j] * q0[j] + q1[j] * q1[j] + q2[j] * q2[j]);
        if (j + 1 < m) e[j] = p * h[j + 1] / 6 + (1 - p) * (q1[j] * q0[j + 1] + q2[j] * q1[j + 1]);
        if (j + 2 < m) f[j] = (1 - p) * q2[j] * q0[j + 2];
        rhs[j] = q0[j] * y[j] + q1[j] * y[j + 1] + q2[j] * y[j + 2];
    }
    const std::vector<double> u = SolvePentadiagonal(d, e, f, rhs);
    for (std::size_t j = 0; j < m; ++j) {
        s.f[j] -= (1 - p) * q0[j] * u[j];
        s.f[j + 1] -= (1 - p) * q1[j] * u[j];
        s.f[j + 2] -= (1 - p) * q2[j] * u[j];
        s.g[j + 1] = p * u[j];
    }
    // Values near the largest a double holds can overflow on the way.
    if (!AllFinite(s.f) || !AllFinite(s.g)) return std::nullopt;
    return s;
}

}  // namespace zel

bool PenalizedCubicSpline(const TVector* X, const TVector* Y, double p, TVector* Fitted, TVector* SecondDerivs) {
    if (!X || !Y || !Fitted || !SecondDerivs || X->NrOfElem() != Y->NrOfElem()) return false;
    std::vector<double> x, y;
    for (int i = 1; i <= X->NrOfElem(); ++i) {
        x.push_back(X->GetVal(i));
        y.push_back(Y->GetVal(i));
    }
    const std::optional<zel::SplineCurve> s = zel::PenalizedSpline(x, y, p);
    if (!s) return false;
    const int n = static_cast<int>(x.size());
    Fitted->Resize(n);
    SecondDerivs->Resize(n);
    for (int i = 1; i <= n; ++i) {
        Fitted->SetVal(i, s->f[static_cast<std::size_t>(i - 1)]);
        SecondDerivs->SetVal(i, s->g[static_cast<std::size_t>(i - 1)]);
    }
    return true;
}
