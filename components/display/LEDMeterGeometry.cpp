/*
 * Turns a meter value into a count of cells by rounding the value's share of Min..Max.
 * LayoutLEDMeter uses that same count for the lit cells and for both zone starts, then places one
 * box per cell from the starting side. With the defaults (143×16, bevel, 20 cells), the insets are
 * 1 pixel and each cell is 7×14. StartColor2 75 gives 15 and StartColor3 90 gives 18, so cells
 * 0–14 fall in zone 1, cells 15–17 in zone 2 and the rest in zone 3.
 */
#include "components/display/LEDMeterGeometry.h"

#include "utils/Numeric.h"

namespace display {

int LEDMeterCellCount(long long value, int min, int max, int cells)
{
    // The range and value - min are computed in long long, so Max - Min cannot overflow int.
    const long long range = static_cast<long long>(max) - min;
    if (range < 1 || cells <= 0)
        return 0;
    return utils::RoundToInt(static_cast<double>(value - min) * cells / static_cast<double>(range));
}

std::vector<LEDMeterCell> LayoutLEDMeter(const LEDMeterSettings& s)
{
    std::vector<LEDMeterCell> cells;
    const int n = s.NumDigits;
    if (n <= 0)
        return cells;
    const int b = s.Bevel ? 1 : 0;
    const int ix = b + s.SpaceWidth;
    const int iy = b + s.SpaceHeight;
    const bool horizontal = s.Direction == mdLeft || s.Direction == mdRight;
    // Integer division leaves the remainder unused at the far end of the bar.
    const int cw = horizontal ? (s.Width - 2 * ix) / n : s.Width - 2 * ix;
    const int ch = horizontal ? s.Height - 2 * iy : (s.Height - 2 * iy) / n;
    // Cells narrower than a pixel would all fall on one line: none is drawn, and a huge
    // count costs nothing.
    if (cw < 1 || ch < 1)
        return cells;

    // A position below Min gives a negative count, which lights no cell.
    const int lit = LEDMeterCellCount(s.Position, s.Min, s.Max, n);
    const int z2 = LEDMeterCellCount(s.StartColor2, s.Min, s.Max, n);
    const int z3 = LEDMeterCellCount(s.StartColor3, s.Min, s.Max, n);

    cells.reserve(n);
    for (int i = 0; i < n; ++i) {
        LEDMeterCell cell;
        cell.Zone = i < z2 ? 1 : (i < z3 ? 2 : 3);
        cell.Lit = i < lit;
        cell.ShowsLitColor = cell.Lit && (!s.SingleLED || i == lit - 1);
        // Rectangles one pixel longer than a cell, so that neighbours share a separator.
        switch (s.Direction) {
        case mdRight:
            cell.Box = QRect(ix + i * cw, iy, cw + 1, ch);
            break;
        case mdLeft:
            // Mirrored from the right edge: with the defaults, cell 0 spans x 134..141, just
            // inside the bevel pixel at 142.
            cell.Box = QRect(s.Width - 1 - ix - (i + 1) * cw, iy, cw + 1, ch);
            break;
        case mdDown:
            cell.Box = QRect(ix, iy + i * ch, cw, ch + 1);
            break;
        case mdUp:
            cell.Box = QRect(ix, s.Height - 1 - iy - (i + 1) * ch, cw, ch + 1);
            break;
        }
        cells.push_back(cell);
    }
    return cells;
}

} // namespace display
