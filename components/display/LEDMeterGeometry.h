#pragma once
// The arithmetic of the LED meter: how many cells are lit for a position, which colour
// zone each cell is in, and where each cell stands inside the control.

#include <QRect>
#include <vector>

namespace display {

// The side the bar fills from: down from the top, left from the right edge, right from
// the left edge, up from the bottom.
enum TMeterDirection
{
    mdDown,
    mdLeft,
    mdRight,
    mdUp
};

struct LEDMeterSettings
{
    int Width = 143;
    int Height = 16;
    bool Bevel = true; // a bevel takes one pixel on every side
    int SpaceWidth = 0;
    int SpaceHeight = 0;
    TMeterDirection Direction = mdRight;
    int Min = 0;
    int Max = 100;
    int NumDigits = 20;
    int Position = 0;
    int StartColor2 = 75;
    int StartColor3 = 90;
    bool SingleLED = false;
};

struct LEDMeterCell
{
    QRect Box;                  // filled and outlined in the separator colour
    int Zone = 1;               // 1, 2 or 3
    bool Lit = false;           // below the lit count
    bool ShowsLitColor = false; // lit, and not dimmed by SingleLED
};

// round((value - min) x cells / (max - min)), halves away from zero; 0 when the range is
// below 1 or there are no cells.
int LEDMeterCellCount(long long value, int min, int max, int cells);

// The cells from the starting side (cell 0) on. No cells when NumDigits is 0 or less or
// when a cell would be less than a pixel long.
std::vector<LEDMeterCell> LayoutLEDMeter(const LEDMeterSettings& s);

} // namespace display
