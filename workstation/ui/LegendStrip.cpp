/*
 * Lays out and paints the legend. LegendSwatchRect places each band's row from the strip height,
 * and PaintLegendStrip draws every band's swatch and text in those rows, saving and restoring the
 * painter around the loop.
 */
#include "workstation/ui/LegendStrip.h"

#include "utils/gui/ColorNumber.h"

#include <QFontMetrics>

namespace ws {

namespace {

constexpr int kSwatchWidth = 32;
constexpr int kTextLeft = 35;
constexpr int kBottomMargin = 3;

} // namespace

QRect LegendSwatchRect(int stripHeight, int band)
{
    // Integer division: with a height of 200 and rows of 12, band 0 starts at 200 − 3 − 12 = 185
    // and band 1 at 173.
    const int h = stripHeight / kColorBandCount;
    const int y = stripHeight - kBottomMargin - h - band * h;
    return QRect(0, y, kSwatchWidth, h);
}

void PaintLegendStrip(QPainter& painter, int stripHeight, const TColorLegend& legend)
{
    const int h = stripHeight / kColorBandCount;
    const QFontMetrics metrics = painter.fontMetrics();
    const int spare = h - metrics.height();
    // Centres the text in its row; when the font is taller than the row, the offset is negative
    // and rounds down, so a spare of −3 gives −2.
    const int textOffset = spare >= 0 ? spare / 2 : -((1 - spare) / 2); // rounded down
    painter.save();
    for (int i = 0; i < kColorBandCount; ++i) {
        const QRect swatch = LegendSwatchRect(stripHeight, i);
        // The swatch is outlined with the pen and filled with the band's colour.
        painter.setBrush(utils::ColorFromNumber(legend.Bands[i].Color));
        // Shrunk by one pixel, because a 1-pixel outline covers one pixel past the rectangle's
        // right and bottom; this keeps it within the 32-pixel swatch.
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setBrush(Qt::NoBrush);
        painter.drawText(QPoint(kTextLeft, swatch.top() + textOffset + metrics.ascent()),
                         ColorBandText(legend.Bands[i]));
    }
    painter.restore();
}

} // namespace ws
