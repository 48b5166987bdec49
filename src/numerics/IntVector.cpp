/*
 * Arithmetic, correlation, resizing and text-file exchange for a vector of 32-bit integers whose
 * elements live in elems_, inherited from the template base. Callers count elements from 1, while
 * loops that touch elems_ directly count from 0. The in-place operations finish writing before
 * they call Changed(). Loading parses and checks the numbers in a local list before TakeLoaded
 * receives them, and histogram results arrive through Assign.
 */
#include "numerics/IntVector.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Published.h"
#include "numerics/Int32Wrap.h"
#include "numerics/VectorFile.h"

namespace {
const bool kIntVectorPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TIntVector, TComponent>("TIntVector")
        .Integer("NrOfElem", &TIntVector::NrOfElem, &TIntVector::SetIntVecSize)
        .Creatable();
    return true;
});
}  // namespace

TIntVector::TIntVector(TComponent* AOwner) : TZelVectorBase<std::int32_t>(AOwner) {
}

void TIntVector::SetIntVecSize(int n) {
    if (n >= 1 && n != NrOfElem()) Resize(n);
}

double TIntVector::CalcVecLeng() const {
    long double s = 0;
    // The square is formed in 64 bits: even -2147483648 squared is 2^62, which fits. In 32 bits,
    // 50000 squared would already overflow.
    for (std::int32_t v : elems_) s += static_cast<long double>(std::int64_t{v} * v);
    return static_cast<double>(std::sqrt(s));
}

std::int32_t TIntVector::Correlate(const TIntVector* V, int Lag) const {
    if (!V) return 0;
    std::int32_t s = 0;
    for (int i = 1; i <= NrOfElem(); ++i) {
        // The partner index is computed in 64 bits, because i + Lag could overflow an int for
        // extreme lags. Positions without a partner add nothing: with five elements in both
        // vectors and Lag 2, the pairs are (1,3), (2,4) and (3,5).
        const long long j = static_cast<long long>(i) + Lag;
        if (j >= 1 && j <= V->NrOfElem()) s = zel::WrapAdd(s, zel::WrapMul(GetVal(i), V->GetVal(static_cast<int>(j))));
    }
    return s;
}

std::int32_t TIntVector::DotProduct(const TIntVector* V) const {
    if (!V) return 0;
    // The loop below indexes both element arrays by this vector's size, so the sizes have to agree
    // first.
    CheckSameSize(*V);
    std::int32_t s = 0;
    for (std::size_t i = 0; i < elems_.size(); ++i) s = zel::WrapAdd(s, zel::WrapMul(elems_[i], V->elems_[i]));
    return s;
}

void TIntVector::Add(const TIntVector* V) {
    if (!V) return;
    CheckSameSize(*V);
    for (std::size_t i = 0; i < elems_.size(); ++i) elems_[i] = zel::WrapAdd(elems_[i], V->elems_[i]);
    Changed();
}

void TIntVector::Subtract(const TIntVector* V) {
    if (!V) return;
    CheckSameSize(*V);
    for (std::size_t i = 0; i < elems_.size(); ++i) elems_[i] = zel::WrapSub(elems_[i], V->elems_[i]);
    Changed();
}

void TIntVector::SMult(std::int32_t s) {
    for (std::int32_t& v : elems_) v = zel::WrapMul(v, s);
    Changed();
}

std::int32_t TIntVector::Sum(int First, int Last) const {
    NormaliseRange(First, Last);
    std::int32_t s = 0;
    for (int i = First; i <= Last; ++i) s = zel::WrapAdd(s, elems_[static_cast<std::size_t>(i - 1)]);
    return s;
}

void TIntVector::Assign(const std::vector<std::int32_t>& values) {
    // An empty list leaves the vector untouched and fires nothing.
    if (values.empty()) return;
    // Resizing comes before the copy, since std::copy needs the room to exist already.
    if (static_cast<int>(values.size()) != NrOfElem()) Resize(static_cast<int>(values.size()));
    std::copy(values.begin(), values.end(), elems_.begin());
    Changed();
}

bool TIntVector::StoreOnFile(int First, int Last, const AnsiString& FileName) const {
    NormaliseRange(First, Last);
    return zel::WriteVectorFile(FileName, First, Last, [&](int i) { return IntToStr(GetVal(i)); });
}

bool TIntVector::LoadFromFile(const AnsiString& FileName, bool AdjustSize) {
    zel::VectorFileContents file;
    if (!zel::ReadVectorFile(FileName, Name(), file)) return false;
    std::vector<std::int32_t> values;
    values.reserve(file.values.size());
    for (std::size_t k = 0; k < file.values.size(); ++k) {
        const double r = std::nearbyint(file.values[k]);
        // Written as a negated range test so that NaN is refused too. The test sees the rounded
        // value: 2147483647.4 becomes 2147483647 and passes, while 2147483647.5 rounds up to
        // 2147483648 and raises. The vector still has its old elements at that point.
        if (!(r >= -2147483648.0 && r <= 2147483647.0))
            throw EZelVectorError(zel::ComponentMessage(
                Name(), AnsiString("damaged vector file \"") + FileName + "\": element " +
                            IntToStr(file.first + static_cast<int>(k)) + " is outside the integer range"));
        values.push_back(static_cast<std::int32_t>(r));
    }
    return TakeLoaded(file.first, file.last, values, AdjustSize);
}

bool StoreHistogram(const std::optional<zel::HistogramCounts>& h, TIntVector* Hist, int& Underflow, int& Overflow,
                    int& MaxCount) {
    if (!h || !Hist) return false;
    // The counters are set after Assign, so an exception from resizing Hist leaves them as they
    // were.
    Hist->Assign(h->bins);
    Underflow = h->underflow;
    Overflow = h->overflow;
    MaxCount = h->maxCount;
    return true;
}
