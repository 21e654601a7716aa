#pragma once
// Enumerations of the LED read-outs and their frames.

namespace display {

enum TBevelContrast
{
    bcLow,
    bcHigh
};
enum TBevelCut
{
    bvNone,
    bvLowered,
    bvRaised,
    bvSpace
};
enum TBorderForm
{
    bfRectangle,
    bfRoundRect
};
enum TFormBorderStyle
{
    bsNone,
    bsSingle,
    bsSizeable,
    bsDialog,
    bsToolWindow,
    bsSizeToolWin
};
enum TDecSeparator
{
    dsPoint,
    dsComma,
    dsDoublePoint,
    dsMinus
};
enum TSegmentStyle
{
    ssRectangular,
    ssBeveled
};
enum TTimePart
{
    tpTime,
    tpDate
};

// Segments of a seven-segment cell, in the order the colour table keeps them.
enum LEDSegment
{
    segTop,
    segUpperLeft,
    segUpperRight,
    segMiddle,
    segLowerLeft,
    segLowerRight,
    segBottom,
    LEDSegmentCount
};

// Glyph indices: 0..9 the digits, then the minus sign and the blank cell.
constexpr int kGlyphMinus = 10;
constexpr int kGlyphBlank = 11;
constexpr int kGlyphCount = 12;

// The most cells a read-out row takes: each is at least a pixel wide, and no screen is
// wider. A longer row could not be drawn apart, only allocated and painted cell by cell.
constexpr int kMaxLEDDigits = 1024;
// The largest digit width, height and segment line width kept: the twelve glyph pictures
// are made at the digit's size, and a larger digit would take hundreds of megabytes.
constexpr int kMaxLEDDigitSize = 1024;
// The largest border or margin kept (a margin of either sign): the largest size a widget
// can have. Within it the layout's sums stay far from the integer limits.
constexpr int kMaxLEDLength = (1 << 24) - 1;

} // namespace display
