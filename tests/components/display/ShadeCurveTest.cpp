// Colour shading by percentage and the cube-law band curve.
#include "components/display/ShadeCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using display::ShadeColorNumber;
using display::ShadeCurve;

TEST(ShadeColor, LighteningSpillsIntoOtherChannelsDarkeningScales)
{
    struct Case
    {
        int color, percent, expected;
    } cases[] = {
        {0x0000FF, 20, 0x3333FF},    // red: excess 51 into green and blue
        {0x808080, -50, 0x404040},   // grey halves
        {0xFFFFFF, 10, 0xFFFFFF},    // white stays white
        {0x7F808080, -50, 0x404040}, // the top byte is dropped
        {0xF0F000, 10, 0xFFFF09},    // green and blue overflow: only green's excess goes to red
        {0xC0C0C0, 0, 0xC0C0C0},     {0x102030, -200, 0x000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShadeColorNumber(c.color, c.percent), c.expected)
            << std::hex << c.color << " " << std::dec << c.percent;
}

TEST(ShadeCurve, RaisedIsDarkestAtTheRimLoweredAtTheCentre)
{
    // Band counts that are powers of two keep the curve exact.
    const ShadeCurve raised(5, display::ssRaised, 2);
    EXPECT_EQ(raised.Percent(2), -50);
    EXPECT_EQ(raised.Percent(1), -6); // -6.25 truncated toward zero
    EXPECT_EQ(raised.Percent(1, -3.0f), -9);

    const ShadeCurve lowered(5, display::ssLowered, 2);
    EXPECT_EQ(lowered.Percent(2), 0);
    EXPECT_EQ(lowered.Percent(1), -43);

    const ShadeCurve flat(0, display::ssRaised, 4);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(flat.Percent(r), 0);
}

TEST(ShadeCurve, NoBandsMeansNoDivisionAndTheFlatPercentage)
{
    for (int n : {0, -3}) {
        EXPECT_EQ(ShadeCurve(5, display::ssRaised, n).Percent(7), 0);
        EXPECT_EQ(ShadeCurve(5, display::ssLowered, n).Percent(7), -50);
    }
}

TEST(ShadeCurve, ExtremeBandsSaturateInsteadOfOverflowing)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const struct
    {
        ShadeCurve curve;
        int r;
        float extra;
        int expected;
    } cases[] = {
        {ShadeCurve(10, display::ssRaised, 1), kMax, 0.0f, kMin},  // -100 * r^3
        {ShadeCurve(10, display::ssLowered, 1), kMax, 0.0f, kMax}, // +100 * r^3
        {ShadeCurve(10, display::ssLowered, 1), kMin, 0.0f, kMin}, // a negative band
        {ShadeCurve(5, display::ssRaised, 2), 1, 3.0e38f, kMax},   // a huge extra
        {ShadeCurve(5, display::ssRaised, 2), 1, -INFINITY, kMin},
        {ShadeCurve(5, display::ssRaised, 2), 1, NAN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.curve.Percent(c.r, c.extra), c.expected) << c.r << " " << c.extra;
        EXPECT_EQ(c.curve.Color(0x808080, c.r, c.extra), ShadeColorNumber(0x808080, c.expected));
    }
}

TEST(ShadeCurve, ContrastIsClampedToZeroToTen)
{
    EXPECT_EQ(display::ClampContrast(12), 10);
    EXPECT_EQ(display::ClampContrast(-1), 0);
    EXPECT_EQ(display::ClampContrast(7), 7);
}
