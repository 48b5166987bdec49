#pragma once
// Grouping of objects held as rows of a matrix (columns are the features): k-means,
// reduction to representative centres by merging the closest pair, and hierarchical
// agglomerative clustering with six linkage rules giving a merge tree, the merge
// distances and dendrogram positions. Progress points go to ProcStat /
// MathFeedBackProc. Data holding a value that is not a finite number are refused
// with EZelMath2Error.
#include <array>
#include <cstdint>

#include "numerics/Matrix.h"

class TIntMatrix;
class TIntVector;
class TVector;

enum TClusterMethod : std::uint8_t { cmSingleLink, cmCompleteLink, cmWard, cmAvgLink, cmFlexLink, cmUpgma };
inline constexpr std::array<const char*, 6> ClusterMethodID{"single linkage",  "complete linkage",
                                                             "Ward's method",   "average linkage",
                                                             "flexible strategy", "unweighted pair group"};
using TClusterFeedback = void (*)(TObject* Sender, int Count, double Percent);

// The initial centres are the first NumClust objects; the assignment starts afresh
// (ClustNum's content is not trusted), so Centers always ends as the means of the
// clusters. A cluster left without objects keeps its last centre. Centers / ClustNum
// are created when null (the caller owns them) and resized to m x n / n. Raises for
// NumClust outside 1..n and after 1001 passes without a stable assignment.
void kMeansClustering(const TMatrix* DataMat, int, int, int NumClust, TMatrix*& Centers, TIntVector*& ClustNum);

// Merges the closest pair of rows LoRow..HiRow (weighted means) until NumCenters
// remain, copies them to rows 1..NumCenters of Centers (not resized; created with
// the data's columns when null) and gives the mean distance of each centre to its
// nearest other one. DataMat itself is not changed. Raises for a range outside the
// data or NumCenters outside 1..number of rows in the range.
void FindCenters(const TMatrix* DataMat, int LoRow, int HiRow, int NumCenters, TMatrix*& Centers, double& MeanDist);

// Result: 0, the code of the distance matrix, or kAgglomTooFewObjects for fewer than
// two objects (outputs untouched then). The outputs are created when null.
inline constexpr int kAgglomTooFewObjects = -10;
int AgglomClustering(TObject* Sender, TMatrix* DataMat, TDistMode DistMode, TClusterMethod Method, double FlexAlpha,
                     TIntMatrix*& MergeTree, TVector*& MergeDist, TVector*& Positions, TClusterFeedback Feedback,
                     TOnCalcDistanceEvent OnCalcDist);
