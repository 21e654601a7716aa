/*
 * Tests the numeric helpers for rounding, truncation, multiples, angles and polar coordinates.
 * Integer results outside the 32-bit range clamp to INT32_MIN or INT32_MAX, and NaN gives 0
 * wherever the result is an integer. Most checks use exact equality, because the expected results
 * are exactly representable. Tolerances are used only for the trigonometric results.
 */
#include "utils/Numeric.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <iomanip>
#include <limits>

using namespace utils;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(Numeric, RoundToIntRoundsHalvesAwayFromZeroAndSaturates)
{
    struct Case
    {
        double x;
        int expected;
    };
    // Halves go away from zero in both signs. 2147483647.5 would round to 2^31, one past
    // INT32_MAX, so it clamps; -2147483648.4 rounds to INT32_MIN itself.
    const Case cases[] = {
        {0.0, 0},
        {0.4, 0},
        {0.5, 1},
        {2.5, 3},
        {-0.4, 0},
        {-0.5, -1},
        {-2.5, -3},
        {0.49999999999999994, 0}, // adding 0.5 first would give 1
        {-1.5000000000000002, -2},
        {2147483646.6, INT32_MAX},
        {2147483647.5, INT32_MAX},
        {3e9, INT32_MAX},
        {1e300, INT32_MAX},
        {kInf, INT32_MAX},
        {-2147483648.4, INT32_MIN},
        {-3e9, INT32_MIN},
        {-kInf, INT32_MIN},
        {kNaN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.x), c.expected) << std::setprecision(17) << c.x;
}

TEST(Numeric, IntAndFracPartTruncateTowardZero)
{
    struct Case
    {
        double x, intPart, fracPart;
    };
    // Truncation is toward zero, so -2.75 splits into -2 and -0.75, and -0.5 into 0 and -0.5. The
    // fraction keeps the sign of the value.
    const Case cases[] = {
        {2.75, 2.0, 0.75},
        {-2.75, -2.0, -0.75},
        {45356.25, 45356.0, 0.25},
        {-0.5, 0.0, -0.5},
        {3.0, 3.0, 0.0},
        // beyond the 32-bit range the whole part saturates, the fraction stays true
        {3e9 + 0.5, 2147483647.0, 0.5},
        {-3e9 - 0.5, -2147483648.0, -0.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntPart(c.x), c.intPart) << c.x;
        EXPECT_EQ(FracPart(c.x), c.fracPart) << c.x;
    }
    // NaN gives a whole part of 0 but a NaN fraction. Infinity gives the clamped whole part and a
    // fraction of 0.
    EXPECT_EQ(IntPart(kNaN), 0.0);
    EXPECT_TRUE(std::isnan(FracPart(kNaN)));
    EXPECT_EQ(IntPart(kInf), 2147483647.0);
    EXPECT_EQ(FracPart(kInf), 0.0);
}

TEST(Numeric, TruncToIntSaturates)
{
    // Truncation comes before clamping: 2147483647.9 truncates to INT32_MAX, and -7.9 gives -7,
    // not -8.
    EXPECT_EQ(TruncToInt(2147483647.9L), INT32_MAX);
    EXPECT_EQ(TruncToInt(2147483648.0L), INT32_MAX);
    EXPECT_EQ(TruncToInt(-2147483648.9L), INT32_MIN);
    EXPECT_EQ(TruncToInt(-2147483649.0L), INT32_MIN);
    EXPECT_EQ(TruncToInt(-7.9L), -7);
    EXPECT_EQ(TruncToInt(std::numeric_limits<long double>::quiet_NaN()), 0);
}

TEST(Numeric, RoundToDigitsFollowsTheBinaryValue)
{
    struct Case
    {
        int digits;
        long double x, expected;
    };
    // Negative digit counts round to the left of the point: -1 rounds to tens and -2 to hundreds.
    // Worked case: 1250 at -2 is 12.5 hundreds, a half, which goes up to 13, giving 1300; -1250
    // gives -12.5, which also goes up, to -12.
    const Case cases[] = {
        {2, 1.005, 1.0L},  // 1.005 is 1.00499999999999989...
        {1, 0.15, 0.1L},   // 0.15 is 0.1499999999999999944..., 1.5 in double arithmetic
        {2, 1.235, 1.24L}, // 1.235 is 1.23500000000000009...
        {0, -2.5, -2.0L},  // halves go up
        {0, 2.5, 3.0L},
        {0, -2.6, -3.0L},
        {2, -1.005, -1.0L}, // -100.4999... is above -101 by more than a half
        {3, 12.3456, 12.346L},
        {0, 0.49999999999999994, 0.0L},
        {-1, 15.0, 20.0L},
        {-1, 14.0, 10.0L},
        {-2, 1250.0, 1300.0L},
        {-2, -1250.0, -1200.0L},
        {400, 1.5, 1.5L}, // far more digits than the value has: unchanged
        {5000, 1.5, 1.5L},
        {-5000, 1.5, 0.0L},
        {2, 1e30, static_cast<long double>(1e30)}, // no fraction left
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToDigits(c.digits, c.x), c.expected)
            << "digits " << c.digits << ", x " << std::setprecision(20) << c.x;
    EXPECT_TRUE(std::isnan(RoundToDigits(2, std::numeric_limits<long double>::quiet_NaN())));
    // The extreme digit counts give the same results as -5000 and 5000: 0, and the value
    // unchanged.
    EXPECT_EQ(RoundToDigits(INT32_MIN, 1.5), 0.0L);
    EXPECT_EQ(RoundToDigits(INT32_MAX, 1.5), 1.5L);
}

TEST(Numeric, RoundToMultipleRoundsBothSignsAlike)
{
    struct Case
    {
        long double value;
        int step, expected;
    };
    // Worked cases: 90 / 60 is 1.5, a half, which goes away from zero to 2, giving 120; -90 gives
    // -120. With step INT32_MAX, 2e9 is about 0.93 steps, so it rounds to one step; 5 is near zero
    // steps, so it gives 0.
    const Case cases[] = {
        {89, 60, 60},
        {90, 60, 120},
        {-89, 60, -60},
        {-90, 60, -120},
        {7, 5, 5},
        {8, 5, 10},
        {-7, 5, -5},
        {-8, 5, -10}, // the remainder's sign must not turn the rule round
        {7.5, 5, 10},
        {-7.5, 5, -10},
        {12.5, 5, 15},
        {10, 5, 10},
        {-10, 5, -10},
        {0, 5, 0},
        {1, 2, 2},
        {-1, 2, -2},
        {2.4, 1, 2},
        {-2.5, 1, -3},
        {3e9, 5, INT32_MAX},
        {-3e9, 5, INT32_MIN},
        {2e9, INT32_MAX, INT32_MAX},
        {5, INT32_MAX, 0},
        // no multiples of a step of 0 or less: the value rounded to an integer
        {7, 0, 7},
        {7.5, 0, 8},
        {-7.5, -5, -8},
        {std::numeric_limits<long double>::quiet_NaN(), 5, 0},
        {std::numeric_limits<long double>::infinity(), 5, INT32_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToMultiple(c.value, c.step), c.expected)
            << "value " << c.value << ", step " << c.step;
}

TEST(Numeric, FloorAndCeilToMultiple)
{
    struct Case
    {
        long double x, step, floor, ceil;
    };
    // Floor goes toward minus infinity and ceil toward plus infinity, so -7 with step 5 gives -10
    // and -5. Fractional steps work too: 2.6 with step 0.5 gives 2.5 and 3.
    const Case cases[] = {
        {7, 5, 5, 10},
        {-7, 5, -10, -5},
        {10, 5, 10, 10},
        {0, 5, 0, 0},
        {2.6, 0.5, 2.5, 3},
        {-0.1, 0.5, -0.5, 0},
        // no multiples of a step of 0 or less: the value is left as it is
        {7, 0, 7, 7},
        {7, -5, 7, 7},
        {7, std::numeric_limits<long double>::quiet_NaN(), 7, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloorToMultiple(c.x, c.step), c.floor) << c.x << " step " << c.step;
        EXPECT_EQ(CeilToMultiple(c.x, c.step), c.ceil) << c.x << " step " << c.step;
    }
}

TEST(Numeric, AnglesConvertInExtendedPrecision)
{
    // pi is written to more digits than a long double holds. Together with the 1e-18 tolerance,
    // this requires the conversion to run in long double: pi rounded to double is off by about
    // 1.2e-16.
    const long double pi = 3.141592653589793238462643383279502884L;
    EXPECT_NEAR(DegreesToRadians(180.0), pi, 1e-18L);
    EXPECT_NEAR(DegreesToRadians(90.0), pi / 2, 1e-18L);
    EXPECT_NEAR(DegreesToRadians(-45.0), -pi / 4, 1e-18L);
    // The input is pi rounded to double, about 1.2e-16 below pi. Times 180 / pi that is about
    // 7e-15 below 180, within 1e-13.
    EXPECT_NEAR(RadiansToDegrees(3.141592653589793), 180.0L, 1e-13L);
    EXPECT_EQ(RadiansToDegrees(0.0), 0.0L);
    // Round trips through a double, over both signs and several magnitudes, must come back within
    // 1e-12.
    for (double deg : {-720.0, -30.0, 1.0, 57.0, 359.5})
        EXPECT_NEAR(RadiansToDegrees(static_cast<double>(DegreesToRadians(deg))), deg, 1e-12);
}

TEST(Numeric, PolarToXYUsesMathematicalOrientation)
{
    struct Case
    {
        double radius, angle, x, y;
    };
    const double pi = 3.141592653589793;
    // Angle 0 points along +x and pi / 2 along +y, so angles turn counterclockwise. A radius of 0
    // gives the origin at any angle.
    const Case cases[] = {
        {2, 0, 2, 0},
        {2, pi / 2, 0, 2},
        {2, pi, -2, 0},
        {2, -pi / 2, 0, -2},
        {1, pi / 4, std::sqrt(0.5), std::sqrt(0.5)},
        {0, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // Both outputs start as NaN, so a case in which PolarToXY leaves one of them unwritten
        // fails.
        double x = kNaN, y = kNaN;
        PolarToXY(x, y, c.radius, c.angle);
        EXPECT_NEAR(x, c.x, 1e-15) << c.angle;
        EXPECT_NEAR(y, c.y, 1e-15) << c.angle;
    }
}
