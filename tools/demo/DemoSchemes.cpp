/*
 * Keeps a fixed list of wiring-scheme descriptions and paints any one of them into an RGB image in
 * memory. DemoSchemes supplies the rows, and DrawSchemePicture turns one row into a picture,
 * placing each level at LevelY so every picture follows the same spacing. The calls share nothing
 * except the constant colours, so pictures can be drawn in any order.
 */
#include "tools/demo/DemoSchemes.h"

#include <QFont>
#include <QPainter>

namespace demo {

namespace {

const QColor kPaper(255, 255, 255);
const QColor kInk(40, 40, 40);
const QColor kWire(150, 60, 20);
const QColor kSensor(30, 110, 200);

// Counts levels upward from the bottom edge. With height 80 + 19*58 + 30 = 1212, level 0 lies at
// 1182 and level 19 at 1182 - 19*58 = 80.
int LevelY(int level)
{
    return kSchemeHeight - kSchemeBottomMargin - level * kSchemeLevelStep;
}

// The family is asked for by name, and setting the size in pixels keeps text the same size on any
// display.
QFont Font(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

QList<DemoScheme> DemoSchemes()
{
    return {
        {QStringLiteral("TS5K.bmp"), QStringLiteral("ТС-5К / ТС-5В"), true, kSchemeLevels},
        {QStringLiteral("TS05K.bmp"), QStringLiteral("ТС-05К"), true, kSchemeLevels},
        {QStringLiteral("SNSR1.bmp"), QStringLiteral("Датчик"), false, 1},
        {QStringLiteral("TS-ZH.bmp"), QStringLiteral("Медная цепь"), true, kSchemeLevels},
    };
}

QImage DrawSchemePicture(const DemoScheme& scheme)
{
    QImage image(kSchemeWidth, kSchemeHeight, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter p(&image);
    p.setPen(kInk);
    // Shrinking the rectangle by one pixel keeps the frame's right and bottom edges inside the
    // image.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));

    // The head: the connector box with the type's name.
    const QRect head(20, 8, kSchemeWidth - 40, 40);
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(head);
    p.setFont(Font(12, true));
    p.drawText(head, Qt::AlignCenter | Qt::TextWordWrap, scheme.Title);

    // For a one-level scheme, top equals bottom, so the wire drawn to top ends at level 0.
    const int top = LevelY(scheme.Levels - 1);
    const int bottom = LevelY(0);
    const int left = 46;
    // A digital line has a single wire, so right equals left and the level numbers sit just beside
    // that wire.
    const int right = scheme.Resistive ? 74 : left;
    p.setPen(QPen(kWire, 2));
    // The wires run 12 pixels below the lowest level's centre.
    p.drawLine(left, head.bottom(), left, bottom + 12);
    if (scheme.Resistive)
        p.drawLine(right, head.bottom(), right, bottom + 12);
    p.drawLine(left, head.bottom(), left, top);

    p.setFont(Font(12, true));
    for (int level = 0; level < scheme.Levels; ++level) {
        const int y = LevelY(level);
        if (scheme.Resistive) {
            // A resistor across the two wires.
            p.setPen(QPen(kInk, 1));
            p.setBrush(kSensor);
            // With the two wires 28 pixels apart, the resistor body is 20 pixels wide, and the
            // 4-pixel stubs below join it to each wire.
            p.drawRect(left + 4, y - 5, right - left - 8, 10);
            p.setPen(QPen(kWire, 2));
            p.drawLine(left, y, left + 4, y);
            p.drawLine(right - 4, y, right, y);
        } else {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kSensor);
            p.drawEllipse(QPoint(left, y), 7, 7);
        }
        p.setPen(kInk);
        // The number's box starts 10 pixels right of the right-hand wire and is 18 pixels tall,
        // centred on the level.
        p.drawText(QRect(right + 10, y - 9, kSchemeWidth - right - 14, 18),
                   Qt::AlignLeft | Qt::AlignVCenter, QString::number(level + 1));
        // A tick from the level towards the read-out at the left.
        p.drawLine(1, y, 10, y);
    }
    // Ending the painter before returning releases the image it was drawing on.
    p.end();
    return image;
}

} // namespace demo
