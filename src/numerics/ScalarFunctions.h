#pragma once
// Scalar functions of the numerics: comparisons, angles, logarithms, hyperbolic and
// trigonometric functions, integer and bit functions, factorial, fractions.
// Failures raise EZelMath1Error (factorial, degree conversion) or the runtime's
// Exception (logarithms of values <= 0, tangent and cotangent at their poles).
#include <cstdint>

#include "platform/runtime/AnsiString.h"
#include "numerics/ZelTypes.h"

// The suite's largest real: where a search for a minimum starts, and what stands in
// for the reciprocal of zero.
inline constexpr double uc_MaxReal = 1.7e38;

double Min(double a, double b);  // b when a > b, else a
double Max(double a, double b);  // b when a < b, else a
// b1 <= x <= b2 with the bounds taken in either order, both ends included.
bool WithinBounds(double x, double b1, double b2);
double EuclideanDistance(double x1, double y1, double x2, double y2);
// Direction of (dx, dy) in radians, 0..2 pi; (0, 0) gives 3 pi / 2.
double AngleToXAxis(double dx, double dy);
double CanonicalAngleRadians(double a);  // into -pi..pi
double CanonicalAngleDegrees(double a);  // into -180..180
// Converts an angle held as degrees, minutes, seconds between the formats. Minutes
// and seconds must lie in 0..60; a negative angle keeps its sign in Deg only.
void ConvertDegrees(double& Deg, double& Min, double& Sec, TDegreeFormat FromFormat, TDegreeFormat ToFormat);
double lg(double x);  // base 10
double ld(double x);  // base 2
// In namespace zel: the global names belong to the C library.
namespace zel {
double sinh(double x);
double cosh(double x);
}  // namespace zel
double tgh(double x);
double tg(double x);
double cot(double x);
// Trial division by its magnitude. 0, 1 and -1 are not prime.
bool IsPrime(int n);
// Divides both by their greatest common divisor; signs stay; a 0 in either leaves both.
void CancelFraction(int& Num, int& Den);
long double Factorial(int n);  // n in 0..1000
unsigned char BitReversal(unsigned char b);
unsigned char DecodeBit(int i);  // 2^i for 0..7, else 0
int DecodeLong(int i);           // 2^i for 0..31, else 0
int EncodeLong(int x);           // index of the lowest set bit; 31 for 0
int CountBits(unsigned char b);
std::uint16_t GrayCode(std::uint16_t x);
// The decimal value of s, Default for an empty or unreadable text.
int StrToIntDefault(const AnsiString& s, int Default);
