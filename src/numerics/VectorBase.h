#pragma once
// What the vector of doubles and the integer vector share: a resizable array of
// elements with 1-based positions, OnChange and OnSortExchange, element access that
// reads 0 and ignores writes outside 1..NrOfElem, ranges First..Last clamped into
// the vector and put in order, sorting, shuffling, the descriptive statistics over a
// range, copies and the text file.
//
// Errors are EZelVectorError with `Component "Name": text`. A failed Resize, Clone
// or file load leaves the vector as it was.
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "numerics/ComponentStatistics.h"
#include "numerics/ZelError.h"
#include "numerics/ZelTypes.h"

template <typename T>
class TZelVectorBase : public TComponent {
public:
    explicit TZelVectorBase(TComponent* AOwner);

    int NrOfElem() const { return static_cast<int>(elems_.size()); }
    // False for n < 1; true (and no event) when n is the present count; otherwise the
    // first min(n, old) values stay, new ones are 0, OnChange fires.
    bool Resize(int n);
    T GetVal(int i) const { return Inside(i) ? elems_[static_cast<std::size_t>(i - 1)] : T{}; }
    void SetVal(int i, T v);
    void Changed();
    void SortExchange(std::uint8_t ExchgWhat, int index1, int index2, int first, int last);

    // Smallest and largest value of the range.
    void MinMax(int First, int Last, T& Min, T& Max) const;
    // Comb sort of the range; a SortExchange(0, i, j, 0, 0) per exchange and one
    // OnChange at the end, nothing for a range of one element.
    void SortElems(bool Ascending, int First, int Last);
    // A uniform random permutation drawn from the runtime's generator; no event.
    void ShuffleElems();
    bool Quartiles(int First, int Last, double& Q1, double& Q2, double& Q3) const;
    double Percentile(double p, int First, int Last) const;
    void MeanVar(int First, int Last, double& Mean, double& Variance) const;
    double GeometricMean(int First, int Last) const;
    double HarmonicMean(int First, int Last) const;
    // Population moments; both 0 for a range of three values or fewer.
    void SkewKurt(int First, int Last, double& Skewness, double& Kurtosis) const;
    void SkewKurtSample(int First, int Last, double& Skewness, double& Kurtosis) const;
    void Fill(T v);
    void Clear() { Fill(T{}); }

    TNotifyEvent OnChange;
    TSortExchgEvent OnSortExchange;

protected:
    bool Inside(int i) const { return i >= 1 && i <= NrOfElem(); }
    // Clamps both into 1..NrOfElem and orders them.
    void NormaliseRange(int& First, int& Last) const;
    std::vector<double> RangeAsDoubles(int First, int Last) const;
    [[noreturn]] void Fail(const char* text) const;
    zel::ComponentStatistics<EZelVectorError> Statistics() const;
    void CheckSameSize(const TZelVectorBase& other) const;

    // Resize to the source, every element through SetVal, then OnChange.
    void CloneFrom(const TZelVectorBase* Source);
    // Source elements SourceFirst..SourceLast (normalised against the source) to
    // DestFirst on; positions outside this vector are dropped. Then OnChange.
    void CopyRange(const TZelVectorBase* Source, int SourceFirst, int SourceLast, int DestFirst);
    // Puts values into positions first.. after an optional resize to last; false when
    // last lies beyond the vector and no resize was asked for.
    bool TakeLoaded(int first, int last, const std::vector<T>& values, bool AdjustSize);

    std::vector<T> elems_;
};

extern template class TZelVectorBase<double>;
extern template class TZelVectorBase<std::int32_t>;
