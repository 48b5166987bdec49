/*
 * Slides an odd window over a stretch of a vector and replaces each point by a weighted sum of its
 * neighbours. The three public functions only pick the filter and the error texts; Run checks the
 * arguments, computes all values and then stores them. Smoothing and second derivative take
 * integer weights from the two tables, while the first derivative uses the offsets themselves as
 * weights.
 */
#include "numerics/SavitzkyGolay.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "numerics/Vector.h"
#include "numerics/ZelError.h"

using zel::ThrowMath2Error;

namespace {

constexpr std::array<std::int64_t, 11> kSmoothNorm{35, 21, 231, 429, 143, 1105, 323, 2261, 3059, 805, 5175};
constexpr std::array<std::int64_t, 11> kDeriv2Norm{7, 42, 462, 429, 1001, 6188, 3876, 6783, 33649, 17710, 26910};

// Coefficients over the published normalisers; every division is exact.
constexpr TGolayTable MakeTable(bool second) {
    // For window 5 (m = 2) the smoothing row is 35, 17, 12, -3 and the second derivative row 7,
    // -2, -1, 2. Only offsets 0 to m are stored, since the weights are symmetric.
    TGolayTable t{};
    for (std::int64_t row = 0; row < 11; ++row) {
        const std::int64_t m = row + 2;
        const std::int64_t N = second ? kDeriv2Norm[row] : kSmoothNorm[row];
        t[row][0] = static_cast<std::int32_t>(N);
        for (std::int64_t j = 0; j <= m; ++j) {
            const std::int64_t num = second ? 30 * (3 * j * j - m * (m + 1)) : 3 * (3 * m * m + 3 * m - 1 - 5 * j * j);
            const std::int64_t den = second ? m * (m + 1) * (2 * m - 1) * (2 * m + 1) * (2 * m + 3)
                                            : (2 * m + 1) * (4 * m * m + 4 * m - 3);
            t[row][j + 1] = static_cast<std::int32_t>(num * N / den);
        }
    }
    return t;
}

enum class Filter { smooth, first, second };

// Lets the shared checks in Run report under the name and wording of the public function called.
struct Names {
    const char* routine;
    const char* range;
};

// Results gather in a local array before the first write, so source and destination may be the
// same vector.
void Run(Filter f, const Names& names, const TVector* src, int first, int last, TVector* dst, int length) {
    if (!src || !dst) ThrowMath2Error(names.routine, "either SourceVec or DestVec is undefined");
    const int n = src->NrOfElem();
    // Clamping and swapping let the bounds come in either order or reach beyond the vector.
    first = std::clamp(first, 1, n);
    last = std::clamp(last, 1, n);
    if (first > last) std::swap(first, last);
    // Guarantees a stretch longer than the window, so the main loop yields at least one value for
    // the ends to copy.
    if (length > last - first) ThrowMath2Error(names.routine, names.range);
    if (length < 5 || length > 25) ThrowMath2Error(names.routine, "length of polynomial is out of range");
    if (length % 2 == 0) ThrowMath2Error(names.routine, "length of polynomial must be odd");
    const int m = length / 2;
    // Lengths 5 to 25 give m = 2 to 12 and rows 0 to 10.
    const auto& row = (f == Filter::second ? Golay2ndDeriv : GolayPoly)[static_cast<std::size_t>(m - 2)];
    // Equals twice the sum of the squares 1 to m, the denominator of a least-squares slope: 10 for
    // m = 2.
    const double slopeNorm = m * (m + 1) * (2 * m + 1) / 3.0;
    const int count = last - first + 1;
    std::vector<double> out(static_cast<std::size_t>(count));
    // Only points with a full window inside the stretch are computed; samples outside it are not
    // read.
    for (int i = first + m; i <= last - m; ++i) {
        double v = 0;
        if (f == Filter::first) {
            // Samples 1, 2, 3, 4, 5 give (2 + 2 * 4) / 10 = 1.
            for (int j = 1; j <= m; ++j) v += j * (src->GetVal(i + j) - src->GetVal(i - j));
            v /= slopeNorm;
        } else {
            // The squares 4, 1, 0, 1, 4 give a second derivative of (0 - 2 + 16) / 7 = 2.
            v = row[1] * src->GetVal(i);
            for (int j = 1; j <= m; ++j) v += row[static_cast<std::size_t>(j + 1)] * (src->GetVal(i + j) + src->GetVal(i - j));
            v /= row[0];
        }
        out[static_cast<std::size_t>(i - first)] = v;
    }
    // With window 5 and ten elements, out[2] to out[7] are computed; 0 and 1 copy out[2], 8 and 9
    // copy out[7].
    for (int k = 0; k < m; ++k) {
        out[static_cast<std::size_t>(k)] = out[static_cast<std::size_t>(m)];
        out[static_cast<std::size_t>(count - 1 - k)] = out[static_cast<std::size_t>(count - 1 - m)];
    }
    // Quietly, then one change notice for the whole stretch.
    auto notice = std::move(dst->OnChange);
    for (int k = 0; k < count; ++k) dst->SetVal(k + 1, out[static_cast<std::size_t>(k)]);
    // The handler must be back before Changed(), or the single notice would miss it.
    dst->OnChange = std::move(notice);
    dst->Changed();
}

}  // namespace

// Both tables are constant-initialised, so they are ready before any start-up code that runs a
// filter.
const TGolayTable GolayPoly = MakeTable(false);
const TGolayTable Golay2ndDeriv = MakeTable(true);

void PolynomialSmooth(const TVector* SourceVec, int FirstElem, int LastElem, TVector* DestVec, int Length) {
    Run(Filter::smooth,
        {"PolynomialSmooth", "specified range for smoothing is smaller than the length of the polynomial"},
        SourceVec, FirstElem, LastElem, DestVec, Length);
}

void FirstDeriv(const TVector* SourceVec, int FirstElem, int LastElem, TVector* DestVec, int Length) {
    Run(Filter::first, {"FirstDeriv", "specified range for calculation is smaller than the length of the polynomial"},
        SourceVec, FirstElem, LastElem, DestVec, Length);
}

void SecondDeriv(const TVector* SourceVec, int FirstElem, int LastElem, TVector* DestVec, int Length) {
    Run(Filter::second, {"SecondDeriv", "specified range for smoothing is smaller than the length of the polynomial"},
        SourceVec, FirstElem, LastElem, DestVec, Length);
}
