#include "numerics/SampleStatistics.h"

#include <algorithm>
#include <cmath>

#include "numerics/ArraySorting.h"

namespace zel {

double SumOf(std::span<const double> x) {
    long double s = 0;
    for (double v : x) s += v;
    return static_cast<double>(s);
}

MeanAndVariance MeanVarianceOf(std::span<const double> x) {
    // Two passes: the mean first, then the squared deviations from it. The sum of the
    // deviations corrects the rounding of the mean (it is 0 in exact arithmetic).
    // Squares of the raw values would cancel for data far from zero. A value that is
    // no number makes mean and variance no number.
    const auto n = static_cast<long double>(x.size());
    long double s = 0;
    for (double v : x) s += v;
    const long double mean = s / n;
    long double d1 = 0, d2 = 0;
    for (double v : x) {
        const long double d = v - mean;
        d1 += d;
        d2 += d * d;
    }
    MeanAndVariance r;
    r.mean = static_cast<double>(mean);
    if (x.size() >= 2) r.variance = static_cast<double>((d2 - d1 * d1 / n) / (n - 1));
    return r;
}

double GeometricMeanOf(std::span<const double> x, MeanFault& fault) {
    fault = MeanFault::none;
    long double logs = 0;
    bool zero = false;
    for (double v : x) {
        if (v < 0) {
            fault = MeanFault::negative;
            return 0.0;
        }
        if (v == 0)
            zero = true;
        else
            logs += std::log(static_cast<long double>(v));
    }
    if (zero) return 0.0;
    return static_cast<double>(std::exp(logs / static_cast<long double>(x.size())));
}

double HarmonicMeanOf(std::span<const double> x, MeanFault& fault) {
    fault = MeanFault::none;
    long double inv = 0;
    for (double v : x) {
        if (v <= 0) {
            fault = MeanFault::notPositive;
            return 0.0;
        }
        inv += 1.0L / v;
    }
    return static_cast<double>(static_cast<long double>(x.size()) / inv);
}

SkewnessAndKurtosis SkewKurtOf(std::span<const double> x, std::size_t minCount) {
    SkewnessAndKurtosis r;
    const std::size_t count = x.size();
    if (count == 0 || count < minCount) return r;
    const auto n = static_cast<long double>(count);
    long double mean = 0;
    for (double v : x) mean += v;
    mean /= n;
    long double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    for (double v : x) {
        const long double d = v - mean;
        s1 += d;
        s2 += d * d;
        s3 += d * d * d;
        s4 += d * d * d * d;
    }
    if (count < 2) return {static_cast<double>(s3), static_cast<double>(s4)};
    const long double sd = std::sqrt(std::max<long double>(0, (s2 - s1 * s1 / n) / (n - 1)));
    if (sd == 0) return {static_cast<double>(s3), static_cast<double>(s4)};
    r.skewness = static_cast<double>(s3 / n / (sd * sd * sd));
    r.kurtosis = static_cast<double>(s4 / n / (sd * sd * sd * sd) - 3);
    return r;
}

SkewnessAndKurtosis SampleSkewKurt(SkewnessAndKurtosis population, std::size_t count) {
    if (count < 4) return {};
    const double n = static_cast<double>(count);
    SkewnessAndKurtosis r;
    r.kurtosis = (population.kurtosis + 3) * n * n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) -
                 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
    r.skewness = population.skewness * n * n / ((n - 1) * (n - 2));
    return r;
}

namespace {

// Sorts the values; false (and nothing sorted) when one of them is no number, which
// has no place in the order.
bool SortAscending(std::vector<double>& x) {
    if (std::any_of(x.begin(), x.end(), [](double v) { return std::isnan(v); })) return false;
    SortArrayDouble(x.data(), static_cast<int>(x.size()) - 1, true);
    return true;
}

// The value at fraction f of the way from a to b, two neighbours in the order. Where
// either is infinite the sum says it: the infinity, or no number between -inf and +inf.
double Between(double a, double b, double f) {
    if (f == 0 || a == b) return a;
    if (!std::isfinite(a) || !std::isfinite(b)) return a + b;
    return a + f * (b - a);
}

}  // namespace

QuartileValues QuartilesOf(std::vector<double>& x) {
    if (!SortAscending(x)) return {std::nan(""), std::nan(""), std::nan("")};
    const std::size_t n = x.size();
    if (n == 1) return {x[0], x[0], x[0]};
    double q[3];
    for (std::size_t k = 1; k <= 3; ++k) {
        const std::size_t m = k * (n - 1);
        const std::size_t j = m / 4, f = m % 4;
        q[k - 1] = f == 0 ? x[j] : Between(x[j], x[j + 1], static_cast<double>(f) / 4);
    }
    return {q[0], q[1], q[2]};
}

double PercentileOf(std::vector<double>& x, double p) {
    p = p > 0 ? std::min(p, 100.0) : 0.0;  // a probability that is no number counts as 0
    if (!SortAscending(x)) return std::nan("");
    const std::size_t n = x.size();
    if (n == 1) return x[0];
    if (p == 100) return x[n - 1];
    const double pos = static_cast<double>(n - 1) * p / 100;
    const auto j = std::min(static_cast<std::size_t>(pos), n - 2);
    return Between(x[j], x[j + 1], pos - static_cast<double>(j));
}

std::optional<HistogramCounts> HistogramOf(std::span<const double> x, double low, double high, double width) {
    if (!(width > 0) || !std::isfinite(width) || !std::isfinite(low) || !std::isfinite(high)) return std::nullopt;
    const double bins = std::nearbyint(std::fabs(high - low) / width);
    if (!(bins >= 1) || bins > kMaxHistogramBins) return std::nullopt;
    HistogramCounts h;
    const int nbins = static_cast<int>(bins);
    h.bins.assign(static_cast<std::size_t>(nbins), 0);
    const double top = low + bins * width;
    for (double v : x) {
        if (v < low) {
            ++h.underflow;
        } else if (!(v < top)) {
            ++h.overflow;
        } else {
            const int b = std::min(static_cast<int>((v - low) / width), nbins - 1);
            h.maxCount = std::max(h.maxCount, ++h.bins[static_cast<std::size_t>(b)]);
        }
    }
    return h;
}

}  // namespace zel
