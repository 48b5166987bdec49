#pragma once
// The statistics answers the suite's vectors and matrices give over a sample of their
// elements (a range or a block), in one place: what an empty sample answers, and the
// component's errors for an argument a mean cannot take and for a sample copy that
// cannot be allocated (`Component "Name": ...`, raised as the unit's Error class).
#include <functional>
#include <new>
#include <span>
#include <vector>

#include "numerics/SampleStatistics.h"
#include "numerics/ZelError.h"

namespace zel {

template <class Error>
class ComponentStatistics {
public:
    explicit ComponentStatistics(const AnsiString& componentName) : name_(componentName) {}

    // Mean and variance are left untouched for an empty sample.
    void MeanVar(std::span<const double> x, double& Mean, double& Variance) const {
        if (x.empty()) return;
        const MeanAndVariance mv = MeanVarianceOf(x);
        Mean = mv.mean;
        Variance = mv.variance;
    }
    // 0.0 for an empty sample.
    double GeometricMean(std::span<const double> x) const {
        return Checked(x, GeometricMeanOf, "negative argument passed to GeometricMean");
    }
    double HarmonicMean(std::span<const double> x) const {
        return Checked(x, HarmonicMeanOf, "negative or zero argument passed to HarmonicMean");
    }
    // Population moments (both 0 below minCount values), or with sample the sample forms.
    void SkewKurt(std::span<const double> x, std::size_t minCount, bool sample, double& Skewness,
                  double& Kurtosis) const {
        SkewnessAndKurtosis sk = SkewKurtOf(x, minCount);
        if (sample) sk = SampleSkewKurt(sk, x.size());
        Skewness = sk.skewness;
        Kurtosis = sk.kurtosis;
    }
    // values gathers a copy of the sample. False and three zeros for an empty one.
    bool Quartiles(const std::function<std::vector<double>()>& values, double& Q1, double& Q2, double& Q3) const {
        Q1 = Q2 = Q3 = 0.0;
        try {
            std::vector<double> x = values();
            if (x.empty()) return false;
            const QuartileValues q = QuartilesOf(x);
            Q1 = q.q1;
            Q2 = q.q2;
            Q3 = q.q3;
            return true;
        } catch (const std::bad_alloc&) {
            Fail("not enough memory on heap");
        }
    }
    // 0.0 for an empty sample.
    double Percentile(const std::function<std::vector<double>()>& values, double p) const {
        try {
            std::vector<double> x = values();
            return x.empty() ? 0.0 : PercentileOf(x, p);
        } catch (const std::bad_alloc&) {
            Fail("not enough memory on heap");
        }
    }

private:
    [[noreturn]] void Fail(const char* text) const { throw Error(ComponentMessage(name_, text)); }
    double Checked(std::span<const double> x, double (*mean)(std::span<const double>, MeanFault&),
                   const char* text) const {
        if (x.empty()) return 0.0;
        MeanFault fault;
        const double m = mean(x, fault);
        if (fault != MeanFault::none) Fail(text);
        return m;
    }

    AnsiString name_;
};

}  // namespace zel
