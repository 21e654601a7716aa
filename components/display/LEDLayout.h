#pragma once
// Where the cells of an LED read-out stand inside the control.

#include "components/display/LEDTypes.h"

#include <QRect>
#include <QVector>

namespace display {

// Sizes of the control and its cells that the layout depends on.
struct LEDMetrics
{
    int width = 168;
    int height = 36;
    int borderWidth = 1;
    int leftMargin = 0;
    int rightMargin = 0;
    int topMargin = 0;
    int digitWidth = 20;
    int digitHeight = 30;
    int lineWidth = 3;
};

struct LEDRowLayout
{
    int step = 0;         // distance from one cell to the next
    QRect digitsRect;     // the row of cells
    QVector<int> cellX;   // left edge of every cell
    QVector<int> markX;   // per separator: X of its marks (number: X, time: X')
    QVector<int> markEnd; // number row with dsMinus: right end of the dash
};

// Layout of a number row of numDigits cells with fractionDigits decimals; the separator,
// when there is one, follows cell separatorAfter (1-based, 0 for none).
LEDRowLayout NumberRowLayout(const LEDMetrics& m, int numDigits, int fractionDigits,
                             int separatorAfter);

// Layout of a time or date row: TimeCellCount(numDigits) cells with a separator after the
// second and the fourth cell where there are more.
LEDRowLayout TimeRowLayout(const LEDMetrics& m, int numDigits);

} // namespace display
