#pragma once
// TVector: the suite's resizable vector of doubles with 1-based positions (see
// VectorBase.h for what it shares with the integer vector): length and scaling,
// correlation and dot product, element-wise arithmetic, sums, a histogram into an
// integer vector and the text file with a chosen number of decimals.
#include "numerics/VectorBase.h"

class TIntVector;

class TVector : public TZelVectorBase<double> {
public:
    explicit TVector(TComponent* AOwner);

    // Resize when n >= 1 and differs from NrOfElem.
    void SetVecSize(int n);
    double CalcVecLeng() const;
    // Scales to length L; raises on a vector of length 0.
    void SetVecLeng(double L);
    // Sum of this[i] * V[i + Lag] (V reads 0 outside); 0 for no V.
    double Correlate(const TVector* V, int Lag) const;
    // These raise when the sizes differ; no V does nothing (0.0).
    double DotProduct(const TVector* V) const;
    void Add(const TVector* V);
    void Subtract(const TVector* V);
    void SMult(double s);
    double Sum(int First, int Last) const;
    // Counts the range (clamped into the vector) into Round(|High - Low| / BinWidth)
    // bins of Hist (resized to that count). Values below Low are Underflow, values
    // at or above the top of the last bin Overflow. False, and nothing touched, for
    // a width that is not above 0 or more than 500 bins.
    bool Histogram(int First, int Last, double Low, double High, double BinWidth, TIntVector* Hist, int& Underflow,
                   int& Overflow, int& MaxCount) const;

    void Clone(const TVector* Source) { CloneFrom(Source); }
    void CopyFrom(const TVector* Source, int SourceFirst, int SourceLast, int DestFirst) {
        CopyRange(Source, SourceFirst, SourceLast, DestFirst);
    }

    // Writes First..Last (normalised) with Precision decimals (-1, -2: scientific 13
    // and 26 wide; below -2 counts as 2, above 20 as 20). False when the file cannot
    // be written; the old file then stays as it was.
    bool StoreOnFile(int First, int Last, int Precision, const AnsiString& FileName) const;
    // False when the file cannot be read, or its last position lies beyond the vector
    // and AdjustSize is false. A damaged file raises EZelVectorError. Either way the
    // vector stays as it was unless the result is true.
    bool LoadFromFile(const AnsiString& FileName, bool AdjustSize);
};
