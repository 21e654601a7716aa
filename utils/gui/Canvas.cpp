#include "utils/gui/Canvas.h"

#include <QFontMetrics>

namespace utils {

Canvas::Canvas(QPainter& painter) : m_painter(&painter), m_fontColor(painter.pen().color()) {}

void Canvas::LineTo(int x, int y)
{
    const QPoint from = m_penPos;
    const QPoint to(x, y);
    m_penPos = to;
    if (from == to)
        return;
    if (from.x() == to.x() || from.y() == to.y()) {
        const QPoint step((to.x() > from.x()) - (to.x() < from.x()),
                          (to.y() > from.y()) - (to.y() < from.y()));
        const QPoint last = to - step;
        if (last == from)
            m_painter->drawPoint(from);
        else
            m_painter->drawLine(from, last);
        return;
    }
    m_painter->drawLine(from, to);
}

void Canvas::FillRect(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    m_painter->fillRect(QRect(left, top, right - left, bottom - top), m_painter->brush());
}

void Canvas::TextOut(int x, int y, const QString& text)
{
    TextOut(x, y, text,
            m_painter->brush().style() != Qt::NoBrush
                ? m_painter->fontMetrics().horizontalAdvance(text)
                : 0);
}

void Canvas::TextOut(int x, int y, const QString& text, int width)
{
    const QFontMetrics metrics = m_painter->fontMetrics();
    if (m_painter->brush().style() != Qt::NoBrush)
        m_painter->fillRect(QRect(x, y, width, metrics.height()), m_painter->brush().color());
    const QPen pen = m_painter->pen();
    m_painter->setPen(m_fontColor);
    m_painter->drawText(QPoint(x, y + metrics.ascent()), text);
    m_painter->setPen(pen);
}

int Canvas::TextWidth(const QString& text) const
{
    return m_painter->fontMetrics().horizontalAdvance(text);
}

int Canvas::TextHeight(const QString& /*text*/) const
{
    return m_painter->fontMetrics().height();
}

} // namespace utils
