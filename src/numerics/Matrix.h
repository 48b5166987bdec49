#pragma once
// TMatrix: the suite's two-dimensional matrix of doubles, indexed (column, row) from
// 1, kept column by column. It is the numeric table of the suite's users (the 3-D
// surface plot's grid of z values among them).
//
// - Element access reads 0.0 and ignores writes outside the matrix; SetVal fires
//   OnChange per element, bulk operations once at their end.
// - Resize keeps the overlap; a dimension may be 0 (an empty matrix). A negative or
//   too large dimension, or a failed allocation, raises EZelMatrixError
//   `Component "Name": not enough memory on heap` and leaves the matrix as it was.
// - Blocks are given as first column, first row, last column, last row; statistics
//   clamp them into the matrix and put them in order (MatrixStatistics.cpp).
// - The algebra (MatrixAlgebra.cpp): element-wise and scalar arithmetic, product,
//   trace, LU decomposition without pivoting, determinant and inverse with partial
//   pivoting, distance matrices between rows.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/runtime/Component.h"
#include "numerics/ComponentStatistics.h"
#include "numerics/MatrixGrid.h"
#include "numerics/ZelError.h"
#include "numerics/ZelTypes.h"

class TVector;
class TIntVector;

enum TDistMode : std::uint8_t { dmJaccard, dmManhattan, dmEuclid, dmEuclidSqr, dmDice, dmUserDef };
// The display names of the distance modes, in the order of TDistMode.
inline constexpr std::array<const char*, 6> DistModeId{
    "Jaccard coefficient", "Manhattan", "Euclidean", "squared Euclidean", "Dice coefficient", "user defined"};
using TOnCalcDistanceEvent = std::function<void(TObject* Sender, int Row1, int Row2, double& Distance)>;

class TMatrix : public TComponent {
public:
    explicit TMatrix(TComponent* AOwner);

    int NrOfColumns() const { return grid_.Cols(); }
    int NrOfRows() const { return grid_.Rows(); }
    void SetNCols(int n);  // Resize to max(n, 1) columns
    void SetNRows(int n);  // Resize to max(n, 1) rows
    const AnsiString& DataID() const { return dataID_; }
    void SetDataID(const AnsiString& id) { dataID_ = id; }
    // Entry 1 for an index <= 1, else entry 2; values clamped into -1..25.
    int GetFPrecis(int index) const { return fprecis_[index <= 1 ? 0 : 1]; }
    void SetFPrecis(int index, int value);

    void Changed();
    void SortExchange(std::uint8_t ExchgWhat, int index1, int index2, int first, int last);

    bool Resize(int Columns, int Rows);
    double GetVal(int Column, int Row) const { return grid_.Inside(Column, Row) ? grid_.At(Column, Row) : 0.0; }
    void SetVal(int Column, int Row, double Value);
    void Fill(double Value);

    void Clone(const TMatrix* Source);
    void CopyFrom(const TMatrix* Source, int FirstCol, int FirstRow, int LastCol, int LastRow, int TargetCol,
                  int TargetRow);
    void CopyFromVec(const TVector* Source, int FirstElem, int LastElem, int TargetCol, int TargetRow);
    void CopyRowToVec(TVector* Target, int Row, int FirstCol, int LastCol) const;
    void CopyColToVec(TVector* Target, int Column, int FirstRow, int LastRow) const;
    bool Transpose();

    // Algebra.
    bool Add(const TMatrix* B);
    bool Subtract(const TMatrix* B);
    void SMult(double Factor);
    // Res = this x B; Res keeps its size and must fit. Res may be this matrix or B.
    bool Multiply(const TMatrix* B, TMatrix* Res);
    double Trace() const;
    // Doolittle without row exchanges: false for a zero pivot, even of a regular matrix.
    bool LUdecomposition(TMatrix* L, TMatrix* U) const;
    // With partial pivoting; 0.0 for a singular matrix or one that is not square.
    double Determinant() const;
    // False for a matrix that is not square (no event) or singular (the elements stay
    // as they were; OnChange fires).
    bool Invert();
    // 0, or -1 when DMat is not square, -2 when its size is not the number of rows.
    // Jaccard and Dice of two all-zero rows raise EZelMatrixError; nothing is written then.
    int CalcDistMat(TDistMode Mode, TMatrix* DMat);

    // Statistics over a block (clamped and ordered; an empty matrix has none).
    void MinMax(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Min, double& Max) const;
    double Sum(int FirstCol, int FirstRow, int LastCol, int LastRow) const;
    void MeanVar(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Mean, double& Variance) const;
    double GeometricMean(int FirstCol, int FirstRow, int LastCol, int LastRow) const;
    double HarmonicMean(int FirstCol, int FirstRow, int LastCol, int LastRow) const;
    void SkewKurt(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Skewness, double& Kurtosis) const;
    void SkewKurtSample(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Skewness, double& Kurtosis) const;
    bool Quartiles(int FirstCol, int FirstRow, int LastCol, int LastRow, double& Q1, double& Q2, double& Q3) const;
    double Percentile(double Prob, int FirstCol, int FirstRow, int LastCol, int LastRow) const;
    bool Histogram(int FirstCol, int FirstRow, int LastCol, int LastRow, double FirstBin, double LastBin,
                   double BinWidth, TIntVector* Hist, int& Underflow, int& Overflow, int& MaxCount) const;
    void StandardizeColumns(TVector* Means, TVector* StdDevs);
    void StandardizeRows(TVector* Means, TVector* StdDevs);
    // Bounds are clamped into the matrix; a key outside it raises EZelMatrixError.
    void SortRows(int KeyCol, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow);
    void SortCols(int KeyRow, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow);

    // The column's NrOfRows elements, for readers that walk whole columns.
    const double* ColumnData(int Column) const { return grid_.Col(Column); }

    TNotifyEvent OnChange;
    TSortExchgEvent OnSortExchange;
    TOnCalcDistanceEvent OnCalcDistance;

private:
    [[noreturn]] void Fail(const AnsiString& text) const;
    zel::ComponentStatistics<EZelMatrixError> Statistics() const;
    void ResizeGrid(int Columns, int Rows);
    std::vector<double> Values(int FirstCol, int FirstRow, int LastCol, int LastRow) const;

    zel::ColumnGrid<double> grid_;
    AnsiString dataID_;
    int fprecis_[2] = {15, -1};
};
