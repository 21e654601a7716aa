#pragma once
// Rounding and angle helpers of the components and both programs. Every conversion to a
// 32-bit integer saturates: values beyond the range give INT32_MAX or INT32_MIN, NaN 0.

namespace utils {

// x truncated toward zero to a 32-bit integer (saturating).
int TruncToInt(long double x);

// x truncated toward zero through a 32-bit integer, as a double (saturating).
double IntPart(double x);
// The fraction of x, with the sign of x: x - IntPart(x) within the 32-bit range; beyond
// it still the true fraction (0 for infinities, NaN for NaN).
double FracPart(double x);

// Nearest integer, halves away from zero: 2.5 gives 3, -2.5 gives -3 (saturating).
int RoundToInt(double x);

// x rounded to digits decimals (negative digits round to tens, hundreds, ...), halves
// toward positive infinity (-2.5 gives -2). Works on the binary value in extended
// precision: 1.005 is 1.00499... and gives 1.0 with 2 digits, 0.15 gives 0.1 with 1.
long double RoundToDigits(int digits, long double x);

// value rounded to the nearest multiple of step, halves away from zero: with step 5,
// 7 gives 5, 8 gives 10, -7 gives -5, -8 gives -10, +-7.5 gives +-10 (saturating).
// A step of 0 or less has no multiples: the value is rounded to an integer instead.
int RoundToMultiple(long double value, int step);

// The greatest multiple of step not above x, the least not below it. A step of 0 or
// less (or NaN) leaves x unchanged.
long double FloorToMultiple(long double x, long double step);
long double CeilToMultiple(long double x, long double step);

long double RadiansToDegrees(double x);
long double DegreesToRadians(double x);

// Polar to rectangular coordinates in mathematical orientation (y grows upward).
void PolarToXY(double& x, double& y, double radius, double angle);

} // namespace utils
