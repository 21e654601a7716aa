#include "components/display/LEDGlyphs.h"

#include <QPainter>

namespace display {

namespace {

// Bit i set: segment i lit (top, upper left, upper right, middle, lower left,
// lower right, bottom).
constexpr unsigned char kGlyphMasks[kGlyphCount] = {
    0b1110111, // 0: all but middle
    0b0100100, // 1: upper right, lower right
    0b1011101, // 2
    0b1101101, // 3
    0b0101110, // 4
    0b1101011, // 5
    0b1111011, // 6: all but upper right
    0b0100101, // 7
    0b1111111, // 8
    0b1101111, // 9: all but lower left
    0b0001000, // minus: middle
    0b0000000, // blank
};

} // namespace

SegmentFlags GlyphSegments(int glyph)
{
    SegmentFlags lit{};
    if (glyph < 0 || glyph >= kGlyphCount)
        return lit;
    for (int s = 0; s < LEDSegmentCount; ++s)
        lit[s] = (kGlyphMasks[glyph] >> s) & 1;
    return lit;
}

int GlyphOfChar(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c == QLatin1Char('-'))
        return kGlyphMinus;
    return kGlyphBlank;
}

std::array<QPolygon, LEDSegmentCount> BeveledSegments(int w, int h, int l)
{
    const int half = h / 2;
    const int e = (l + 2) / 2;
    const int in = l + 1;      // inner edge on the left and top
    const int right = w - 1;   // outer right edge
    const int inR = w - l - 2; // inner edge on the right
    const int bottom = h - 1;
    const int inB = h - l - 2;
    return {
        QPolygon({QPoint(0, 0), QPoint(right, 0), QPoint(inR, in), QPoint(in, in)}),
        QPolygon({QPoint(0, 0), QPoint(in, in), QPoint(in, half - e), QPoint(0, half)}),
        QPolygon({QPoint(right, 0), QPoint(right, half), QPoint(inR, half - e), QPoint(inR, in)}),
        QPolygon({QPoint(0, half), QPoint(in, half - e), QPoint(inR, half - e), QPoint(right, half),
                  QPoint(inR, half + e), QPoint(in, half + e)}),
        QPolygon({QPoint(0, half), QPoint(in, half + e), QPoint(in, inB), QPoint(0, bottom)}),
        QPolygon(
            {QPoint(right, half), QPoint(right, bottom), QPoint(inR, inB), QPoint(inR, half + e)}),
        QPolygon({QPoint(0, bottom), QPoint(in, inB), QPoint(inR, inB), QPoint(right, bottom)}),
    };
}

std::array<QLine, LEDSegmentCount> RectangularSegments(int w, int h, int l)
{
    const int half = h / 2;
    const int m = l / 2;
    return {
        QLine(l, m, w - l - 1, m),
        QLine(m, 3 * l / 2, m, half - l),
        QLine(w - m - 1, 3 * l / 2, w - m - 1, half - l),
        QLine(l, half, w - l, half),
        QLine(m, half + l, m, h - 3 * l / 2),
        QLine(w - m - 1, half + l, w - m - 1, h - 3 * l / 2),
        QLine(l, h - m - 1, w - l, h - m - 1),
    };
}

QImage RenderGlyph(int w, int h, int l, TSegmentStyle style, const QColor& background,
                   const SegmentColorRow& colors)
{
    if (w <= 0 || h <= 0)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    if (style == ssBeveled) {
        // The one-pixel outline in the background keeps neighbouring segments apart.
        p.setPen(QPen(background, 1));
        const auto polygons = BeveledSegments(w, h, l);
        for (int s = 0; s < LEDSegmentCount; ++s) {
            p.setBrush(colors[s]);
            p.drawPolygon(polygons[s]);
        }
    } else {
        const auto lines = RectangularSegments(w, h, l);
        for (int s = 0; s < LEDSegmentCount; ++s) {
            QPen pen(colors[s], qMax(l, 1));
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            // All segments are horizontal or vertical and run left to right or top down.
            // With flat caps from pixel edge to pixel edge the line covers its start pixel
            // and stops before its end point.
            const QLine line = lines[s];
            if (line.dy() == 0)
                p.drawLine(QPointF(line.x1(), line.y1() + 0.5),
                           QPointF(line.x2(), line.y2() + 0.5));
            else
                p.drawLine(QPointF(line.x1() + 0.5, line.y1()),
                           QPointF(line.x2() + 0.5, line.y2()));
        }
    }
    return image;
}

} // namespace display
