#pragma once
// TCurveFit: collects points (x, y) and keeps running sums over them as points enter
// (when one leaves, the sums of the others are taken afresh), so that means, standard
// deviations, the correlation coefficient and the least-squares line, parabola and
// circle are answered without another pass over the data. These answers come from
// sums taken relative to the first point (ShiftedSums.h), so readings far from zero
// keep their digits; the raw sums (GetSum) and DataErrors are kept as well. The
// polynomial and linearised fits, the splines, the rank correlations (Kendall,
// Goodman-Kruskal, Spearman) and the circular means walk the points. The points can
// be exported to and imported from an ASC text table.
//
// Degenerate data give a defined answer or EZelMath2Error, never a division by zero:
// - a point with a coordinate that is not a finite number is refused (EZelMath2Error);
// - means of no points are 0; standard deviations and r need two points;
// - a line through points with one x, and a circle through collinear points, raise;
// - a circular mean of angles that cancel out is 0; gamma without ranked pairs is 0.
// A failed import leaves the points as they were.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/runtime/Component.h"
#include "numerics/CubicSplines.h"
#include "numerics/Matrix.h"
#include "numerics/ShiftedSums.h"
#include "numerics/SingularValues.h"

namespace zel {
// A magnitude up to this counts as zero in the curve fits (no division by it).
inline constexpr double kFitZero = 1e-30;
}  // namespace zel

class TVector;

enum TCurveFitError : std::uint8_t { cfeXLE0, cfeYLE0, cfeXEQ0, cfeYEQ0 };

// Least squares of Obs on the columns of Regr (one column per regressor, one row per
// observation) by Householder reflections. Coef receives the coefficients in column
// order and StdErr their standard errors (0 when there are no spare observations).
// False, and neither vector touched, when the sizes do not fit, there are fewer
// observations than regressors or the columns are linearly dependent.
bool MultiLinReg(const TMatrix* Regr, const TVector* Obs, TVector* Coef, TVector* StdErr);

class TCurveFit : public TComponent {
public:
    explicit TCurveFit(TComponent* AOwner);
    ~TCurveFit() override;

    void Init();
    void AdjustSums(double x, double y);
    // Raises EZelMath2Error for a coordinate that is not finite (nothing changes).
    void EnterStatValue(double x, double y);
    void RemoveStatValue(int i);
    double GetDataX(int i) const;
    double GetDataY(int i) const;
    int NumData() const { return numData_; }
    const TMatrix* DataMatrix() const { return data_.get(); }
    std::uint8_t DataErrors() const { return dataErrors_; }
    bool HasDataError(TCurveFitError e) const { return (dataErrors_ & (1u << e)) != 0; }
    void GetMinMax(double& MinX, double& MaxX, double& MinY, double& MaxY) const;

    void SetNatural1(bool v);
    void SetNaturalN(bool v);
    void SetY1Dash(double v);
    void SetYNDash(double v);
    void SetSplineSmoothing(double v);

    void CalcStatistics(int& NumData, double& MeanX, double& MeanY, double& StdDevX, double& StdDevY,
                        double& MeanDiff, double& StdDevDiff, double& Rxy) const;
    double GetMeanX() const;
    double GetMeanY() const;
    double GetMeanDiff() const;
    double GetStdDevX() const;
    double GetStdDevY() const;
    double GetStdDevDiff() const;
    double GetRxy() const;

    void CalcLinFit(double& k, double& d, double& RSquare) const;
    void CalcParabolFit(double& a0, double& a1, double& a2, double& RSquare) const;
    void CalcCircleFit(double& Radius, double& CenterX, double& CenterY) const;
    // FitParams[0] the constant, FitParams[k] the coefficient of x^k; false (and
    // nothing written) when FitParams is shorter than Order + 1 or the fit fails.
    bool CalcPolyFit(unsigned char Order, std::span<double> FitParams, double& RSquare) const;

    // Linearised fits: least squares after logarithms or reciprocals of the
    // coordinates; RSquare is that of the transformed fit. They raise EZelMath2Error
    // for too few points (2, or 3 for the Hoerl and Gauss fits), for a point whose
    // coordinate the transform cannot take (a logarithm of 0 or below, a reciprocal of
    // a magnitude up to 1e-30), for x values that do not determine the fit, and for
    // answers beyond the range of a double (x values as small as subnormal numbers),
    // a factor found as e^(its logarithm) below the smallest normal double included.
    void CalcReciLinFit(double& k, double& d, double& RSquare) const;       // 1/y = k x + d
    void CalcHyperbolFit(double& k, double& d, double& RSquare) const;      // y = k / x + d
    void CalcReciHyperbolFit(double& k, double& d, double& RSquare) const;  // 1/y = k / x + d
    void CalcLogFit(double& k, double& d, double& RSquare) const;           // y = k ln x + d
    void CalcReciLogFit(double& k, double& d, double& RSquare) const;       // 1/y = k ln x + d
    void CalcPowerFit(double& a, double& b, double& RSquare) const;         // y = a x^b
    void CalcExponentialFit(double& a, double& b, double& RSquare) const;   // y = a e^(b x)
    void CalcHoerlFit(double& a, double& b, double& c, double& RSquare) const;  // y = a b^x x^c
    // y = Amplitude exp(-(x - Mean)^2 / (2 Sigma^2)); raises also when ln y has no
    // maximum (the parabola through ln y opens upwards).
    void CalcGaussFit(double& Amplitude, double& Mean, double& Sigma, double& RSquare) const;

    // The cubic spline through the points (taken in the order of x) at x: a natural
    // end or the slope Y1Dash / YNDash at the first and the last point. The smoothed
    // spline weighs closeness to the points (SplineSmoothing, 0..1) against its
    // curvature (see CubicSplines.h); its ends are natural. Both raise EZelMath2Error
    // for fewer than two points, two points with one x, or a smoothing outside 0..1;
    // they are computed once and kept until the points or their settings change.
    double CubicSpline(double x);
    double SmoothedSpline(double x);

    double CalcMeanDegrees(int Column) const;
    double GetMeanXDegrees() const { return CalcMeanDegrees(1); }
    double GetMeanYDegrees() const { return CalcMeanDegrees(2); }

    void BasicRankCounts();
    double GetKendallsTau();
    double GetKruskalGamma();
    double GetSpearman() const;
    int Concordant() const { return concordant_; }
    int Discordant() const { return discordant_; }
    int TiedInY() const { return tiedY_; }

    void ExportAsASC(const AnsiString& FName, const AnsiString& Comment, int Precision) const;
    // 0 on success, the header's code, -5 (a row attribute is not a number), -6 (a
    // value is not a number or missing). Only success changes the points.
    int ImportASC(const AnsiString& FName);

    // The running sums, in their declared order.
    enum Sum : int {
        sX, sY, sX2, sY2, sDiff, sDiff2, sXY, sX2Y, sXY2, sX3, sY3, sX4, sRecY, sRecXY, sRecY2, sXdivY, sYdivX,
        sRecX, sRecX2, sLnX, sLnXLnY, sLnX2, sYLnX, sXLnX, sLnXdivY, sLnY, sLnY2, sXLnY, sX2LnY, kNumSums
    };
    double GetSum(Sum s) const { return sums_[s]; }

private:
    void Accumulate(double x, double y, bool noteErrors);
    void ResetSums();
    void RebuildSums();
    void InvalidateCaches();
    void SortedPoints(const char* routine, std::vector<double>& x, std::vector<double>& y) const;
    double StdDev(long double centralSquares) const;

    double sums_[kNumSums] = {};
    zel::ShiftedSums shifted_;  // what the statistics and fits are answered from
    int numData_ = 0;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
    bool natural1_ = true, naturalN_ = true;
    double y1Dash_ = 0, yNDash_ = 0;
    std::uint8_t dataErrors_ = 0;
    std::unique_ptr<TMatrix> data_;
    std::unique_ptr<zel::SplineCurve> spline_, smoothedSpline_;  // the splines' work objects
    bool splineValid_ = false;
    double splineSmoothing_ = 0.5;
    bool smoothedSplineValid_ = false;
    bool rankCountsValid_ = false;
    int concordant_ = 0, discordant_ = 0, tiedY_ = 0;
};
