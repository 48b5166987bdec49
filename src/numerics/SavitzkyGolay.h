#pragma once
// Savitzky-Golay filters over a stretch of a vector: quadratic smoothing, the first
// derivative (least-squares slope) and the second derivative, each for unit spacing
// and an odd window of 5 to 25 points. The filtered values go to the destination
// from its element 1 on (it is indexed from the start of the stretch and not
// resized); its first and last half-window receive the nearest filtered value.
// Bad arguments raise EZelMath2Error and leave the destination untouched.
#include <array>
#include <cstdint>

class TVector;

// One row per window length 5, 7, ..., 25: the normaliser, the centre coefficient,
// then the coefficients of offsets +-1 .. +-m; the rest 0.
using TGolayTable = std::array<std::array<std::int32_t, 14>, 11>;
extern const TGolayTable GolayPoly;
extern const TGolayTable Golay2ndDeriv;

void PolynomialSmooth(const TVector* SourceVec, int FirstElem, int LastElem, TVector* DestVec, int Length);
void FirstDeriv(const TVector* SourceVec, int FirstElem, int LastElem, TVector* DestVec, int Length);
void SecondDeriv(const TVector* SourceVec, int FirstElem, int LastElem, TVector* DestVec, int Length);
