// Savitzky-Golay smoothing and derivatives: the coefficient tables against their
// formulas and published normalisers, the filters on polynomials, and the checks of
// the arguments in their order.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "numerics/SavitzkyGolay.h"
#include "numerics/Vector.h"

namespace smoothing_test {

// Filters run over a range of a vector counted from 1 and write into a second vector that the test
// has sized. The tables are checked first in whole numbers, then the filters on lines and
// parabolas whose answers are known, and then against a separate least-squares fit on random data.
// The last test covers the range handling and the refusals, using a marker value in the output to
// show that a refused call writes nothing.
void Fill(TVector& v, int n, double (*f)(int)) {
    v.Resize(n);
    for (int k = 1; k <= n; ++k) v.SetVal(k, f(k));
}

TEST(Smoothing, TablesFollowTheirFormulasAndPublishedRows) {
    // Row r serves half-width m = r + 2, that is lengths 5 to 25. Entry 0 is the normaliser, entry
    // 1 the centre coefficient and entry j + 1 the coefficient at distance j. Multiplying both
    // sides out keeps the comparison free of rounding.
    for (int row = 0; row < 11; ++row) {
        const long long m = row + 2;
        const auto& s = GolayPoly[static_cast<std::size_t>(row)];
        const auto& d = Golay2ndDeriv[static_cast<std::size_t>(row)];
        // The coefficients are symmetric, so the centre counts once and each other one twice. For
        // length 5 this is 17 + 2 * 12 - 2 * 3 = 35, the normaliser.
        long long weight = s[1];
        for (long long j = 0; j <= m; ++j) {
            // c_j * den == N * num exactly.
            EXPECT_EQ(s[static_cast<std::size_t>(j + 1)] * (2 * m + 1) * (4 * m * m + 4 * m - 3),
                      s[0] * 3 * (3 * m * m + 3 * m - 1 - 5 * j * j));
            EXPECT_EQ(d[static_cast<std::size_t>(j + 1)] * m * (m + 1) * (2 * m - 1) * (2 * m + 1) * (2 * m + 3),
                      d[0] * 30 * (3 * j * j - m * (m + 1)));
            if (j > 0) weight += 2 * s[static_cast<std::size_t>(j + 1)];
        }
        EXPECT_EQ(weight, s[0]);  // a constant stays constant
        // Entries after m + 1 are unused in a row of 14, and the or is 0 only if both tables hold
        // 0 there.
        for (std::size_t k = static_cast<std::size_t>(m) + 2; k < 14; ++k) EXPECT_EQ(s[k] | d[k], 0);
    }
    EXPECT_EQ(GolayPoly[0][0], 35);
    EXPECT_EQ(GolayPoly[0][3], -3);
    EXPECT_EQ(GolayPoly[10][13], -253);
    EXPECT_EQ(Golay2ndDeriv[1][4], 5);
    EXPECT_EQ(Golay2ndDeriv[10][1], -52);
    EXPECT_EQ(Golay2ndDeriv[10][0], 26910);
}

TEST(Smoothing, FiltersReproducePolynomialsAndFillTheEnds) {
    TVector line(nullptr), square(nullptr), out(nullptr);
    Fill(line, 10, [](int k) { return static_cast<double>(k); });
    out.Resize(10);
    PolynomialSmooth(&line, 1, 10, &out, 5);
    // Only positions 3 to 8 have two neighbours on each side. The two places at either end repeat
    // the nearest computed value.
    const double want[] = {3, 3, 3, 4, 5, 6, 7, 8, 8, 8};
    for (int k = 1; k <= 10; ++k) EXPECT_NEAR(out.GetVal(k), want[k - 1], 1e-12) << k;
    Fill(line, 30, [](int k) { return 2.0 * k; });
    out.Resize(30);
    for (int L : {5, 7, 25}) {
        FirstDeriv(&line, 1, 30, &out, L);
        for (int k = 1; k <= 30; ++k) EXPECT_NEAR(out.GetVal(k), 2, 1e-12);
    }
    Fill(square, 30, [](int k) { return static_cast<double>(k) * k; });
    for (int L : {5, 11, 25}) {
        SecondDeriv(&square, 1, 30, &out, L);
        // The second derivative of k * k is 2 everywhere, so the filled ends can be compared as
        // well.
        for (int k = 1; k <= 30; ++k) EXPECT_NEAR(out.GetVal(k), 2, 1e-10) << L;
        PolynomialSmooth(&square, 1, 30, &out, L);  // a quadratic passes unchanged
        // The ends repeat a neighbouring value and would not equal k * k, so only full windows are
        // compared, 3 to 28 for length 5.
        for (int k = L / 2 + 1; k <= 30 - L / 2; ++k) EXPECT_NEAR(out.GetVal(k), k * k, 1e-9);
    }
}

TEST(Smoothing, SmoothingEqualsALocalQuadraticFitOnRandomData) {
    std::mt19937 gen(5);
    std::normal_distribution<double> u(0, 1);
    TVector v(nullptr), out(nullptr);
    v.Resize(40);
    out.Resize(40);
    for (int k = 1; k <= 40; ++k) v.SetVal(k, u(gen));
    PolynomialSmooth(&v, 1, 40, &out, 9);
    // Independent: least-squares quadratic through the 9 points around k, value at k,
    // from the centred normal equations (odd moments vanish).
    const int m = 4;
    // For m = 4 the sums are 60 and 708.
    double s2 = 0, s4 = 0;
    for (int j = -m; j <= m; ++j) {
        s2 += j * j;
        s4 += j * j * j * j;
    }
    // Four points are needed on each side, which limits k to 5 to 36 out of 40.
    for (int k = 5; k <= 36; ++k) {
        double sy = 0, sjjy = 0;
        for (int j = -m; j <= m; ++j) {
            sy += v.GetVal(k + j);
            sjjy += j * j * v.GetVal(k + j);
        }
        // The model a + c * j * j gives sy = n * a + c * s2 and sjjy = s2 * a + c * s4.
        // Eliminating a yields c with the denominator 708 - 3600 / 9 = 308. The linear term drops
        // out and does not affect the value at the centre.
        const double n = 2 * m + 1;
        const double c = (sjjy - s2 / n * sy) / (s4 - s2 * s2 / n);
        const double a = (sy - c * s2) / n;
        EXPECT_NEAR(out.GetVal(k), a, 1e-12) << k;
    }
}

TEST(Smoothing, RangesAreClampedAndArgumentsCheckedInOrder) {
    TVector v(nullptr), out(nullptr), a(nullptr), b(nullptr);
    Fill(v, 10, [](int k) { return static_cast<double>(k); });
    out.Resize(10);
    a.Resize(10);
    b.Resize(10);
    // 0 to 1000 is cut to 1 to 10, and 10 to 1 is turned round, so both calls must give the same
    // output.
    PolynomialSmooth(&v, 0, 1000, &a, 5);
    PolynomialSmooth(&v, 10, 1, &b, 5);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(a.GetVal(k), b.GetVal(k));
    EXPECT_EQ(a.GetVal(5), 5.0);
    // A marker that the filters would not produce from this data, checked again after the refused
    // calls.
    out.Fill(-1);
    // Five points are refused for length 5 but pass for length 4, which then fails the length
    // test. With three points the range is reported first although the length is wrong too. Length
    // 6 is within the limits and fails only for being even.
    struct {
        int first, last, length;
        const char* message;
    } const cases[] = {
        {1, 5, 5, "PolynomialSmooth: specified range for smoothing is smaller than the length of the polynomial"},
        {1, 5, 4, "PolynomialSmooth: length of polynomial is out of range"},  // the range test passes first
        {1, 3, 4, "PolynomialSmooth: specified range for smoothing is smaller than the length of the polynomial"},
        {1, 10, 3, "PolynomialSmooth: length of polynomial is out of range"},
        {1, 10, 6, "PolynomialSmooth: length of polynomial must be odd"},
    };
    for (const auto& c : cases) {
        try {
            PolynomialSmooth(&v, c.first, c.last, &out, c.length);
            ADD_FAILURE() << c.message;
        } catch (const EZelMath2Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    Fill(v, 40, [](int k) { return static_cast<double>(k); });
    // 25 is the longest length the tables hold.
    EXPECT_THROW(SecondDeriv(&v, 1, 40, &out, 27), EZelMath2Error);
    EXPECT_THROW(FirstDeriv(nullptr, 1, 40, &out, 5), EZelMath2Error);
    EXPECT_THROW(FirstDeriv(&v, 1, 40, nullptr, 5), EZelMath2Error);
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(out.GetVal(k), -1.0);  // nothing written
    int notices = 0;
    out.OnChange = [&](TObject*) { ++notices; };
    FirstDeriv(&v, 1, 10, &out, 5);
    // One notice for the whole call, not one for each element written.
    EXPECT_EQ(notices, 1);
}

}  // namespace smoothing_test
