#pragma once
// Descriptive statistics over a sample of values, shared by the vectors and the
// matrices: sum, mean and sample variance, geometric and harmonic mean, skewness and
// kurtosis (population and sample forms), quartiles and percentiles by linear
// interpolation on a sorted copy, and a histogram with fixed-width bins.
//
// The sample variance is the sum of squared deviations from the mean over (n - 1)
// for two values or more and 0.0 for a single value; data holding a value that is no
// number give a mean and a variance that are no number. The means report a value
// they cannot take (negative, resp. zero or negative) to the caller, which raises its
// own error.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zel {

struct MeanAndVariance {
    double mean = 0.0;
    double variance = 0.0;
};
// n >= 1.
MeanAndVariance MeanVarianceOf(std::span<const double> x);

double SumOf(std::span<const double> x);

enum class MeanFault { none, negative, notPositive };
// exp(mean of ln x); 0.0 as soon as an element is 0 (a later negative one still
// faults). n >= 1.
double GeometricMeanOf(std::span<const double> x, MeanFault& fault);
// n / sum of 1/x; faults on an element of 0 or below. n >= 1.
double HarmonicMeanOf(std::span<const double> x, MeanFault& fault);

struct SkewnessAndKurtosis {
    double skewness = 0.0;
    double kurtosis = 0.0;
};
// Population moments: both 0.0 below minCount values; with a standard deviation of
// 0 the sums of the third and fourth powers of the deviations.
SkewnessAndKurtosis SkewKurtOf(std::span<const double> x, std::size_t minCount);
// The sample forms G1, G2 from the population forms; both 0.0 below four values.
SkewnessAndKurtosis SampleSkewKurt(SkewnessAndKurtosis population, std::size_t n);

struct QuartileValues {
    double q1 = 0.0, q2 = 0.0, q3 = 0.0;
};
// Quartiles at the positions q(n-1)/4 of the sorted values; sorts its argument.
// n >= 1. A value that is no number makes all three no number (it has no place in the
// order), as it does the mean.
QuartileValues QuartilesOf(std::vector<double>& x);
// The percentile p (clamped into 0..100) at position (n-1)p/100 of the sorted
// values; sorts its argument. n >= 1. No number when a value is no number.
double PercentileOf(std::vector<double>& x, double p);

struct HistogramCounts {
    std::vector<std::int32_t> bins;
    std::int32_t underflow = 0;
    std::int32_t overflow = 0;
    std::int32_t maxCount = 0;
};
inline constexpr int kMaxHistogramBins = 500;
// Round(|high - low| / width) bins of the given width from low up. A value below
// low is underflow; a value at or above the upper end of the last bin (or no
// number at all) is overflow. Empty when the width is not a positive finite number
// or the bin count is outside 1..kMaxHistogramBins.
std::optional<HistogramCounts> HistogramOf(std::span<const double> x, double low, double high, double width);

}  // namespace zel
