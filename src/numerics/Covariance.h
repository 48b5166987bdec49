#pragma once
// Multivariate statistics of data held in a matrix (columns are variables, rows
// observations): the covariance matrix in five variants, the eigenvalues and
// eigenvectors of a symmetric matrix by cyclic Jacobi rotations, principal
// components, and Fisher's separation quotient.
//
// The eigen results live in one unit-wide store read through GetEigenResult; one
// run at a time (not reentrant). AbortMathProc stops a running computation, which
// then reports false. Progress points go to ProcStat / MathFeedBackProc.
class TMatrix;

extern bool AbortMathProc;

// Modes: 0 cross-products, 1 covariance, 2 correlation, 3 squared correlation,
// 4 mean squared difference; every sum is divided by n - 1. False (CovarMat
// untouched) when CovarMat is smaller than v x v, the range is not inside InMat,
// or there are fewer than two observations.
bool CalcCovar(const TMatrix* InMat, TMatrix* CovarMat, int LoColIx, int HiColIx, int LoRowIx, int HiRowIx, int Mode);

// Eigenvalues in the order of the diagonal; eigenvector k is column k. False for a
// matrix that is not square, larger than 10000, holds a value that is not finite,
// does not converge within 99 sweeps, or is aborted. InMat is not changed.
bool CalcEigVec(const TMatrix* InMat);
// Component 0: eigenvalue EigVecNr; j >= 1: component j of that eigenvector; 0.0 out of range.
double GetEigenResult(int EigVecNr, int Component);
int GetEigenSize();
void RemoveEigenMatrix();

// Covariance of the block in the mode, then its eigen system; with NormEigVals each
// eigenvalue becomes its share of the sum of their magnitudes. The positive ones are
// ordered by size, largest first, their eigenvectors with them.
bool CalcPrincComp(const TMatrix* InMat, int LoColIx, int HiColIx, int LoRowIx, int HiRowIx, int Mode,
                   bool NormEigVals = true);

double CalcFishQ(double Mean1, double Mean2, double StdDev1, double StdDev2);
