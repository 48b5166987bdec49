#pragma once
// Singular value decomposition A = U diag(W) V^T of a matrix of m rows and n columns
// (element (column, row) as everywhere in the matrices), and the solution of A x = b
// through it in the least-squares sense.
class TMatrix;
class TVector;

// U receives n columns of m rows (the left singular vectors), W the n singular values
// in descending order and V n x n (the right singular vectors in its columns); a
// singular value of 0 has a column of zeros in U. False, and nothing written, for a
// missing argument, an empty matrix or an element that is not a finite number.
bool SingValDecomp(const TMatrix* A, TMatrix* U, TVector* W, TMatrix* V);

// X = V diag(1/W) U^T B, where singular values up to Threshold times the largest count
// as 0 (their terms are dropped): the least-squares solution of smallest length.
// X is resized to the column count. False, and nothing written, when the sizes of U,
// W, V and B do not fit together.
bool SingValEquSolve(const TMatrix* U, const TVector* W, const TMatrix* V, const TVector* B, TVector* X,
                     double Threshold = 1e-12);
