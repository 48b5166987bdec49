/*
 * Groups matrix rows by distance in three independent ways. Each routine copies its input into row
 * arrays through Rows, works on those copies and writes the results into output objects that it
 * creates when null. k-means alternates between assigning objects and averaging centres; the other
 * two repeatedly merge the closest pair, one replacing it by a weighted mean, the other updating a
 * distance matrix. The pair searches are exhaustive, so they are repeated in full for each merge.
 */
#include "numerics/Clustering.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "numerics/IntMatrix.h"
#include "numerics/IntVector.h"
#include "numerics/Vector.h"
#include "numerics/ZelTypes.h"

using zel::ThrowMath2Error;

namespace {

constexpr int kMaxClusteringPasses = 1000;

// The rows of a matrix as one array each.
std::vector<std::vector<double>> Rows(const TMatrix* m, const char* routine) {
    std::vector<std::vector<double>> rows(static_cast<std::size_t>(m->NrOfRows()),
                                         std::vector<double>(static_cast<std::size_t>(m->NrOfColumns())));
    for (int c = 1; c <= m->NrOfColumns(); ++c) {
        const double* col = m->ColumnData(c);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // A NaN makes every less-than test false, so the nearest-neighbour searches could not
            // work with it.
            if (!std::isfinite(col[r])) ThrowMath2Error(routine, "data hold a value that is not a finite number");
            rows[r][static_cast<std::size_t>(c - 1)] = col[r];
        }
    }
    return rows;
}

// The squared distance orders pairs just as the distance does, so the searches need no root. Both
// arrays must have the same length.
double Dist2(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (std::size_t c = 0; c < a.size(); ++c) s += (a[c] - b[c]) * (a[c] - b[c]);
    return s;
}

}  // namespace

void kMeansClustering(const TMatrix* DataMat, int, int, int NumClust, TMatrix*& Centers, TIntVector*& ClustNum) {
    const char* routine = "kMeansClustering";
    if (!DataMat) ThrowMath2Error(routine, "no data");
    const int n = DataMat->NrOfRows(), m = DataMat->NrOfColumns();
    if (NumClust > n) ThrowMath2Error(routine, "number of clusters is greater than number of objects");
    if (NumClust < 1) ThrowMath2Error(routine, "number of clusters must be at least 1");
    // The checks and this copy come before any output is created or resized, so refused input
    // leaves Centers and ClustNum as they were.
    const auto objects = Rows(DataMat, routine);
    if (!Centers) Centers = new TMatrix(nullptr);
    if (!ClustNum) ClustNum = new TIntVector(nullptr);
    // Centers gets n rows although only the first NumClust receive a centre; the others end as 0.
    if (Centers->NrOfColumns() != m || Centers->NrOfRows() != n) Centers->Resize(m, n);
    if (ClustNum->NrOfElem() != n) ClustNum->Resize(n);
    std::vector<std::vector<double>> centre(objects.begin(), objects.begin() + NumClust);
    std::vector<int> assigned(static_cast<std::size_t>(n), 0);  // 0: none yet
    // For the objects 0, 1, 10 and two clusters, the centres start at 0 and 1. Pass 1 assigns 1,
    // 2, 2 and moves them to 0 and 5.5; pass 2 assigns 1, 1, 2 and moves them to 0.5 and 10; pass
    // 3 changes nothing and ends the loop.
    for (int pass = 1;; ++pass) {
        zel::ReportProgress();
        bool changed = false;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            int best = 1;
            double bestD = Dist2(objects[i], centre[0]);
            for (int k = 2; k <= NumClust; ++k) {
                const double d = Dist2(objects[i], centre[static_cast<std::size_t>(k - 1)]);
                // The strict comparison gives a tie to the lowest cluster number, so equal
                // distances cannot make an object switch back and forth.
                if (d < bestD) {
                    bestD = d;
                    best = k;
                }
            }
            if (assigned[i] != best) {
                assigned[i] = best;
                changed = true;
            }
        }
        // Without a change the centres already are the means of this assignment. The first pass
        // always changes something, because no cluster has the number 0.
        if (changed) {
            std::vector<std::vector<double>> sum(centre.size(), std::vector<double>(static_cast<std::size_t>(m), 0.0));
            std::vector<int> count(centre.size(), 0);
            for (std::size_t i = 0; i < objects.size(); ++i) {
                const auto k = static_cast<std::size_t>(assigned[i] - 1);
                for (std::size_t c = 0; c < sum[k].size(); ++c) sum[k][c] += objects[i][c];
                ++count[k];
            }
            for (std::size_t k = 0; k < centre.size(); ++k)
                if (count[k] > 0)
                    for (std::size_t c = 0; c < sum[k].size(); ++c) centre[k][c] = sum[k][c] / count[k];
        }
        const bool tooMany = pass > kMaxClusteringPasses;
        if (!changed || tooMany) {
            // The handler is set aside while the cells are written, so it cannot see a half-filled
            // matrix; it is put back before the single Changed call.
            auto notice = std::move(Centers->OnChange);
            Centers->Fill(0.0);
            for (std::size_t k = 0; k < centre.size(); ++k)
                for (std::size_t c = 0; c < centre[k].size(); ++c)
                    Centers->SetVal(static_cast<int>(c) + 1, static_cast<int>(k) + 1, centre[k][c]);
            Centers->OnChange = std::move(notice);
            Centers->Changed();
            for (int i = 1; i <= n; ++i) ClustNum->SetVal(i, assigned[static_cast<std::size_t>(i - 1)]);
            // The state reached so far has been stored before this raise.
            if (tooMany) ThrowMath2Error(routine, "max. number of iterations exceeded");
            return;
        }
    }
}

void FindCenters(const TMatrix* DataMat, int LoRow, int HiRow, int NumCenters, TMatrix*& Centers, double& MeanDist) {
    const char* routine = "FindCenters";
    MeanDist = 0;
    if (!DataMat) ThrowMath2Error(routine, "no data");
    if (LoRow < 1 || HiRow > DataMat->NrOfRows() || LoRow > HiRow)
        ThrowMath2Error(routine, "row range outside the data");
    if (NumCenters < 1 || NumCenters > HiRow - LoRow + 1)
        ThrowMath2Error(routine, "number of centers is outside the number of objects");
    // The merging works on a copy of the rows: the caller's matrix stays as it is.
    auto all = Rows(DataMat, routine);
    // Rows has checked the whole matrix, so a non-finite value outside LoRow..HiRow is refused
    // too.
    std::vector<std::vector<double>> rows(all.begin() + (LoRow - 1), all.begin() + HiRow);
    // The weight is the number of original rows merged into a row.
    std::vector<double> weight(rows.size(), 1.0);
    while (static_cast<int>(rows.size()) > NumCenters) {
        zel::ReportProgress();
        std::size_t bi = 0, bj = 1;
        double best = 1e10;
        bool any = false;
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            for (std::size_t j = i + 1; j < rows.size(); ++j) {
                const double d = Dist2(rows[i], rows[j]);
                // The flag makes the first pair count whatever its distance, so the start value of
                // best is no limit.
                if (!any || d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                    any = true;
                }
            }
        const double wi = weight[bi], wj = weight[bj];
        // Weighting keeps the row equal to the mean of all its original rows: 3 with weight 2 and
        // 9 with weight 1 give 5.
        for (std::size_t c = 0; c < rows[bi].size(); ++c)
            rows[bi][c] = (wi * rows[bi][c] + wj * rows[bj][c]) / (wi + wj);
        weight[bi] = wi + wj;
        // The last row fills the gap at bj. Since bi is less than bj, the merged row is never the
        // one moved.
        rows[bj] = rows.back();
        weight[bj] = weight.back();
        rows.pop_back();
        weight.pop_back();
    }
    if (!Centers) {
        Centers = new TMatrix(nullptr);
        Centers->Resize(DataMat->NrOfColumns(), NumCenters);
    }
    // If Centers was passed in, its own column count applies: extra columns get 0, and surplus
    // features are left out.
    for (std::size_t k = 0; k < rows.size(); ++k)
        for (int c = 1; c <= Centers->NrOfColumns(); ++c)
            Centers->SetVal(c, static_cast<int>(k) + 1, c <= static_cast<int>(rows[k].size()) ? rows[k][static_cast<std::size_t>(c - 1)] : 0.0);
    const auto centres = Rows(Centers, routine);
    double sum = 0;
    for (int k = 0; k < NumCenters; ++k) {
        double nearest = 1e10;
        for (int l = 0; l < NumCenters; ++l)
            if (l != k) nearest = std::min(nearest, Dist2(centres[static_cast<std::size_t>(k)], centres[static_cast<std::size_t>(l)]));
        sum += std::sqrt(nearest);
    }
    MeanDist = sum / NumCenters;
}

namespace {

// Gives the distance from cluster k to the union of i and j using only the three distances before
// the merge and the cluster sizes. Ward with sizes 1 and dik = 4, djk = 6, dij = 2 gives (8 + 12 -
// 2) / 3 = 6. With ni = 3, nj = 1, dik = 2 and djk = 6, cmAvgLink gives 4, but cmUpgma, weighting
// by size, gives 3.
double Linkage(TClusterMethod method, double alpha, double dik, double djk, double dij, double ni, double nj,
               double nk) {
    switch (method) {
    case cmSingleLink: return std::min(dik, djk);
    case cmCompleteLink: return std::max(dik, djk);
    case cmWard: return ((nk + ni) * dik + (nk + nj) * djk - nk * dij) / (ni + nj + nk);
    case cmAvgLink: return (dik + djk) * 0.5;
    case cmFlexLink: return alpha * (dik + djk) + (1 - 2 * alpha) * dij;
    case cmUpgma: return dik * ni / (ni + nj) + djk * nj / (ni + nj);
    }
    return 0.0;
}

}  // namespace

int AgglomClustering(TObject* Sender, TMatrix* DataMat, TDistMode DistMode, TClusterMethod Method, double FlexAlpha,
                     TIntMatrix*& MergeTree, TVector*& MergeDist, TVector*& Positions, TClusterFeedback Feedback,
                     TOnCalcDistanceEvent OnCalcDist) {
    if (!DataMat || DataMat->NrOfRows() < 2) return kAgglomTooFewObjects;
    // At the lower bound 0.5 the dij term of cmFlexLink vanishes and the rule equals cmAvgLink.
    const double alpha = std::clamp(FlexAlpha, 0.5, 1.0);
    const int n = DataMat->NrOfRows();
    TMatrix D(nullptr);
    D.Resize(n, n);
    // The caller's handler replaces the matrix's own just for CalcDistMat; the old one is restored
    // on the normal and the exception path alike.
    auto saved = std::move(DataMat->OnCalcDistance);
    DataMat->OnCalcDistance = std::move(OnCalcDist);
    int code = 0;
    try {
        code = DataMat->CalcDistMat(DistMode, &D);
    } catch (...) {
        DataMat->OnCalcDistance = std::move(saved);
        throw;
    }
    DataMat->OnCalcDistance = std::move(saved);
    if (code != 0) return code;
    auto d = Rows(&D, "AgglomClustering");
    if (!MergeTree) MergeTree = new TIntMatrix(nullptr);
    if (!MergeDist) MergeDist = new TVector(nullptr);
    if (!Positions) Positions = new TVector(nullptr);
    if (MergeDist->NrOfElem() != n - 1) MergeDist->Resize(n - 1);
    if (Positions->NrOfElem() != 2 * n - 1) Positions->Resize(2 * n - 1);
    if (MergeTree->NrOfRows() != n - 1 || MergeTree->NrOfColumns() != 3) MergeTree->Resize(3, n - 1);
    // Each slot holds the number of its current cluster: 1..n for single objects, n + s for the
    // result of merge s, 0 for an emptied slot.
    std::vector<int> id(static_cast<std::size_t>(n)), size(id.size(), 1);
    for (int i = 0; i < n; ++i) id[static_cast<std::size_t>(i)] = i + 1;
    std::vector<std::array<int, 2>> members(static_cast<std::size_t>(n));
    for (int s = 1; s < n; ++s) {
        zel::ReportProgress();
        if (Feedback) Feedback(Sender, ProcStat, 100.0 * s / n);
        std::size_t bi = 0, bj = 0;
        double best = 1.7e38;
        bool any = false;
        for (std::size_t i = 0; i < id.size(); ++i) {
            if (id[i] == 0) continue;
            for (std::size_t j = i + 1; j < id.size(); ++j)
                if (id[j] != 0 && (!any || d[i][j] < best)) {
                    best = d[i][j];
                    bi = i;
                    bj = j;
                    any = true;
                }
        }
        // The new distances all come from the distances before this merge.
        const auto old = d;
        const double ni = size[bi], nj = size[bj];
        // Emptied slots and the diagonal are written too, but the pair search never reads them.
        for (std::size_t k = 0; k < id.size(); ++k) {
            const double v =
                Linkage(Method, alpha, old[bi][k], old[bj][k], old[bi][bj], ni, nj, static_cast<double>(size[k]));
            d[k][bj] = d[bj][k] = v;
        }
        // The tree row and members take the old numbers, so they must be filled before id[bj] is
        // overwritten below.
        MergeTree->SetVal(1, s, id[bi]);
        MergeTree->SetVal(2, s, id[bj]);
        MergeTree->SetVal(3, s, n + s);
        members[static_cast<std::size_t>(s - 1)] = {id[bi], id[bj]};
        MergeDist->SetVal(s, best);
        // The union lives on in slot bj, whose distances were just updated, and slot bi drops out.
        // The sizes must be added before size[bi] is cleared.
        id[bj] = n + s;
        size[bj] = size[bi] + size[bj];
        id[bi] = 0;
        size[bi] = 0;
    }
    // Leaf order: unfold the last merge, each merged cluster giving its second member
    // first.
    std::vector<int> order{members.at(static_cast<std::size_t>(n - 2))[0], members.at(static_cast<std::size_t>(n - 2))[1]};
    // With three objects, let merge 1 join 1 and 2 into 4 and merge 2 join 4 and 3. The order {4,
    // 3} unfolds to {2, 1, 3}. A member that is itself a cluster may be passed over in this sweep,
    // so sweeps repeat until none is found.
    for (bool found = true; found;) {
        found = false;
        for (std::size_t p = 0; p < order.size(); ++p)
            if (order[p] > n) {
                const auto& mm = members[static_cast<std::size_t>(order[p] - n - 1)];
                order[p] = mm[1];
                order.insert(order.begin() + static_cast<std::ptrdiff_t>(p) + 1, mm[0]);
                found = true;
            }
    }
    for (std::size_t p = 0; p < order.size(); ++p) Positions->SetVal(order[p], static_cast<double>(p + 1));
    // Ascending s ensures that both members already have positions. In the example above, cluster
    // 4 lies at (2 + 1) / 2 = 1.5 and cluster 5 at (1.5 + 3) / 2 = 2.25.
    for (int s = 1; s < n; ++s) {
        const auto& mm = members[static_cast<std::size_t>(s - 1)];
        Positions->SetVal(n + s, (Positions->GetVal(mm[0]) + Positions->GetVal(mm[1])) / 2);
    }
    return 0;
}
