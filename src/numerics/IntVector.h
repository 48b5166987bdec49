#pragma once
// TIntVector: the integer twin of TVector (see VectorBase.h). Sums and products of
// elements wrap around in 32 bits; lengths, means and variances are formed in
// floating point. Its text file holds one decimal integer per line, and loading
// rounds each number to the nearest integer (ties to even).
#include <cstdint>

#include "numerics/SampleStatistics.h"
#include "numerics/VectorBase.h"

class TIntVector : public TZelVectorBase<std::int32_t> {
public:
    explicit TIntVector(TComponent* AOwner);

    void SetIntVecSize(int n);
    double CalcVecLeng() const;
    std::int32_t Correlate(const TIntVector* V, int Lag) const;
    std::int32_t DotProduct(const TIntVector* V) const;
    void Add(const TIntVector* V);
    void Subtract(const TIntVector* V);
    void SMult(std::int32_t s);
    std::int32_t Sum(int First, int Last) const;

    void Clone(const TIntVector* Source) { CloneFrom(Source); }
    void CopyFrom(const TIntVector* Source, int SourceFirst, int SourceLast, int DestFirst) {
        CopyRange(Source, SourceFirst, SourceLast, DestFirst);
    }
    // Replaces all elements by counts (resized when the count differs), one OnChange.
    void Assign(const std::vector<std::int32_t>& values);
    using TZelVectorBase<std::int32_t>::Assign;

    bool StoreOnFile(int First, int Last, const AnsiString& FileName) const;
    // As TVector's; a number outside the 32-bit range also makes the file damaged.
    bool LoadFromFile(const AnsiString& FileName, bool AdjustSize);
};

// Puts a histogram into Hist (resized to its bin count) and its three counters; false,
// and nothing touched, for no histogram or no vector.
bool StoreHistogram(const std::optional<zel::HistogramCounts>& h, TIntVector* Hist, int& Underflow, int& Overflow,
                    int& MaxCount);
