#include "utils/Numeric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace utils {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kOneByPi = 1.0L / kPi;
constexpr long double kOneBy180 = 1.0L / 180.0L;

// An integral (or infinite) value clamped into the 32-bit range; NaN gives 0.
template <typename F> int SaturateToInt(F integral)
{
    if (std::isnan(integral))
        return 0;
    if (integral >= static_cast<F>(INT32_MAX))
        return INT32_MAX;
    if (integral <= static_cast<F>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int>(integral);
}

template <typename F> int RoundHalfAwayFromZero(F x)
{
    const F t = std::trunc(x);
    F r = t;
    if (!(std::fabs(x - t) < F(0.5)))
        r = x > 0 ? t + 1 : t - 1;
    return SaturateToInt(r);
}

} // namespace

int TruncToInt(long double x)
{
    return SaturateToInt(std::trunc(x));
}

double IntPart(double x)
{
    return TruncToInt(x);
}

double FracPart(double x)
{
    if (std::isinf(x))
        return 0.0;
    return x - std::trunc(x);
}

int RoundToInt(double x)
{
    return RoundHalfAwayFromZero(x);
}

long double RoundToDigits(int digits, long double x)
{
    digits = std::clamp(digits, -5000, 5000); // beyond the extended range either way
    // Scaling by a power of ten that is exact (10^digits for digits >= 0, dividing by
    // 10^-digits otherwise) keeps the binary value's own digits.
    const long double scale = std::pow(10.0L, digits < 0 ? -digits : digits);
    if (std::isinf(scale))
        return digits < 0 ? 0.0L : x; // nothing to round at that many places
    const long double y = digits < 0 ? x / scale : x * scale;
    // Beyond 2^63 an extended value has no fraction left: nothing to round.
    if (!std::isfinite(y) || std::fabs(y) >= 9223372036854775808.0L)
        return x;
    const long double f = std::floor(y);
    const long double rounded = y - f >= 0.5L ? f + 1 : f;
    return digits < 0 ? rounded * scale : rounded / scale;
}

int RoundToMultiple(long double value, int step)
{
    if (step <= 0)
        return RoundHalfAwayFromZero(value);
    if (!std::isfinite(value))
        return TruncToInt(value);
    // The remainder has the sign of the value; the rule is mirrored for negatives.
    const long double r = std::fmod(value, static_cast<long double>(step));
    if (std::fabs(r) < step / 2.0L)
        return TruncToInt(value - r);
    return TruncToInt(value < 0 ? value - step - r : value + step - r);
}

long double FloorToMultiple(long double x, long double step)
{
    if (!(step > 0))
        return x;
    return std::floor(x / step) * step;
}

long double CeilToMultiple(long double x, long double step)
{
    if (!(step > 0))
        return x;
    return std::ceil(x / step) * step;
}

long double RadiansToDegrees(double x)
{
    return x * 180.0L * kOneByPi;
}

long double DegreesToRadians(double x)
{
    return x * kPi * kOneBy180;
}

void PolarToXY(double& x, double& y, double radius, double angle)
{
    x = std::cos(angle) * radius;
    y = std::sin(angle) * radius;
}

} // namespace utils
