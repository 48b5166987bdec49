// Nearest-neighbour search, kNN estimates, mean kNN distances and Gaussian kernels:
// the limits and ties, and a random search against a full sort.
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/Matrix.h"
#include "numerics/NearestNeighbors.h"
#include "numerics/Vector.h"

namespace nearest_neighbors_test {

// Objects 1..n on a line at x = 1..n.
void Line(TMatrix& m, int n) {
    m.Resize(1, n);
    for (int r = 1; r <= n; ++r) m.SetVal(1, r, r);
}

TEST(NearestNeighbors, LimitsAndTies) {
    TMatrix data(nullptr), result(nullptr);
    TVector q(nullptr);
    q.Resize(1);
    Line(data, 80);
    result.Resize(2, 80);
    struct {
        int objects, k, reported;
    } const cases[] = {{80, 60, 50}, {80, 5, 5}, {3, 10, 3}, {80, 0, 0}};
    for (const auto& c : cases) {
        Line(data, c.objects);
        result.Fill(-1);
        FindNearestNeighbors(c.k, &data, 1, c.objects, &q, &result, nullptr);
        int reported = 0;
        while (reported < 80 && result.GetVal(1, reported + 1) != -1) ++reported;
        EXPECT_EQ(reported, c.reported) << c.k;
    }
    // Objects 2 and 4 are both 1 away from 3: the later one comes first.
    Line(data, 5);
    q.SetVal(1, 3);
    FindNearestNeighbors(3, &data, 1, 5, &q, &result, nullptr);
    EXPECT_EQ(result.GetVal(1, 1), 3.0);
    EXPECT_EQ(result.GetVal(1, 2), 4.0);
    EXPECT_EQ(result.GetVal(1, 3), 2.0);
    EXPECT_EQ(result.GetVal(2, 3), 1.0);
    // Rows beyond the data are no objects, even when they would be nearest.
    q.SetVal(1, 0);
    FindNearestNeighbors(1, &data, -3, 99, &q, &result, nullptr);
    EXPECT_EQ(result.GetVal(1, 1), 1.0);
    // A distance function replaces the Euclidean one.
    FindNearestNeighbors(1, &data, 1, 5, nullptr, &result, [](int i) { return std::fabs(i - 4.2); });
    EXPECT_EQ(result.GetVal(1, 1), 4.0);
}

TEST(NearestNeighbors, SearchAgreesWithAFullSortOnRandomData) {
    std::mt19937 gen(9);
    std::uniform_real_distribution<double> u(0, 1);
    TMatrix data(nullptr), result(nullptr);
    data.Resize(3, 400);
    for (int r = 1; r <= 400; ++r)
        for (int c = 1; c <= 3; ++c) data.SetVal(c, r, u(gen));
    TVector q(nullptr);
    q.Resize(3);
    for (int c = 1; c <= 3; ++c) q.SetVal(c, u(gen));
    result.Resize(2, 20);
    FindNearestNeighbors(20, &data, 1, 400, &q, &result, nullptr);
    std::vector<std::pair<double, int>> all;
    for (int r = 1; r <= 400; ++r) {
        double s = 0;
        for (int c = 1; c <= 3; ++c) s += std::pow(data.GetVal(c, r) - q.GetVal(c), 2);
        all.emplace_back(std::sqrt(s), r);
    }
    std::sort(all.begin(), all.end());
    for (int r = 1; r <= 20; ++r) {
        EXPECT_EQ(result.GetVal(1, r), all[static_cast<std::size_t>(r - 1)].second);
        EXPECT_NEAR(result.GetVal(2, r), all[static_cast<std::size_t>(r - 1)].first, 1e-15);
    }
}

TEST(NearestNeighbors, Estimates) {
    TMatrix data(nullptr);
    TVector target(nullptr), q(nullptr);
    Line(data, 6);
    target.Resize(6);
    for (int i = 1; i <= 6; ++i) target.SetVal(i, 10 * i);
    q.Resize(1);
    q.SetVal(1, 3.4);
    double est, md;
    struct {
        TKnnWMode mode;
        double width, estimate;
    } const cases[] = {
        {kwmAverage, 1, (30 + 40 + 20) / 3.0},
        {kwmMedian, 1, 30},
        // distances 0.4, 0.6, 1.4; mean 0.8; linear weights 0.5, 0.25, 0 with width 1
        {kwmLinear, 1, (0.5 * 30 + 0.25 * 40) / 0.75},
        {kwmLinear, 0.1, 0},
        {kwmGauss, 1,
         (30 * std::exp(-0.25) + 40 * std::exp(-0.5625) + 20 * std::exp(-3.0625)) /
             (std::exp(-0.25) + std::exp(-0.5625) + std::exp(-3.0625))},
    };
    for (const auto& c : cases) {
        EstimateByKNN(&data, &target, 3, c.mode, c.width, &q, est, md);
        EXPECT_NEAR(est, c.estimate, 1e-12) << c.mode;
        EXPECT_NEAR(md, 0.8, 1e-12);
    }
    // All neighbours on the query: the plain mean in the Gaussian weighting.
    data.Resize(1, 3);
    data.Fill(2);
    q.SetVal(1, 2);
    EstimateByKNN(&data, &target, 3, kwmGauss, 1, &q, est, md);
    EXPECT_EQ(md, 0.0);
    EXPECT_NEAR(est, 20, 1e-12);
    // No neighbours asked for; weights that all underflow.
    EstimateByKNN(&data, &target, 0, kwmGauss, 1, &q, est, md);
    EXPECT_EQ(est, 0.0);
    Line(data, 6);
    q.SetVal(1, 3.4);
    EstimateByKNN(&data, &target, 3, kwmGauss, 1e200, &q, est, md);
    EXPECT_EQ(est, 30.0);  // the nearest neighbour's value
}

TEST(NearestNeighbors, MeanDistancesAndKernels) {
    TMatrix data(nullptr);
    Line(data, 5);
    TVector md(nullptr);
    md.Resize(5);
    MeanDistanceKNN(&data, 1, 1, 5, &md);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(md.GetVal(i), 0.0);
    MeanDistanceKNN(&data, 2, 1, 5, &md);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(md.GetVal(i), 0.5);
    md.Fill(-1);
    MeanDistanceKNN(&data, 10, 2, 3, &md);  // two objects: k counts as 2, no stand-in distances
    EXPECT_EQ(md.GetVal(1), -1.0);
    EXPECT_EQ(md.GetVal(2), 0.5);
    EXPECT_EQ(md.GetVal(3), 0.5);
    TVector a(nullptr), b(nullptr);
    a.Resize(2);
    b.Resize(2);
    a.SetVal(1, 1);
    a.SetVal(2, 2);
    b.Clone(&a);
    EXPECT_EQ(CalcGaussKernel(&a, &b, 0.5), 1.0);
    b.SetVal(1, 1 + 10 * 0.5);
    EXPECT_EQ(CalcGaussKernel(&a, &b, 0.5), std::exp(-20.0));
    b.SetVal(1, 1 + 0.5);
    EXPECT_NEAR(CalcGaussKernel(&a, &b, 0.5), std::exp(-1.0), 1e-15);
    TMatrix centres(nullptr);
    centres.Resize(2, 2);
    centres.SetVal(1, 2, 1.5);
    centres.SetVal(2, 2, 2);
    EXPECT_NEAR(CalcGaussKernelMat(&a, &centres, 2, 0.5), std::exp(-1.0), 1e-15);
    EXPECT_EQ(CalcGaussKernel(&a, &b, 0), std::exp(-20.0));  // no width: no division by zero
    EXPECT_EQ(CalcGaussKernel(&a, &a, 0), 1.0);
}

}  // namespace nearest_neighbors_test
