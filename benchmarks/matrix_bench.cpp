// The matrix's product and inverse of order 500 against the same work written
// plainly with loops over a std::vector (row by row, i-j-k product, Gauss-Jordan
// elimination with partial pivoting), on the same diagonally dominant data.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "numerics/Matrix.h"

namespace {

constexpr int kOrder = 500;

// Hashes the column and row into a repeatable value, so both implementations get identical data
// without a stored table. For c = 1, r = 1 the seed is 112648, the shifts leave a remainder of 56
// modulo 2000, v is -0.944 and the diagonal entry becomes 499.056.
double Entry(int c, int r) {
    // Unsigned, so that the left shifts below drop their high bits instead of overflowing.
    std::uint32_t x = static_cast<std::uint32_t>(c * 7919 + r * 104729);
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The remainder 0..1999 maps to -1..0.999 in steps of 0.001.
    const double v = static_cast<double>(x % 2000) / 1000 - 1;
    return c == r ? v + kOrder : v;
}

void Fill(TMatrix& m) {
    m.Resize(kOrder, kOrder);
    // TMatrix indices start at 1 and name the column first.
    for (int c = 1; c <= kOrder; ++c)
        for (int r = 1; r <= kOrder; ++r) m.SetVal(c, r, Entry(c, r));
}

// a[i * n + j] = a(i, j), row i = matrix row i.
std::vector<double> Plain() {
    std::vector<double> a(static_cast<std::size_t>(kOrder) * kOrder);
    for (int i = 0; i < kOrder; ++i)
        for (int j = 0; j < kOrder; ++j) a[static_cast<std::size_t>(i) * kOrder + j] = Entry(j + 1, i + 1);
    return a;
}

void BM_MatrixMultiply500(benchmark::State& state) {
    TMatrix a(nullptr), b(nullptr), res(nullptr);
    Fill(a);
    Fill(b);
    // Sized before the loop, so the timed part starts with a result matrix of the right order.
    res.Resize(kOrder, kOrder);
    for (auto _ : state) {
        a.Multiply(&b, &res);
        benchmark::DoNotOptimize(res.GetVal(1, 1));
    }
}
BENCHMARK(BM_MatrixMultiply500)->Unit(benchmark::kMillisecond);

void BM_PlainMultiply500(benchmark::State& state) {
    const std::vector<double> a = Plain(), b = Plain();
    std::vector<double> c(a.size());
    const int n = kOrder;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double s = 0;
                // k steps along a row of a but down a column of b, so successive reads of b lie
                // 500 doubles, or 4000 bytes, apart.
                for (int k = 0; k < n; ++k)
                    s += a[static_cast<std::size_t>(i) * n + k] * b[static_cast<std::size_t>(k) * n + j];
                c[static_cast<std::size_t>(i) * n + j] = s;
            }
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_PlainMultiply500)->Unit(benchmark::kMillisecond);

void BM_MatrixInvert500(benchmark::State& state) {
    TMatrix source(nullptr), m(nullptr);
    Fill(source);
    for (auto _ : state) {
        // Gives every inversion the same input, whatever the previous Invert left in m. The copy
        // is timed, as it is in the plain version.
        m.Clone(&source);
        benchmark::DoNotOptimize(m.Invert());
    }
}
BENCHMARK(BM_MatrixInvert500)->Unit(benchmark::kMillisecond);

void BM_PlainInvert500(benchmark::State& state) {
    const std::vector<double> source = Plain();
    const int n = kOrder;
    for (auto _ : state) {
        // The elimination overwrites its input, so it works on a fresh copy.
        std::vector<double> a = source;
        std::vector<double> inv(a.size(), 0.0);
        // inv starts as the identity and receives every row operation applied to a; once a has
        // been reduced to the identity, inv holds the inverse.
        for (int i = 0; i < n; ++i) inv[static_cast<std::size_t>(i) * n + i] = 1;
        for (int col = 0; col < n; ++col) {
            // Looks for the largest absolute value from the diagonal down; the rows above have
            // already served as pivot rows and must stay in place.
            int p = col;
            for (int i = col + 1; i < n; ++i)
                if (std::fabs(a[static_cast<std::size_t>(i) * n + col]) >
                    std::fabs(a[static_cast<std::size_t>(p) * n + col]))
                    p = i;
            // Both matrices swap the same rows, otherwise inv would no longer match the operations
            // done on a.
            if (p != col)
                for (int j = 0; j < n; ++j) {
                    std::swap(a[static_cast<std::size_t>(p) * n + j], a[static_cast<std::size_t>(col) * n + j]);
                    std::swap(inv[static_cast<std::size_t>(p) * n + j], inv[static_cast<std::size_t>(col) * n + j]);
                }
            // Kept in a variable because the loop overwrites this element at j == col, and the
            // later columns still need the old value. The division needs a nonzero pivot, which
            // the large diagonal of about 500 provides.
            const double pivot = a[static_cast<std::size_t>(col) * n + col];
            for (int j = 0; j < n; ++j) {
                a[static_cast<std::size_t>(col) * n + j] /= pivot;
                inv[static_cast<std::size_t>(col) * n + j] /= pivot;
            }
            // Clears the column above the diagonal as well as below it, so no back substitution is
            // needed afterwards.
            for (int i = 0; i < n; ++i) {
                if (i == col) continue;
                // Saved first, since the subtraction turns this element to zero at j == col while
                // the rest of the row still needs the factor.
                const double f = a[static_cast<std::size_t>(i) * n + col];
                for (int j = 0; j < n; ++j) {
                    a[static_cast<std::size_t>(i) * n + j] -= f * a[static_cast<std::size_t>(col) * n + j];
                    inv[static_cast<std::size_t>(i) * n + j] -= f * inv[static_cast<std::size_t>(col) * n + j];
                }
            }
        }
        benchmark::DoNotOptimize(inv.data());
    }
}
BENCHMARK(BM_PlainInvert500)->Unit(benchmark::kMillisecond);

}  // namespace
