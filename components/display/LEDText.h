#pragma once
// What a value turns into on an LED read-out: one character per cell ('0'..'9', '-' for
// the minus glyph, ' ' for a blank cell), where the separator stands and whether the
// value overflowed the cells.

#include <QString>

namespace display {

// The value in fixed-point notation with fractionDigits decimals and '.' as separator,
// as the platform writes it with 18 significant digits: "NAN", "INF", "-INF" for values
// that are not finite and exponent form ("1.0E+19") from 1e18 on.
QString LEDFixedText(double value, int fractionDigits);

struct LEDNumberCells
{
    QString cells;          // numDigits characters
    int separatorAfter = 0; // 1-based cell after which the separator is drawn; 0: none
    bool overflow = false;  // every cell shows the minus glyph
};

// Cells of a number read-out from the fixed-point text of value. A text that is not an
// optional leading minus, digits and at most one '.' (empty, "NAN", exponent form) cannot
// be shown and gives the overflow pattern. With active false every cell is blank (the
// separator and the overflow flag stay as they are).
LEDNumberCells NumberCellsFromText(const QString& text, double value, int numDigits,
                                   int fractionDigits, bool leadingZeros, bool active);

// The same from the value itself.
LEDNumberCells NumberCells(double value, int numDigits, int fractionDigits, bool leadingZeros,
                           bool active);

// Cell count of a time or date read-out: 2, 4, 6 or 8.
int TimeCellCount(int numDigits);

// Digits of a date-time: "hhnnss" for the time, "ddmmyy" or (numDigits above 6)
// "ddmmyyyy" for the date; empty when the value is no date-time.
QString TimeText(double value, bool datePart, int numDigits);

// Cells of a time or date read-out: cells without a character are blank; a leading '0'
// is blanked while leadingZeros is false and every earlier cell was blank.
QString TimeCells(const QString& text, int numDigits, bool leadingZeros, bool active);

} // namespace display
