/*
 * Keeps the elements of a vector with positions from 1 and supplies resizing, sorting, copying and
 * statistics for it. The constructor creates one element and Resize refuses to go below one, which
 * the range handling depends on. Ranges pass through NormaliseRange before they become iterators.
 * Statistics work on a copy of the range as doubles and are computed by a ComponentStatistics
 * object carrying this component's name. Changes are reported synchronously through OnChange, by
 * some methods once and by others for each element.
 */
#include "numerics/VectorBase.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/runtime/Random.h"

template <typename T>
TZelVectorBase<T>::TZelVectorBase(TComponent* AOwner) : TComponent(AOwner), elems_(1, T{}) {
}

template <typename T>
void TZelVectorBase<T>::Fail(const char* text) const {
    throw EZelVectorError(zel::ComponentMessage(Name(), text));
}

template <typename T>
bool TZelVectorBase<T>::Resize(int n) {
    // An unchanged size counts as success but sends no change notice.
    if (n == NrOfElem()) return true;
    if (n < 1) return false;
    try {
        // The new storage is completed before the swap, so a failed allocation leaves the old
        // elements in place. Growing (1, 2, 3) to five gives (1, 2, 3, 0, 0); shrinking drops the
        // tail.
        std::vector<T> grown(static_cast<std::size_t>(n), T{});
        std::copy_n(elems_.begin(), std::min(n, NrOfElem()), grown.begin());
        elems_.swap(grown);
    } catch (const std::bad_alloc&) {
        Fail("not enough memory");
    } catch (const std::length_error&) {
        Fail("not enough memory");
    }
    Changed();
    return true;
}

template <typename T>
void TZelVectorBase<T>::SetVal(int i, T v) {
    // A position outside the vector is ignored without an error or a notice; CloneFrom and
    // CopyRange write through this check.
    if (!Inside(i)) return;
    elems_[static_cast<std::size_t>(i - 1)] = v;
    Changed();
}

template <typename T>
void TZelVectorBase<T>::Changed() {
    // The handler runs inside the changing call, so it delays that call and may see a copy that is
    // only partly done.
    if (OnChange) OnChange(this);
}

template <typename T>
void TZelVectorBase<T>::SortExchange(std::uint8_t ExchgWhat, int index1, int index2, int first, int last) {
    if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
}

template <typename T>
void TZelVectorBase<T>::NormaliseRange(int& First, int& Last) const {
    // Clamping needs at least one element, since std::clamp requires its lower bound not to exceed
    // the upper. In a vector of five, (9, 2) becomes (5, 2) and is then swapped to (2, 5).
    First = std::clamp(First, 1, NrOfElem());
    Last = std::clamp(Last, 1, NrOfElem());
    if (First > Last) std::swap(First, Last);
}

template <typename T>
std::vector<double> TZelVectorBase<T>::RangeAsDoubles(int First, int Last) const {
    NormaliseRange(First, Last);
    // The 1-based Last is also the 0-based end of the half-open range: positions 2..4 copy indexes
    // 1, 2 and 3.
    return std::vector<double>(elems_.begin() + (First - 1), elems_.begin() + Last);
}

template <typename T>
void TZelVectorBase<T>::CheckSameSize(const TZelVectorBase& other) const {
    if (other.NrOfElem() != NrOfElem()) Fail("vectors have different dimensions");
}

template <typename T>
void TZelVectorBase<T>::MinMax(int First, int Last, T& Min, T& Max) const {
    NormaliseRange(First, Last);
    // The normalised range holds at least one element, so both iterators can be dereferenced.
    const auto [lo, hi] = std::minmax_element(elems_.begin() + (First - 1), elems_.begin() + Last);
    Min = *lo;
    Max = *hi;
}

template <typename T>
void TZelVectorBase<T>::SortElems(bool Ascending, int First, int Last) {
    // A comb sort: distant elements are exchanged first, and the gap shrinks until neighbours are
    // compared. Equal elements may change their relative order.
    NormaliseRange(First, Last);
    int gap = Last - First;
    if (gap < 1) return;
    // Starts as true so that a range of two, whose gap is already 1, still gets its pass.
    bool exchanged = true;
    while (gap > 1 || exchanged) {
        // From a gap of 9 the passes use 6, 4, 3, 2 and 1; the lower limit of 1 is then kept until
        // a pass exchanges nothing.
        gap = std::max(1, static_cast<int>(gap / 1.3));
        exchanged = false;
        for (int i = First; i + gap <= Last; ++i) {
            T& a = elems_[static_cast<std::size_t>(i - 1)];
            T& b = elems_[static_cast<std::size_t>(i + gap - 1)];
            // The comparison must stay strict: exchanging equal elements would keep the last stage
            // running forever.
            if (Ascending ? a > b : a < b) {
                std::swap(a, b);
                exchanged = true;
                // Reported after the swap, with 1-based positions, so a handler can repeat it on
                // data of its own. It must not resize the vector, because the loop goes on with
                // the old bounds and unchecked indexes.
                SortExchange(0, i, i + gap, 0, 0);
            }
        }
    }
    Changed();
}

template <typename T>
void TZelVectorBase<T>::ShuffleElems() {
    // A Fisher-Yates shuffle from the end: element i trades places with one drawn by Random(i +
    // 1), and is then left alone.
    for (int i = NrOfElem() - 1; i > 0; --i)
        std::swap(elems_[static_cast<std::size_t>(i)], elems_[static_cast<std::size_t>(Random(i + 1))]);
}

template <typename T>
zel::ComponentStatistics<EZelVectorError> TZelVectorBase<T>::Statistics() const {
    // Built anew for each call, so it carries the component's current name.
    return zel::ComponentStatistics<EZelVectorError>(Name());
}

template <typename T>
bool TZelVectorBase<T>::Quartiles(int First, int Last, double& Q1, double& Q2, double& Q3) const {
    // The range is passed as a function, so the copy is made only when the statistics code calls
    // for it.
    return Statistics().Quartiles([&] { return RangeAsDoubles(First, Last); }, Q1, Q2, Q3);
}

template <typename T>
double TZelVectorBase<T>::Percentile(double p, int First, int Last) const {
    return Statistics().Percentile([&] { return RangeAsDoubles(First, Last); }, p);
}

template <typename T>
void TZelVectorBase<T>::MeanVar(int First, int Last, double& Mean, double& Variance) const {
    Statistics().MeanVar(RangeAsDoubles(First, Last), Mean, Variance);
}

template <typename T>
double TZelVectorBase<T>::GeometricMean(int First, int Last) const {
    return Statistics().GeometricMean(RangeAsDoubles(First, Last));
}

template <typename T>
double TZelVectorBase<T>::HarmonicMean(int First, int Last) const {
    return Statistics().HarmonicMean(RangeAsDoubles(First, Last));
}

template <typename T>
void TZelVectorBase<T>::SkewKurt(int First, int Last, double& Skewness, double& Kurtosis) const {
    Statistics().SkewKurt(RangeAsDoubles(First, Last), 4, false, Skewness, Kurtosis);
}

template <typename T>
void TZelVectorBase<T>::SkewKurtSample(int First, int Last, double& Skewness, double& Kurtosis) const {
    // Differs from SkewKurt only in the flag passed as true.
    Statistics().SkewKurt(RangeAsDoubles(First, Last), 4, true, Skewness, Kurtosis);
}

template <typename T>
void TZelVectorBase<T>::Fill(T v) {
    std::fill(elems_.begin(), elems_.end(), v);
    Changed();
}

template <typename T>
void TZelVectorBase<T>::CloneFrom(const TZelVectorBase* Source) {
    if (!Source) return;
    const std::vector<T> copy = Source->elems_;  // the source may be this vector
    Resize(static_cast<int>(copy.size()));
    // SetVal sends a notice for each element, so cloning three elements into a vector of another
    // size raises OnChange five times: once in Resize, three times here and once at the end.
    for (std::size_t i = 0; i < copy.size(); ++i) SetVal(static_cast<int>(i + 1), copy[i]);
    Changed();
}

template <typename T>
void TZelVectorBase<T>::CopyRange(const TZelVectorBase* Source, int SourceFirst, int SourceLast, int DestFirst) {
    if (!Source) return;
    Source->NormaliseRange(SourceFirst, SourceLast);
    // The copy lets a range be moved within one vector: copying positions 1..3 of (1, 2, 3, 4) to
    // position 2 gives (1, 1, 2, 3), where direct copying would spread the first value.
    const std::vector<T> copy(Source->elems_.begin() + (SourceFirst - 1), Source->elems_.begin() + SourceLast);
    for (std::size_t k = 0; k < copy.size(); ++k) {
        const long long target = static_cast<long long>(DestFirst) + static_cast<long long>(k);
        // Elements that fall outside are dropped one by one: three values sent to position -1 aim
        // at -1, 0 and 1, so only the third is stored.
        if (target >= 1 && target <= NrOfElem()) SetVal(static_cast<int>(target), copy[k]);
    }
    Changed();
}

template <typename T>
bool TZelVectorBase<T>::TakeLoaded(int first, int last, const std::vector<T>& values, bool AdjustSize) {
    // Resizes to exactly last, which can also shorten the vector; this has to happen before the
    // size test below.
    if (AdjustSize) Resize(last);
    if (last > NrOfElem()) return false;
    // Unchecked, so first must be at least 1 and values may hold no more than last - first + 1
    // elements. Positions before first keep what they had.
    std::copy(values.begin(), values.end(), elems_.begin() + (first - 1));
    Changed();
    return true;
}

// The member definitions are in this source file, so an element type without an instantiation here
// would fail to link.
template class TZelVectorBase<double>;
template class TZelVectorBase<std::int32_t>;
