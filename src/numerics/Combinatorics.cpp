/*
 * Steps combinations and permutations in place and finds the nearest array value by a linear scan.
 * The byte vectors carry their length in element 0 and the values from element 1 on. Stepping
 * returns false, with the vector unchanged, for malformed input or after the last arrangement.
 */
#include "numerics/Combinatorics.h"

#include <cmath>

namespace {

// The smallest value v of p[1..m] moves right one place per call. Once at the end, the others are
// stepped recursively and v returns to the front: 1 2 3, 2 1 3, 2 3 1, 1 3 2, 3 1 2, 3 2 1.
bool NextPermutationFrom(std::vector<std::uint8_t>& p, int n, int m) {
    if (m == 1) return false;
    const int v = n + 1 - m;
    int i = 1;
    while (i <= m && p[i] != v) ++i;
    if (i > m) return false;
    if (i < m) {
        std::swap(p[i], p[i + 1]);
        return true;
    }
    const bool stepped = NextPermutationFrom(p, n, m - 1);
    if (stepped) {
        for (int j = m; j >= 2; --j) p[j] = p[j - 1];
        p[1] = static_cast<std::uint8_t>(v);
    }
    return stepped;
}

}  // namespace

bool NextCombination(std::vector<std::uint8_t>& Combination, int MaxNum) {
    auto& c = Combination;
    if (c.empty()) return false;
    const int k = c[0];
    const int n = MaxNum;
    if (k < 1 || k > n || n > 255 || static_cast<int>(c.size()) <= k) return false;
    for (int i = k; i >= 1; --i) {
        // Place i can reach at most n - k + i, leaving room for the larger values after it. With k
        // = 3 and n = 5, 1 4 5 becomes 2 3 4.
        if (c[i] < n - k + i) {
            ++c[i];
            for (int j = i + 1; j <= k; ++j) c[j] = static_cast<std::uint8_t>(c[j - 1] + 1);
            return true;
        }
    }
    return false;
}

bool NextPermutation(std::vector<std::uint8_t>& Perm) {
    if (Perm.empty()) return false;
    const int n = Perm[0];
    if (n < 1 || static_cast<int>(Perm.size()) <= n) return false;
    std::vector<bool> seen(static_cast<std::size_t>(n) + 1, false);
    for (int i = 1; i <= n; ++i) {
        if (Perm[i] < 1 || Perm[i] > n || seen[Perm[i]]) return false;
        seen[Perm[i]] = true;
    }
    return NextPermutationFrom(Perm, n, n);
}

int IndexOfNearestArrayValue(double Value, const std::vector<double>& Data) {
    int best = -1;
    double bestDiff = 1.7e308;
    for (int i = 0; i < static_cast<int>(Data.size()); ++i) {
        const double d = std::fabs(Value - Data[i]);
        // A tie keeps the lower index, and empty Data gives -1.
        if (d < bestDiff) {
            bestDiff = d;
            best = i;
        }
    }
    return best;
}

int IndexOfNearestArrayValue(int Value, const std::vector<int>& Data) {
    int best = -1;
    double bestDiff = 1.7e308;
    for (int i = 0; i < static_cast<int>(Data.size()); ++i) {
        // Subtracting as double avoids integer overflow for values far apart.
        const double d = std::fabs(static_cast<double>(Value) - Data[i]);
        if (d < bestDiff) {
            bestDiff = d;
            best = i;
        }
    }
    return best;
}
