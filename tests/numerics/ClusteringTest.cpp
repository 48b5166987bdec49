// k-means, reduction to centres and agglomerative clustering: the small worked cases,
// degenerate inputs, and separated random clouds that every method must find.
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "numerics/Clustering.h"
#include "numerics/IntMatrix.h"
#include "numerics/IntVector.h"
#include "numerics/Vector.h"

namespace clustering_test {

// Three clouds of 30 points each round (0, 0), (20, 0), (0, 20), interleaved by row:
// row r belongs to cloud (r - 1) % 3.
void Clouds(TMatrix& m, unsigned seed) {
    // A given seed always yields the same engine sequence, but the normal distribution may turn it
    // into different numbers in another standard library. Expected means are therefore computed
    // from the data and not stored.
    std::mt19937 gen(seed);
    std::normal_distribution<double> u(0, 1);
    // The centres are at least 20 apart and the spread is 1, so the clouds do not overlap.
    const double cx[] = {0, 20, 0}, cy[] = {0, 0, 20};
    // Columns come first, here and in SetVal: two coordinates by 90 points.
    m.Resize(2, 90);
    for (int r = 1; r <= 90; ++r) {
        m.SetVal(1, r, cx[(r - 1) % 3] + u(gen));
        m.SetVal(2, r, cy[(r - 1) % 3] + u(gen));
    }
}

TEST(KMeans, FindsSeparatedCloudsAndTheirMeans) {
    for (unsigned seed : {1u, 2u, 3u}) {
        TMatrix data(nullptr);
        Clouds(data, seed);
        // Null on entry lets the call create both results. They then belong to the test, which
        // deletes them in each round.
        TMatrix* centres = nullptr;
        TIntVector* num = nullptr;
        kMeansClustering(&data, 0, 0, 3, centres, num);
        // Rows 1 to 3 hold one point of each cloud, and every later row must share the label of
        // its representative: row 8 is compared with row (8 - 1) % 3 + 1 = 2.
        for (int r = 4; r <= 90; ++r) EXPECT_EQ(num->GetVal(r), num->GetVal((r - 1) % 3 + 1)) << r;
        // Which cloud gets which number is left open, so only the labels' being different is
        // checked.
        std::set<int> labels{num->GetVal(1), num->GetVal(2), num->GetVal(3)};
        EXPECT_EQ(labels.size(), 3u);
        for (int k = 1; k <= 3; ++k) {  // centre k is the mean of its members
            double sx = 0, sy = 0, n = 0;
            for (int r = 1; r <= 90; ++r)
                if (num->GetVal(r) == k) {
                    sx += data.GetVal(1, r);
                    sy += data.GetVal(2, r);
                    ++n;
                }
            EXPECT_NEAR(centres->GetVal(1, k), sx / n, 1e-12);
            EXPECT_NEAR(centres->GetVal(2, k), sy / n, 1e-12);
        }
        delete centres;
        delete num;
    }
}

TEST(KMeans, SmallCasesAndRefusals) {
    TMatrix data(nullptr);
    data.Resize(1, 4);
    for (int r = 1; r <= 4; ++r) data.SetVal(1, r, r * r);
    TMatrix* centres = nullptr;
    TIntVector* num = nullptr;
    int passes = 0;
    // Read beforehand because the number of passes is taken as the rise of this global during the
    // call.
    const std::int32_t before = ProcStat;
    kMeansClustering(&data, 0, 0, 4, centres, num);
    passes = ProcStat - before;
    EXPECT_EQ(passes, 2);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(num->GetVal(r), r);
    // A matching previous assignment is not trusted: the centres are still the means.
    data.Resize(1, 4);
    const double v[] = {0, 10, 1, 11};
    for (int r = 1; r <= 4; ++r) data.SetVal(1, r, v[r - 1]);
    num->Resize(4);
    // Odd rows hold 0 and 1, even rows 10 and 11, so this assignment is already the right one. The
    // centres must still be computed as (0 + 1) / 2 and (10 + 11) / 2, while the matrix passed in
    // holds those of the previous call.
    for (int r = 1; r <= 4; ++r) num->SetVal(r, r % 2 == 1 ? 1 : 2);
    kMeansClustering(&data, 0, 0, 2, centres, num);
    EXPECT_EQ(centres->GetVal(1, 1), 0.5);
    EXPECT_EQ(centres->GetVal(1, 2), 10.5);
    // Written as try and catch because the message is compared too; ADD_FAILURE reports a call
    // that does not throw.
    try {
        kMeansClustering(&data, 0, 0, 5, centres, num);
        ADD_FAILURE();
    } catch (const EZelMath2Error& e) {
        EXPECT_STREQ(e.what(), "kMeansClustering: number of clusters is greater than number of objects");
    }
    EXPECT_THROW(kMeansClustering(&data, 0, 0, 0, centres, num), EZelMath2Error);
    // Any distance from this row would be NaN and compare as neither smaller nor larger, so no
    // centre could be nearest. The call throws instead.
    data.SetVal(1, 2, NAN);
    EXPECT_THROW(kMeansClustering(&data, 0, 0, 2, centres, num), EZelMath2Error);
    delete centres;
    delete num;
}

TEST(FindCenters, MergesWithoutTouchingTheDataOrTheDisk) {
    // Only a change counts: a file of this name may already lie in the working directory.
    const auto before = std::filesystem::exists("MAT.$$$");
    TMatrix data(nullptr);
    Clouds(data, 4);
    TMatrix copy(nullptr);
    copy.Clone(&data);
    TMatrix* centres = nullptr;
    double md = 0;
    FindCenters(&data, 1, 90, 3, centres, md);
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 90; ++r) ASSERT_EQ(data.GetVal(c, r), copy.GetVal(c, r));
    EXPECT_EQ(std::filesystem::exists("MAT.$$$"), before);
    // Each centre is the mean of one cloud (weighted merging keeps exact means).
    std::map<int, int> seen;
    // The order of the centres is open, so each one is compared with the means of all three
    // clouds.
    for (int k = 1; k <= 3; ++k) {
        for (int cloud = 0; cloud < 3; ++cloud) {
            double sx = 0, sy = 0;
            for (int r = cloud + 1; r <= 90; r += 3) {
                sx += data.GetVal(1, r);
                sy += data.GetVal(2, r);
            }
            if (std::fabs(centres->GetVal(1, k) - sx / 30) < 1e-9 && std::fabs(centres->GetVal(2, k) - sy / 30) < 1e-9)
                ++seen[cloud];
        }
    }
    // The map has one key per cloud that was hit, so two centres on the same cloud would leave it
    // at two.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NEAR(md, 20, 1);  // each cloud's nearest other cloud is about 20 away
    delete centres;
    // As many centres as rows: the rows themselves.
    centres = nullptr;
    FindCenters(&data, 5, 7, 3, centres, md);
    // Rows 5 to 7 are three points for three centres, so nothing is merged and centre k is row k +
    // 4.
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(centres->GetVal(1, k), data.GetVal(1, k + 4));
    EXPECT_THROW(FindCenters(&data, 5, 7, 4, centres, md), EZelMath2Error);
    // Rows count from 1, so a range that starts at 0 is refused.
    EXPECT_THROW(FindCenters(&data, 0, 7, 1, centres, md), EZelMath2Error);
    delete centres;
}

TEST(Agglomeration, SingleLinkageOnALine) {
    TMatrix data(nullptr);
    data.Resize(1, 3);
    // Row 1 is left at the 0 that Resize gives it, so the points are 0, 1 and 3.
    data.SetVal(1, 2, 1);
    data.SetVal(1, 3, 3);
    TIntMatrix* tree = nullptr;
    TVector *dist = nullptr, *pos = nullptr;
    ASSERT_EQ(AgglomClustering(nullptr, &data, dmEuclid, cmSingleLink, 0, tree, dist, pos, nullptr, nullptr), 0);
    // Each row is one merge: the two clusters joined, then the number of the new one. The n
    // objects are 1 to n and merge s creates n + s, so with three points the first merge makes 4,
    // and the second joins 4 and 3 into 5.
    const int want[2][3] = {{1, 2, 4}, {4, 3, 5}};
    for (int s = 1; s <= 2; ++s)
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(tree->GetVal(c, s), want[s - 1][c - 1]);
    EXPECT_EQ(dist->GetVal(1), 1.0);
    // Single linkage takes the closest pair: from {0, 1} to 3 that is 3 - 1 = 2.
    EXPECT_EQ(dist->GetVal(2), 2.0);
    // The objects stand at whole places, here in the order 2, 1, 3, and a cluster lies midway
    // between its two parts: 4 at (2 + 1) / 2 = 1.5 and 5 at (1.5 + 3) / 2 = 2.25.
    const double positions[] = {2, 1, 3, 1.5, 2.25};
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(pos->GetVal(i), positions[i - 1]) << i;
    delete tree;
    delete dist;
    delete pos;
}

TEST(Agglomeration, WardUsesTheDistancesBeforeEachMerge) {
    // Points 0, 2, 5, 9 with squared Euclidean distances. Ward: merge {1,2} at 4; then
    // d({1,2},3) = ((1+1)*25 + (1+1)*9 - 1*4)/3 = 64/3, d({1,2},4) = (2*81 + 2*49 - 4)/3
    // = 256/3, d(3,4) = 16: merge {3,4} at 16; last d = ((2+1)... computed below.
    TMatrix data(nullptr);
    data.Resize(1, 4);
    const double x[] = {0, 2, 5, 9};
    for (int r = 1; r <= 4; ++r) data.SetVal(1, r, x[r - 1]);
    TIntMatrix* tree = nullptr;
    TVector *dist = nullptr, *pos = nullptr;
    ASSERT_EQ(AgglomClustering(nullptr, &data, dmEuclidSqr, cmWard, 0, tree, dist, pos, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(dist->GetVal(1), 4);
    // Objects 3 and 4 join next because 16 is less than 64/3, about 21.3, and 256/3, about 85.3.
    EXPECT_DOUBLE_EQ(dist->GetVal(2), 16);
    // Clusters A = {1,2} (size 2), B = {3,4} (size 2): d(A, B) by Ward from d(A,3),
    // d(A,4) and d(3,4): ((2+1)*64/3 + (2+1)*256/3 - 2*16) / 4 = (64 + 256 - 32) / 4.
    EXPECT_DOUBLE_EQ(dist->GetVal(3), (64.0 + 256 - 32) / 4);
    // That is Ward's increase of the squared error times 2: 2 * |A||B|/(|A|+|B|) * (1 - 7)^2.
    EXPECT_DOUBLE_EQ(dist->GetVal(3), 2 * 1.0 * 36);
    delete tree;
    delete dist;
    delete pos;
}

TEST(Agglomeration, EveryMethodSeparatesTheClouds) {
    TMatrix data(nullptr);
    Clouds(data, 8);
    // Counts through the enumeration, which requires the methods from cmSingleLink to cmUpgma to
    // have consecutive values.
    for (int m = cmSingleLink; m <= cmUpgma; ++m) {
        TIntMatrix* tree = nullptr;
        TVector *dist = nullptr, *pos = nullptr;
        ASSERT_EQ(AgglomClustering(nullptr, &data, dmEuclid, static_cast<TClusterMethod>(m), 0.3, tree, dist, pos,
                                   nullptr, nullptr),
                  0);
        // Cut before the last two merges: follow the first 87 merges and check that each
        // cluster holds one cloud only.
        std::vector<int> cloudOf(180, -1);
        for (int r = 1; r <= 90; ++r) cloudOf[static_cast<std::size_t>(r)] = (r - 1) % 3;
        // 90 - 87 = 3 clusters are left at this point, one for each cloud.
        for (int s = 1; s <= 87; ++s) {
            const int a = tree->GetVal(1, s), b = tree->GetVal(2, s);
            EXPECT_EQ(cloudOf[static_cast<std::size_t>(a)], cloudOf[static_cast<std::size_t>(b)])
                << ClusterMethodID[static_cast<std::size_t>(m)] << " step " << s;
            // The new cluster inherits the cloud of its parts. Later merges refer to it by this
            // number, so it must be set before the next step.
            cloudOf[static_cast<std::size_t>(tree->GetVal(3, s))] = cloudOf[static_cast<std::size_t>(a)];
        }
        EXPECT_GT(dist->GetVal(88), 3 * dist->GetVal(87));  // joining clouds costs far more
        delete tree;
        delete dist;
        delete pos;
    }
}

TEST(Agglomeration, TooFewObjectsAndForeignDistances) {
    TMatrix data(nullptr);
    // Two columns but a single row, so there is one object and nothing to merge.
    data.Resize(2, 1);
    TIntMatrix* tree = nullptr;
    TVector *dist = nullptr, *pos = nullptr;
    EXPECT_EQ(AgglomClustering(nullptr, &data, dmEuclid, cmWard, 0, tree, dist, pos, nullptr, nullptr),
              kAgglomTooFewObjects);
    EXPECT_EQ(tree, nullptr);
    data.Resize(1, 3);
    int calls = 0;
    // The constant 7 tells the matrix's own event apart from the one passed to the call, which
    // gives |a - b|.
    TOnCalcDistanceEvent own = [](TObject*, int, int, double& d) { d = 7; };
    data.OnCalcDistance = own;
    ASSERT_EQ(AgglomClustering(nullptr, &data, dmUserDef, cmAvgLink, 0, tree, dist, pos,
                               [](TObject*, int, double) {},
                               [&](TObject*, int a, int b, double& d) {
                                   ++calls;
                                   d = std::abs(a - b);
                               }),
              0);
    EXPECT_GT(calls, 0);
    // The distance |1 - 2| came from the event passed in; the matrix's own would have given 7.
    EXPECT_EQ(dist->GetVal(1), 1.0);
    ASSERT_TRUE(static_cast<bool>(data.OnCalcDistance));  // the matrix's own event is back
    double d = 0;
    data.OnCalcDistance(nullptr, 1, 2, d);
    EXPECT_EQ(d, 7.0);
    delete tree;
    delete dist;
    delete pos;
}

}  // namespace clustering_test
