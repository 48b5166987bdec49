/*
 * Adds arithmetic, scaling, a histogram and text file storage for doubles to the shared vector
 * base. Sums of products are gathered in long double and rounded once at the end. Methods that
 * change elements here finish with Changed, and those that take a range have it clamped into the
 * vector first. Loading and histogram results pass through base class helpers that do the storing.
 */
#include "numerics/Vector.h"

#include <cmath>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Published.h"
#include "numerics/IntVector.h"
#include "numerics/SampleStatistics.h"
#include "numerics/VectorFile.h"

namespace {
const bool kVectorPublished = fw::PublishOnFirstUse([] {
    // Writing the published NrOfElem goes through SetVecSize, so a value below 1 is ignored there
    // as well.
    fw::Publish<TVector, TComponent>("TVector")
        .Integer("NrOfElem", &TVector::NrOfElem, &TVector::SetVecSize)
        .Creatable();
    return true;
});
}  // namespace

TVector::TVector(TComponent* AOwner) : TZelVectorBase<double>(AOwner) {
}

void TVector::SetVecSize(int n) {
    if (n >= 1 && n != NrOfElem()) Resize(n);
}

double TVector::CalcVecLeng() const {
    long double s = 0;
    for (double v : elems_) s += static_cast<long double>(v) * v;
    return static_cast<double>(std::sqrt(s));
}

void TVector::SetVecLeng(double L) {
    const double length = CalcVecLeng();
    // Fail throws, so the division below is never reached with a zero length.
    if (length == 0) Fail("vector has zero length");
    // Scaling (3, 4) to length 10 uses the factor 10 / 5 = 2 and gives (6, 8); a negative L also
    // turns the direction round. SMult sends the change notice.
    SMult(L / length);
}

double TVector::Correlate(const TVector* V, int Lag) const {
    if (!V) return 0.0;
    long double s = 0;
    for (int i = 1; i <= NrOfElem(); ++i) {
        // Computed in long long because i + Lag can leave the int range. With (1, 2, 3), V = (4,
        // 5, 6) and Lag 1 the sum is 1 * 5 + 2 * 6 = 17.
        const long long j = static_cast<long long>(i) + Lag;
        if (j >= 1 && j <= V->NrOfElem()) s += static_cast<long double>(GetVal(i)) * V->GetVal(static_cast<int>(j));
    }
    return static_cast<double>(s);
}

double TVector::DotProduct(const TVector* V) const {
    if (!V) return 0.0;
    // Must come before the loop, which indexes V's elements without a bounds check.
    CheckSameSize(*V);
    long double s = 0;
    for (std::size_t i = 0; i < elems_.size(); ++i) s += static_cast<long double>(elems_[i]) * V->elems_[i];
    return static_cast<double>(s);
}

void TVector::Add(const TVector* V) {
    if (!V) return;
    CheckSameSize(*V);
    // V may be this same vector, in which case each element is doubled.
    for (std::size_t i = 0; i < elems_.size(); ++i) elems_[i] += V->elems_[i];
    Changed();
}

void TVector::Subtract(const TVector* V) {
    if (!V) return;
    CheckSameSize(*V);
    for (std::size_t i = 0; i < elems_.size(); ++i) elems_[i] -= V->elems_[i];
    Changed();
}

void TVector::SMult(double s) {
    for (double& v : elems_) v *= s;
    Changed();
}

double TVector::Sum(int First, int Last) const {
    return zel::SumOf(RangeAsDoubles(First, Last));
}

bool TVector::Histogram(int First, int Last, double Low, double High, double BinWidth, TIntVector* Hist, int& Underflow,
                        int& Overflow, int& MaxCount) const {
    // Counting works on a copy of the range; only its finished result is handed on to be stored in
    // Hist and the counters.
    return StoreHistogram(zel::HistogramOf(RangeAsDoubles(First, Last), Low, High, BinWidth), Hist, Underflow, Overflow,
                          MaxCount);
}

bool TVector::StoreOnFile(int First, int Last, int Precision, const AnsiString& FileName) const {
    // First and Last are by-value parameters, so putting them in order does not affect the caller.
    NormaliseRange(First, Last);
    if (Precision < -2) Precision = 2;
    if (Precision > 20) Precision = 20;
    // Width 1 leaves fixed-point numbers without padding; only the two scientific forms get a
    // fixed column width.
    const int width = Precision == -2 ? 26 : Precision == -1 ? 13 : 1;
    return zel::WriteVectorFile(FileName, First, Last, [&](int i) { return Str(GetVal(i), width, Precision); });
}

bool TVector::LoadFromFile(const AnsiString& FileName, bool AdjustSize) {
    // The file is read into a separate object first, so a failed read cannot leave the vector half
    // filled.
    zel::VectorFileContents file;
    if (!zel::ReadVectorFile(FileName, Name(), file)) return false;
    return TakeLoaded(file.first, file.last, file.values, AdjustSize);
}
