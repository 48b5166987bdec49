#pragma once
// k-nearest-neighbour work on objects held as rows of a matrix (columns are the
// features): the k nearest objects to a query, a kNN estimate of a target value with
// four weightings, the mean distance of each object to its k nearest, and Gaussian
// kernel values. At most 50 neighbours are reported; of equal distances the later
// object comes first.
class TMatrix;
class TVector;

enum TKnnWMode { kwmGauss, kwmAverage, kwmMedian, kwmLinear };
using TCalcDistFunc = double (*)(int ObjIndex);

inline constexpr int kMaxNeighbors = 50;

// Result(1, r) the index of the r-th nearest (as a double), Result(2, r) its
// distance, for r = 1..min(k, 50, rows of DataMat, objects searched). Result is not
// resized. Without DistFunc, the Euclidean distance over the elements of Query.
// Objects outside the rows of DataMat are not searched.
void FindNearestNeighbors(int k, const TMatrix* DataMat, int FirstObj, int LastObj, const TVector* Query,
                          TMatrix* Result, TCalcDistFunc DistFunc);
// k below 1 or no data gives Estimate 0 and MeanDist 0. In kwmGauss, weights that
// all underflow leave the nearest neighbour's value as the estimate.
void EstimateByKNN(const TMatrix* DataMat, const TVector* TargetVals, int k, TKnnWMode WeightMode, double Width,
                   const TVector* Query, double& Estimate, double& MeanDist);
// MeanDists[i] for the objects i of the range (the object itself counts as its own
// nearest, at distance 0); k is limited to 1..50 and to the objects of the range.
void MeanDistanceKNN(const TMatrix* DataMat, int k, int FirstObj, int LastObj, TVector* MeanDists);
// exp(-min(20, |X - Center|^2 / Width^2)); a Width of 0 gives 1 at the centre, else e^-20.
double CalcGaussKernel(const TVector* X, const TVector* Center, double Width);
double CalcGaussKernelMat(const TVector* X, const TMatrix* Mat, int Row, double Width);
