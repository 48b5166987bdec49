/*
 * Finds nearest neighbours by exhaustive search and derives estimates, mean distances and Gaussian
 * kernel values from distances between objects. The neighbour search and the kNN estimate share
 * one route: Search measures each object in range, NeighborList keeps the closest in order, and
 * the caller reads them off from rank 1. The mean-distance function fills a new list for each
 * object instead, comparing rows of the matrix with each other. The two kernel functions stand
 * apart and share only the final step from squared distance to value. Nothing is kept between
 * calls.
 */
#include "numerics/NearestNeighbors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "numerics/Matrix.h"
#include "numerics/ScalarFunctions.h"
#include "numerics/Vector.h"

namespace {


// The 51 nearest distances seen so far, ascending, with their objects.
class NeighborList {
public:
    // Unused slots hold the largest distance, so the last slot serves as the admission limit from
    // the first Enter on.
    NeighborList() {
        dist_.fill(uc_MaxReal);
        index_.fill(0);
    }
    void Enter(double d, int index) {
        if (!(d <= dist_.back())) return;  // also refuses a distance that is not a number
        // The test above guarantees that the last distance is not below d, so this scan stops
        // inside the array. It stops at the first equal distance: entering 3 into 1, 3, 3 puts the
        // new object second, ahead of the older ties.
        std::size_t pos = 0;
        while (dist_[pos] < d) ++pos;
        // Runs from the back so that each slot is copied before it is overwritten; the farthest
        // entry drops out.
        for (std::size_t i = dist_.size() - 1; i > pos; --i) {
            dist_[i] = dist_[i - 1];
            index_[i] = index_[i - 1];
        }
        dist_[pos] = d;
        index_[pos] = index;
    }
    double Dist(int r) const { return dist_[static_cast<std::size_t>(r - 1)]; }
    int Index(int r) const { return index_[static_cast<std::size_t>(r - 1)]; }

private:
    std::array<double, kMaxNeighbors + 1> dist_;
    std::array<int, kMaxNeighbors + 1> index_;
};

// The length of q decides how many columns count; further columns of the matrix take no part.
double Euclid(const TMatrix* m, int row, const TVector* q) {
    double s = 0;
    for (int c = 1; c <= q->NrOfElem(); ++c) {
        const double d = m->GetVal(c, row) - q->GetVal(c);
        s += d * d;
    }
    return std::sqrt(s);
}

double RowDistance(const TMatrix* m, int a, int b) {
    double s = 0;
    for (int c = 1; c <= m->NrOfColumns(); ++c) {
        const double d = m->GetVal(c, a) - m->GetVal(c, b);
        s += d * d;
    }
    return std::sqrt(s);
}

// The neighbours found, as (index, distance); at most k of them.
std::vector<std::pair<int, double>> Search(int k, const TMatrix* data, int first, int last, const TVector* query,
                                           TCalcDistFunc distFunc) {
    k = std::min({k, kMaxNeighbors, data->NrOfRows()});
    // Only objects that exist are searched.
    first = std::max(first, 1);
    last = std::min(last, data->NrOfRows());
    NeighborList list;
    int searched = 0;
    for (int i = first; i <= last; ++i, ++searched)
        list.Enter(distFunc ? distFunc(i) : Euclid(data, i, query), i);
    // A range of three objects yields at most three neighbours, even for k = 10. A k below 1
    // leaves the result empty.
    k = std::min(k, searched);
    std::vector<std::pair<int, double>> found;
    for (int r = 1; r <= k; ++r) found.emplace_back(list.Index(r), list.Dist(r));
    return found;
}

}  // namespace

void FindNearestNeighbors(int k, const TMatrix* DataMat, int FirstObj, int LastObj, const TVector* Query,
                          TMatrix* Result, TCalcDistFunc DistFunc) {
    // Query may be null only when DistFunc is given, because Search then never reads it.
    if (!DataMat || !Result || (!Query && !DistFunc)) return;
    const auto found = Search(k, DataMat, FirstObj, LastObj, Query, DistFunc);
    // Rows of Result past the last neighbour are not written and keep what they held.
    for (std::size_t r = 0; r < found.size(); ++r) {
        Result->SetVal(1, static_cast<int>(r) + 1, found[r].first);
        Result->SetVal(2, static_cast<int>(r) + 1, found[r].second);
    }
}

void EstimateByKNN(const TMatrix* DataMat, const TVector* TargetVals, int k, TKnnWMode WeightMode, double Width,
                   const TVector* Query, double& Estimate, double& MeanDist) {
    Estimate = 0;
    MeanDist = 0;
    if (!DataMat || !TargetVals || !Query) return;
    const auto found = Search(k, DataMat, 1, DataMat->NrOfRows(), Query, nullptr);
    if (found.empty()) return;
    const double n = static_cast<double>(found.size());
    double dmean = 0;
    for (const auto& f : found) dmean += f.second;
    dmean /= n;
    MeanDist = dmean;
    // Set after MeanDist is stored, so the caller still sees 0. It only keeps the weightings below
    // from dividing by zero.
    if (dmean == 0) dmean = 0.001;
    std::vector<double> y;
    for (const auto& f : found) y.push_back(TargetVals->GetVal(f.first));
    switch (WeightMode) {
    case kwmGauss: {
        double sw = 0, swy = 0;
        for (std::size_t r = 0; r < y.size(); ++r) {
            // Distances count relative to their mean, and a larger Width makes the weights fall
            // faster. Distances 1 and 3 with Width 1 give a = 0.5 and 1.5, weights of about 0.78
            // and 0.11.
            const double a = found[r].second * Width / dmean;
            const double w = std::exp(-a * a);
            sw += w;
            swy += w * y[r];
        }
        Estimate = sw > 0 ? swy / sw : y.front();
        break;
    }
    case kwmAverage: {
        double s = 0;
        for (double v : y) s += v;
        Estimate = s / n;
        break;
    }
    case kwmMedian: {
        TVector v(nullptr);
        v.Resize(static_cast<int>(y.size()));
        for (std::size_t r = 0; r < y.size(); ++r) v.SetVal(static_cast<int>(r) + 1, y[r]);
        double q1 = 0, q3 = 0;
        // The median is the second quartile, written straight into Estimate; q1 and q3 are
        // discarded.
        v.Quartiles(1, v.NrOfElem(), q1, Estimate, q3);
        break;
    }
    case kwmLinear: {
        double sw = 0, swy = 0;
        for (std::size_t r = 0; r < y.size(); ++r) {
            // Here a larger Width reaches farther: the weight hits 0 at Width times the mean
            // distance. Distances 1 and 3 with Width 1 give 0.5 and -0.5, and the second is left
            // out.
            const double w = 1 - found[r].second / dmean / Width;
            if (w > 0) {
                sw += w;
                swy += w * y[r];
            }
        }
        Estimate = sw > 0 ? swy / sw : 0.0;
        break;
    }
    }
}

void MeanDistanceKNN(const TMatrix* DataMat, int k, int FirstObj, int LastObj, TVector* MeanDists) {
    if (!DataMat || !MeanDists || DataMat->NrOfRows() < 1) return;
    const int rows = DataMat->NrOfRows();
    FirstObj = std::clamp(FirstObj, 1, rows);
    LastObj = std::clamp(LastObj, 1, rows);
    // A reversed range is not swapped but shrinks to LastObj: 8..3 handles object 3 alone. The
    // range thus holds at least one object, which keeps k at 1 or more for the division below.
    if (FirstObj > LastObj) FirstObj = LastObj;
    k = std::clamp(k, 1, kMaxNeighbors);
    k = std::min({k, rows, LastObj - FirstObj + 1});
    for (int i = FirstObj; i <= LastObj; ++i) {
        NeighborList list;
        for (int j = FirstObj; j <= LastObj; ++j) list.Enter(RowDistance(DataMat, i, j), j);
        double s = 0;
        for (int r = 1; r <= k; ++r) s += list.Dist(r);
        // Stored under the object's own number, not its place in the range. For k = 3, distances
        // 0, 2 and 4 give 2.
        MeanDists->SetVal(i, s / k);
    }
}

namespace {

// q is the squared distance, so no root is needed. With q = 8 and width 2 the exponent is 2,
// giving about 0.135. Width 0 is handled first because the division would fail.
double Kernel(double q, double width) {
    if (width == 0) return q == 0 ? 1.0 : std::exp(-20.0);
    q /= width * width;
    return std::exp(-std::min(q, 20.0));
}

}  // namespace

double CalcGaussKernel(const TVector* X, const TVector* Center, double Width) {
    if (!X || !Center) return 0.0;
    double q = 0;
    for (int c = 1; c <= Center->NrOfElem(); ++c) q += (X->GetVal(c) - Center->GetVal(c)) * (X->GetVal(c) - Center->GetVal(c));
    return Kernel(q, Width);
}

double CalcGaussKernelMat(const TVector* X, const TMatrix* Mat, int Row, double Width) {
    if (!X || !Mat) return 0.0;
    double q = 0;
    for (int c = 1; c <= Mat->NrOfColumns(); ++c) q += (X->GetVal(c) - Mat->GetVal(c, Row)) * (X->GetVal(c) - Mat->GetVal(c, Row));
    return Kernel(q, Width);
}
