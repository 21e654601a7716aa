/*
 * Pins the pixel positions that NumberRowLayout and TimeRowLayout compute from LEDMetrics. These
 * are the step between digit cells, the rectangle around all digits, the left x of each cell and
 * the separator marks. The expected numbers come from the default metrics, and comments give the
 * intermediate values where the arithmetic is not obvious.
 */
#include "components/display/LEDLayout.h"

#include <gtest/gtest.h>

using namespace display;

TEST(LEDLayout, DefaultNumberRowIsCentred)
{
    // Six cells with no separator start at x 6 + 27 i. The last ends at 141 + 20 = 161, which is 6
    // + 155, the right edge of digitsRect.
    const LEDRowLayout row = NumberRowLayout(LEDMetrics{}, 6, 0, 0);
    EXPECT_EQ(row.step, 27);
    EXPECT_EQ(row.digitsRect, QRect(6, 3, 155, 30));
    EXPECT_EQ(row.cellX, (QVector<int>{6, 33, 60, 87, 114, 141}));
    EXPECT_TRUE(row.markX.isEmpty());
    // The last cell ends at the right edge of the row.
    EXPECT_EQ(row.cellX.last() + 20, row.digitsRect.left() + row.digitsRect.width());
}

TEST(LEDLayout, SeparatorTakesItsGapAfterItsCell)
{
    // With arguments 1 and 3, the mark spans 113..133. That is 3 pixels after the third cell ends
    // (90 + 20 = 110) and 3 before the fourth starts at 136, so the fourth cell sits 46 instead of
    // 39 pixels after the third.
    const LEDRowLayout row = NumberRowLayout(LEDMetrics{}, 4, 1, 3);
    EXPECT_EQ(row.step, 39);
    EXPECT_EQ(row.digitsRect, QRect(12, 3, 144, 30));
    EXPECT_EQ(row.cellX, (QVector<int>{12, 51, 90, 136}));
    EXPECT_EQ(row.markX, QVector<int>{113});
    EXPECT_EQ(row.markEnd, QVector<int>{133});
}

TEST(LEDLayout, MarginsAndBorderMoveTheRow)
{
    LEDMetrics m;
    m.borderWidth = 3;
    m.leftMargin = 10;
    m.topMargin = 2;
    m.height = 50;
    const LEDRowLayout row = NumberRowLayout(m, 6, 0, 0);
    // A = 168 - 6 - 10 = 152, step 25, rest 2, slack 7.
    EXPECT_EQ(row.step, 25);
    // The row's top is 10 + 2 = 12, as the expected point shows.
    EXPECT_EQ(row.digitsRect.topLeft(), QPoint(3 + 10 + 3, 10 + 2));
}

TEST(LEDLayout, TimeRowLeavesRoomForTwoSeparators)
{
    // Cells come in pairs one step (23) apart. Each mark starts one step after the second cell of
    // a pair (28 + 23 = 51, 85 + 23 = 108), and the next pair follows 11 pixels later. digitsRect
    // width 157 = 142 + 20 - 5.
    const LEDRowLayout row = TimeRowLayout(LEDMetrics{}, 6);
    EXPECT_EQ(row.step, 23);
    EXPECT_EQ(row.cellX, (QVector<int>{5, 28, 62, 85, 119, 142}));
    EXPECT_EQ(row.markX, (QVector<int>{51, 108}));
    EXPECT_EQ(row.digitsRect, QRect(5, 3, 157, 30));
}

TEST(LEDLayout, ShortTimeRowHasOneSeparator)
{
    const LEDRowLayout row = TimeRowLayout(LEDMetrics{}, 4);
    // Tt = 166 + 20 - 8 = 178, step 35, rest 3, slack 18.
    EXPECT_EQ(row.step, 35);
    EXPECT_EQ(row.cellX.size(), 4);
    // Four cells get a single mark, two steps after the first cell at x 10.
    EXPECT_EQ(row.markX, QVector<int>{10 + 35 + 35});
}

TEST(LEDLayout, NoCellsNoRow)
{
    // Asking for zero cells gives no cell positions at all.
    EXPECT_TRUE(NumberRowLayout(LEDMetrics{}, 0, 0, 0).cellX.isEmpty());
}
