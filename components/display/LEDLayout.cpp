#include "components/display/LEDLayout.h"

#include "components/display/LEDText.h"

namespace display {

namespace {

int AvailableWidth(const LEDMetrics& m)
{
    return m.width - 2 * m.borderWidth - m.leftMargin - m.rightMargin;
}

// The row rectangle: the slack left over by the cells is split evenly on both sides
// (the shifts round toward minus infinity, as the layout always has).
QRect RowRect(const LEDMetrics& m, int available, int slack)
{
    const int left = m.borderWidth + m.leftMargin + (slack >> 1);
    const int top = ((m.height - m.digitHeight) >> 1) + m.topMargin;
    const int right = left + available - slack;
    return QRect(left, top, right - left, m.digitHeight);
}

} // namespace

LEDRowLayout NumberRowLayout(const LEDMetrics& m, int numDigits, int fractionDigits,
                             int separatorAfter)
{
    LEDRowLayout out;
    if (numDigits < 1)
        return out;
    const int available = AvailableWidth(m);
    const int gap = fractionDigits != 0 ? m.lineWidth + 4 : 0;
    const int rowWidth = available - gap;
    out.step = rowWidth / numDigits;
    const int rest = rowWidth % numDigits;
    const int slack = out.step - m.digitWidth + rest;
    out.digitsRect = RowRect(m, available, slack);

    int x = out.digitsRect.left();
    for (int i = 1; i <= numDigits; ++i) {
        out.cellX.append(x);
        if (i == separatorAfter) {
            out.markX.append(x + m.digitWidth + m.lineWidth);
            out.markEnd.append(x + out.step + 4);
            x += m.lineWidth + 4;
        }
        x += out.step;
    }
    return out;
}

LEDRowLayout TimeRowLayout(const LEDMetrics& m, int numDigits)
{
    LEDRowLayout out;
    const int available = AvailableWidth(m);
    // The separators take the room of one (up to four cells) or two cells, less 8 pixels
    // each.
    const int slots = numDigits < 5 ? numDigits + 1 : numDigits + 2;
    const int total =
        numDigits < 5 ? available + m.digitWidth - 8 : available + 2 * m.digitWidth - 16;
    if (slots < 1)
        return out;
    out.step = total / slots;
    const int rest = total % slots;
    const int slack = out.step - m.digitWidth + rest;
    out.digitsRect = RowRect(m, available, slack);

    const int n = TimeCellCount(numDigits);
    int x = out.digitsRect.left();
    for (int i = 1; i <= n; ++i) {
        out.cellX.append(x);
        if ((i == 2 && n > 2) || (i == 4 && n > 4)) {
            const int mark = x + out.step;
            out.markX.append(mark);
            x = mark + out.step + 8 - m.digitWidth;
        } else {
            x += out.step;
        }
    }
    return out;
}

} // namespace display
