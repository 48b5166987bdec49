// The statistics of the numerics: a straight-line and a cubic fit of 10,000 points
// (entering the points with their running sums, then the fit), and a principal-
// component analysis of 1,000 observations of 20 variables (covariance and Jacobi).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "numerics/Covariance.h"
#include "numerics/CurveFit.h"
#include "numerics/Matrix.h"

namespace {

std::vector<double> Noise(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::normal_distribution<double> u(0, 1);
    std::vector<double> v(n);
    for (double& x : v) x = u(gen);
    return v;
}

void BM_CurveFitLine10000(benchmark::State& state) {
    const auto e = Noise(10000, 1);
    for (auto _ : state) {
        TCurveFit f(nullptr);
        for (int i = 0; i < 10000; ++i) f.EnterStatValue(i * 0.01, 2.5 * i * 0.01 + 1 + e[static_cast<std::size_t>(i)]);
        double k, d, r2;
        f.CalcLinFit(k, d, r2);
        benchmark::DoNotOptimize(k);
    }
}
BENCHMARK(BM_CurveFitLine10000)->Unit(benchmark::kMillisecond);

void BM_CurveFitCubic10000(benchmark::State& state) {
    const auto e = Noise(10000, 2);
    TCurveFit f(nullptr);
    for (int i = 0; i < 10000; ++i) {
        const double x = i * 0.001 - 5;
        f.EnterStatValue(x, x * x * x - x + e[static_cast<std::size_t>(i)]);
    }
    for (auto _ : state) {
        double p[4], r2;
        benchmark::DoNotOptimize(f.CalcPolyFit(3, p, r2));
    }
}
BENCHMARK(BM_CurveFitCubic10000)->Unit(benchmark::kMillisecond);

void BM_PrincipalComponents1000x20(benchmark::State& state) {
    // 20 variables mixed from 5 sources plus noise: a covariance with structure.
    const auto src = Noise(5000, 3), noise = Noise(20000, 4);
    TMatrix data(nullptr);
    data.Resize(20, 1000);
    for (int r = 1; r <= 1000; ++r)
        for (int c = 1; c <= 20; ++c) {
            double v = 0.3 * noise[static_cast<std::size_t>((r - 1) * 20 + c - 1)];
            for (int s = 0; s < 5; ++s) v += std::sin(c * (s + 1)) * src[static_cast<std::size_t>((r - 1) * 5 + s)];
            data.SetVal(c, r, v);
        }
    for (auto _ : state) benchmark::DoNotOptimize(CalcPrincComp(&data, 1, 20, 1, 1000, 1));
}
BENCHMARK(BM_PrincipalComponents1000x20)->Unit(benchmark::kMillisecond);

}  // namespace
