#include "workstation/ui/NumberTag.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace ws {

void NumberTag::Prepare(const QString& text, const QFont& font, const QPaintDevice* device)
{
    const int dpiX = device->logicalDpiX();
    const int dpiY = device->logicalDpiY();
    if (prepared_ && text == text_ && font == font_ && dpiX == dpiX_ && dpiY == dpiY_)
        return;
    text_ = text;
    font_ = font;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    prepared_ = true;
    // The font as a painter on that device takes it.
    const QFont deviceFont(font, device);
    const QFontMetrics metrics(deviceFont);
    size_ = QSize(metrics.horizontalAdvance(text), metrics.height());
    ascent_ = metrics.ascent();
    QTextLayout layout(text, deviceFont, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    lineAscent_ = line.isValid() ? line.ascent() : 0;
    runs_ = layout.glyphRuns();
}

void NumberTag::Paint(QPainter& painter, QPoint at, const QColor& box, const QColor& ink) const
{
    painter.fillRect(QRect(at, size_), box);
    const QPen pen = painter.pen();
    painter.setPen(ink);
    const QPointF origin(at.x(), at.y() + ascent_ - lineAscent_);
    for (const QGlyphRun& run : runs_)
        painter.drawGlyphRun(origin, run);
    painter.setPen(pen);
}

} // namespace ws
